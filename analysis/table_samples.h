#pragma once
// The samples of the sample table (a live cycle or a loaded report) as analysis input.
#include <vector>

#include "analysis/cycle_data.h"
#include "cycle/lstorage.h"

// Time in seconds; a report's times, which start again at 0 every hour, are made continuous.
std::vector<CycleSample> SamplesFromTable(const LStorage& table);
