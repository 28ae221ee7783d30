#pragma once
// What lorn-report show prints of one report: its start, description and samples, whether its
// cycle has a record, and the analysis (metrics, checks, verdict), as text or as JSON.
#include <filesystem>
#include <string>

#include "output/export/report_analysis.h"
#include "output/export/report_quality.h"
#include "archive/listing/report_conversion.h"

// Both end with the lot and the process-window judgement (quality).
std::string ShowText(const ReportForExport& report, const ReportAnalysis& analysis, const ReportQuality& quality);
// An object: name, file, start, description, samples, cutOff, skippedLines, record (bool),
// durationSeconds, verdict ("pass", "fail", "unknown"), summary, profile, metrics, conformance,
// and the record's oven, product, lot, operator, barcodes (when it has them) and processWindow
// (null when none was given and the record holds none).
std::string ShowJson(const std::filesystem::path& file, const ReportForExport& report,
                     const ReportAnalysis& analysis, const ReportQuality& quality);
