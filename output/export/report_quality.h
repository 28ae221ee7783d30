#pragma once
// A stored report's lot and process-window judgement: from its record as the cycle left them, or
// judged now against a window given; and as the PDF's analysis block, lorn-report show and the CSV
// head put them. A report whose record holds no judgement (or that has no record) has none unless
// a window is given: its outputs stay as they were.
#include <optional>
#include <string>
#include <vector>

#include "output/export/report_analysis.h"
#include "output/export/report_pdf.h"
#include "quality/qc/qc_settings.h"
#include "quality/qc/traceability.h"

struct ReportQuality {
  std::optional<Traceability> traceability;  // the record's
  std::optional<WindowJudgement> judgement;  // none: no window given and none in the record
  bool fromRecord = false;                   // the judgement is the record's, made when the cycle ended
  std::optional<ReferenceComparison> reference;  // the record's deviation from its reference run
};

// What a record holds: its lot and judgement (none without a record).
ReportQuality QualityOfRecord(const std::optional<CycleRecord>& record);
// window: judge against it (show --window/--limits); nullopt: the record's judgement, if any.
ReportQuality JudgeReport(const LStorage& samples, const ReportAnalysis& analysis, const QualitySettings& settings,
                          const std::optional<ProcessWindow>& window = std::nullopt);

// The lines after the analysis: the lot's facts, the window's block, then the reference's.
std::vector<std::string> QualityLines(const ReportQuality& quality);
// The verdicts the PDF's analysis page begins with: the cycle's (what failed named, as the analysis
// window's band says it) and the process window's, each with its verdict in words.
std::vector<VerdictLine> VerdictLines(const CycleAnalysis& analysis, const ReportQuality& quality);
// The CSV head's facts: the lot's, the window's, then the reference's.
CsvMetadata QualityMetadata(const ReportQuality& quality);
