/*
 * Reads the JSON record beside a report, runs the stored-cycle analysis with that record when
 * there is one, and turns the result into text lines and CSV head facts.
 */
#include "output/export/report_analysis.h"

#include <cmath>

#include "quality/analysis/analysis_text.h"
#include "quality/record/record_json.h"

ReportAnalysis AnalyseReport(const LStorage& samples, const std::filesystem::path& reportFile,
                             const AnalysisSettings& settings) {
  ReportAnalysis result;
  // When no record is read, result.record stays empty and the analysis below runs with no recorded
  // cycle.
  result.record = ReadCycleRecord(RecordPathFor(reportFile));
  const std::optional<RecordedCycle> recorded =
      result.record ? std::optional<RecordedCycle>(RecordedCycleOf(*result.record)) : std::nullopt;
  // Assigning through the base-class reference replaces only the StoredCycleAnalysis part and
  // keeps record, which is already filled.
  static_cast<StoredCycleAnalysis&>(result) = AnalyseStoredCycle(samples, recorded, settings);
  return result;
}

std::vector<std::string> AnalysisLines(const StoredCycleAnalysis& stored) {
  std::vector<std::string> lines{OverallVerdictText(stored.analysis)};
  for (std::string& note : StoredAnalysisNotes(stored)) lines.push_back(std::move(note));
  for (const AnalysisRow& row : AnalysisRows(stored.analysis)) lines.push_back(RowText(row));
  return lines;
}

CsvMetadata ExportMetadata(const std::string& cycleStamp, const std::string& description,
                           const std::optional<CycleRecord>& record) {
  // Stamp and description head every CSV; without a record they are its only two facts.
  CsvMetadata metadata{{"Отчет за", cycleStamp}, {"Описание", description}};
  if (!record) return metadata;
  const CsvMetadata facts{{"Источник", record->source},
                          {"Начало", DateTimeToIso(record->startDateTime).toStdString()},
                          {"Окончание", DateTimeToIso(record->endDateTime).toStdString()},
                          {"Длительность, с", SecondsText(SecondsToMs(record->durationSeconds))},
                          {"Профиль", ProfileText(record->analysis.profile)},
                          {"Итог", OverallVerdictText(record->analysis)},
                          {"Версия программы", record->programVersion}};
  // The record's seven facts follow those two, so a CSV with a record has nine head entries.
  metadata.insert(metadata.end(), facts.begin(), facts.end());
  return metadata;
}
