#pragma once
// The analysis as Russian text rows (metric, value, target, verdict) and an overall line, the same
// for the analysis window and for anything that prints or exports it. UTF-8.
#include <optional>
#include <string>
#include <vector>

#include "quality/analysis/conformance.h"
#include "quality/analysis/stored_analysis.h"
#include "quality/format/display_format.h"

struct AnalysisRow {
  std::string metric, value, target;
  std::optional<Verdict> verdict;  // nullopt: a measure without a limit
  friend bool operator==(const AnalysisRow&, const AnalysisRow&) = default;
};

// Checks first, then the cycle's duration, the intervals without frames, each channel's measures
// and the stages' durations.
std::vector<AnalysisRow> AnalysisRows(const CycleAnalysis& analysis);
std::string VerdictText(Verdict verdict);          // "норма", "не норма", "нет данных", "ожидается"
std::string RowText(const AnalysisRow& row);       // "metric: value (target) — verdict"
// What a stored cycle's analysis is based on, clock steps in its times, and, when today's settings
// give another answer than the recorded one, that answer and the rows that differ.
std::vector<std::string> StoredAnalysisNotes(const StoredCycleAnalysis& stored);
std::string OverallVerdictText(const CycleAnalysis& analysis);
std::string ProfileText(const std::optional<ThermalProfile>& profile);  // kind and parameters
