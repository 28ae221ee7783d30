#pragma once
// The samples of the sample table (a live cycle or a loaded report) as analysis input.
#include <cstdint>
#include <vector>

#include "quality/analysis/cycle_data.h"
#include "quality/analysis/report_times.h"
#include "recording/cycle/lstorage.h"

// The table's times in whole milliseconds since the cycle's start, as the report keeps them.
std::vector<std::int64_t> TableTimesMs(const LStorage& table);

struct TableSamples {
  std::vector<CycleSample> samples;    // times since the first sample, made continuous
  std::vector<ClockStep> clockSteps;   // steps back of the wall clock that were no hour wrap
};
TableSamples SamplesFromTable(const LStorage& table);
