#pragma once
// The analysis of a stored cycle (a reopened report, with or without its record), the same
// function for the analysis window, the export and lorn-report. With a record, every place shows
// the recorded answer; the cycle is analysed again with today's settings on the record's exact
// sample times, and when that gives another answer both are kept.
#include <cstdint>
#include <optional>
#include <vector>

#include "quality/analysis/conformance.h"
#include "quality/analysis/report_times.h"
#include "quality/analysis/table_samples.h"
#include "recording/cycle/lstorage.h"

// What a cycle's record gives the analysis of its report.
struct RecordedCycle {
  CycleData cycle;                          // profiles and stage changes (no samples)
  std::vector<std::int64_t> sampleMs;       // each sample's exact time; empty in the first format
  CycleAnalysis analysis;                   // the answer recorded when the cycle ended
};

enum class AnalysisBasis {
  ExactTimes,          // a live cycle, or a record's answer with its exact times for today's
  RecordReportTimes,   // a record without sample times: today's answer from the report's times
  ReportTimes,         // no record: the report's times, whole seconds of the wall clock
};

struct StoredCycleAnalysis {
  CycleAnalysis analysis;               // what is shown: the recorded answer when there is a record
  std::optional<CycleAnalysis> today;   // with a record: today's answer, when it is another one
  AnalysisBasis basis = AnalysisBasis::ReportTimes;
  std::vector<ClockStep> clockSteps;    // clock set back during the cycle, seen in the report's times
};

// A report's samples, timed by its record when the record has a time for each of them.
TableSamples StoredSamples(const LStorage& table, const std::vector<std::int64_t>& recordedMs);

StoredCycleAnalysis AnalyseStoredCycle(const LStorage& table, const std::optional<RecordedCycle>& recorded,
                                       const AnalysisSettings& settings);
