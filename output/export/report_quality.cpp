/*
 * Collects a report's lot, process-window judgement and reference comparison, either as its record
 * holds them or with a window judgement made now. It formats them as text lines, coloured verdict
 * lines and CSV facts. JudgeReport starts from the record's values and replaces only the
 * judgement, and only when a window is given.
 */
#include "output/export/report_quality.h"

#include "quality/analysis/stored_analysis.h"
#include "quality/qc/quality_text.h"
#include "quality/qc/reference_text.h"
#include "quality/qc/verdict_band.h"

ReportQuality QualityOfRecord(const std::optional<CycleRecord>& record) {
  if (!record) return {};
  // fromRecord is true exactly when the record holds a window judgement.
  return {record->traceability, record->processWindow, record->processWindow.has_value(), record->reference};
}

ReportQuality JudgeReport(const LStorage& samples, const ReportAnalysis& analysis, const QualitySettings& settings,
                          const std::optional<ProcessWindow>& window) {
  ReportQuality quality = QualityOfRecord(analysis.record);
  if (window) {
    // The recorded sample times go with the table's samples when a record exists; without one, an
    // empty list is passed.
    const std::vector<std::int64_t> recordedMs = analysis.record ? analysis.record->sampleMs : std::vector<std::int64_t>{};
    quality.judgement = JudgeWindow(*window, MeasureProcessMetrics(StoredSamples(samples, recordedMs).samples, settings.metrics));
    // The fresh judgement replaces the record's; the lot and reference stay the record's.
    quality.fromRecord = false;
  }
  return quality;
}

std::vector<std::string> QualityLines(const ReportQuality& quality) {
  std::vector<std::string> lines;
  if (quality.traceability)
    for (const auto& [key, value] : TraceabilityFacts(*quality.traceability)) lines.push_back(key + ": " + value);
  if (quality.judgement) {
    const std::vector<std::string> block = WindowJudgementLines(*quality.judgement);
    lines.insert(lines.end(), block.begin(), block.end());
  }
  if (quality.reference)
    for (std::string& line : ReferenceLines(*quality.reference)) lines.push_back(std::move(line));
  return lines;
}

std::vector<VerdictLine> VerdictLines(const CycleAnalysis& analysis, const ReportQuality& quality) {
  const VerdictBand band = CycleVerdictBand(analysis, quality.judgement);
  // The cycle's line always comes first: with a window judgement the vector has two entries,
  // without one a single entry.
  std::vector<VerdictLine> lines{{"Итог: " + VerdictWord(band.verdict) + " — " + band.text, band.verdict}};
  if (quality.judgement) {
    const WindowJudgement& j = *quality.judgement;
    lines.push_back({"Окно процесса «" + j.windowName + "»: " + VerdictWord(j.verdict) + " — " + PwiSummary(j), j.verdict});
  }
  return lines;
}

CsvMetadata QualityMetadata(const ReportQuality& quality) {
  CsvMetadata facts;
  // Assigned rather than appended, since facts is still empty at this point.
  if (quality.traceability) facts = TraceabilityFacts(*quality.traceability);
  if (quality.judgement)
    for (auto& fact : WindowJudgementFacts(*quality.judgement)) facts.push_back(std::move(fact));
  if (quality.reference)
    for (auto& fact : ReferenceFacts(*quality.reference)) facts.push_back(std::move(fact));
  return facts;
}
