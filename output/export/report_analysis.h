#pragma once
// The cycle analysis of a stored report, as the analysis window shows a loaded one: the record
// beside it read, then the one analysis of a stored cycle; and the analysis as text lines and CSV
// facts.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "quality/analysis/stored_analysis.h"
#include "output/export/sample_csv.h"
#include "quality/record/cycle_record.h"

class LStorage;

struct ReportAnalysis : StoredCycleAnalysis {
  std::optional<CycleRecord> record;  // "<stamp>.json" beside the report, when it reads
};

// reportFile: "<folder>/<stamp>.xls" (need not exist).
ReportAnalysis AnalyseReport(const LStorage& samples, const std::filesystem::path& reportFile,
                             const AnalysisSettings& settings);

// The overall verdict, the notes on what the analysis rests on, then one line per analysis row:
// "metric: value (target) — verdict". The PDF's analysis page and lorn-report show print these.
std::vector<std::string> AnalysisLines(const StoredCycleAnalysis& stored);

// The head of a CSV: the cycle's start and description, and with a record its facts: source,
// true start and end, duration in seconds, profile, verdict, program version.
CsvMetadata ExportMetadata(const std::string& cycleStamp, const std::string& description,
                           const std::optional<CycleRecord>& record);
