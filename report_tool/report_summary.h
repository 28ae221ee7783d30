#pragma once
// What lorn-report show prints of one report: its start, description and samples, whether its
// cycle has a record, and the analysis (metrics, checks, verdict), as text or as JSON.
#include <filesystem>
#include <string>

#include "export/report_analysis.h"
#include "report_tool/report_conversion.h"

std::string ShowText(const ReportForExport& report, const ReportAnalysis& analysis);
// An object: name, file, start, description, samples, cutOff, skippedLines, record (bool),
// durationSeconds, verdict ("pass", "fail", "unknown"), summary, profile, metrics, conformance.
std::string ShowJson(const std::filesystem::path& file, const ReportForExport& report,
                     const ReportAnalysis& analysis);
