/*
 * Prepares a report's analysis for export: reads the cycle record from the path RecordPathFor
 * derives from the report file, analyses the table's samples with it, and renders the analysis as
 * text lines and the record as CSV metadata.
 */
#include "export/report_analysis.h"

#include <cmath>

#include "analysis/analysis_text.h"
#include "analysis/table_samples.h"
#include "record/record_json.h"

ReportAnalysis AnalyseReport(const LStorage& samples, const std::filesystem::path& reportFile,
                             const AnalysisSettings& settings) {
  ReportAnalysis result;
  result.record = ReadCycleRecord(RecordPathFor(reportFile));
  CycleData cycle;
  // Without a record the cycle holds only the samples, its other CycleData fields keeping their
  // defaults.
  if (result.record) {
    cycle = CycleDataFromRecord(*result.record, SamplesFromTable(samples));
  } else {
    cycle.samples = SamplesFromTable(samples);
  }
  result.analysis = AnalyseCycle(cycle, settings);
  return result;
}

std::vector<std::string> AnalysisLines(const CycleAnalysis& analysis) {
  std::vector<std::string> lines{OverallVerdictText(analysis)};
  for (const AnalysisRow& row : AnalysisRows(analysis)) {
    std::string line = row.metric + ": " + row.value;
    // An empty target is left out: a line reads "metric: value (target) — verdict" or just
    // "metric: value".
    if (!row.target.empty()) line += " (" + row.target + ")";
    if (row.verdict) line += " — " + VerdictText(*row.verdict);
    lines.push_back(std::move(line));
  }
  return lines;
}

CsvMetadata ExportMetadata(const std::string& cycleStamp, const std::string& description,
                           const std::optional<CycleRecord>& record) {
  CsvMetadata metadata{{"Отчет за", cycleStamp}, {"Описание", description}};
  // A missing record leaves just the stamp and description.
  if (!record) return metadata;
  // Duration goes to SecondsText in rounded milliseconds: 62.4815 s becomes 62482, written
  // "62.482".
  const CsvMetadata facts{{"Источник", record->source},
                          {"Начало", DateTimeToIso(record->startDateTime).toStdString()},
                          {"Окончание", DateTimeToIso(record->endDateTime).toStdString()},
                          {"Длительность, с", SecondsText(std::llround(record->durationSeconds * 1000))},
                          {"Профиль", ProfileText(record->analysis.profile)},
                          {"Итог", OverallVerdictText(record->analysis)},
                          {"Версия программы", record->programVersion}};
  metadata.insert(metadata.end(), facts.begin(), facts.end());
  return metadata;
}
