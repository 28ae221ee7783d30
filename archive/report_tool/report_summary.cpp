/*
 * Builds the show output for one report, as text lines or as an indented JSON object. Both forms
 * draw on the report read for export, its analysis (with or without a cycle record) and the
 * quality judgement. The small helpers convert parts of the analysis to JSON: clock steps, today's
 * analysis, stored notes and the name of the analysis basis.
 */
#include "archive/report_tool/report_summary.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "quality/analysis/analysis_text.h"
#include "quality/record/quality_json.h"
#include "quality/record/reference_json.h"
#include "archive/listing/file_name_text.h"
#include "quality/record/record_json.h"
#include "platform/core/system_files.h"

namespace {

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// The duration, first to last sample, as the analysis shown counts it.
std::optional<double> DurationSeconds(const ReportAnalysis& analysis) {
  // With no metrics in the analysis there is no duration. The text then leaves out its line, and
  // the JSON writes null.
  if (analysis.analysis.metrics) return analysis.analysis.metrics->durationSeconds;
  return std::nullopt;
}

// Any basis other than the two record-based ones is named "reportTimes".
const char* BasisName(AnalysisBasis basis) {
  switch (basis) {
    case AnalysisBasis::ExactTimes: return "record";
    case AnalysisBasis::RecordReportTimes: return "recordWithReportTimes";
    case AnalysisBasis::ReportTimes: break;
  }
  return "reportTimes";
}

QJsonArray ClockStepsJson(const std::vector<ClockStep>& steps) {
  QJsonArray a;
  // Clock steps are kept in milliseconds and written in seconds.
  for (const ClockStep& s : steps) a.append(QJsonObject{{"atSeconds", MsToSeconds(s.atMs)}, {"stepSeconds", MsToSeconds(s.stepMs)}});
  return a;
}

// Without today's analysis the field is JSON null.
QJsonValue TodaysAnalysisJson(const std::optional<CycleAnalysis>& today) {
  if (!today) return QJsonValue::Null;
  return QJsonObject{{"summary", Text(OverallVerdictText(*today))},
                     {"intervalsWithoutFrames", GapsToJson(today->metrics)},
                     {"metrics", MetricsToJson(today->metrics)},
                     {"conformance", ConformanceToJson(*today)}};
}

QJsonArray NotesJson(const ReportAnalysis& analysis) {
  QJsonArray a;
  for (const std::string& note : StoredAnalysisNotes(analysis)) a.append(Text(note));
  return a;
}

}  // namespace

std::string ShowText(const ReportForExport& report, const ReportAnalysis& analysis, const ReportQuality& quality) {
  // A cut-off report shows a marker in place of its description.
  std::string text = "Отчет за:  " + report.cycleStamp + "\n" + "Описание:  " +
                     (report.cutOff ? "<запись оборвана>" : report.description) + "\n" +
                     "Отсчетов:  " + std::to_string(report.samples.RowCount) + "\n";
  if (const auto duration = DurationSeconds(analysis)) text += "Длительность:  " + DurationText(*duration) + "\n";
  // The cycle record's source and program version appear only when a record was found.
  if (analysis.record)
    text += "Запись цикла:  " + analysis.record->source + ", программа " + analysis.record->programVersion + "\n";
  for (const std::string& line : AnalysisLines(analysis)) text += line + "\n";
  for (const std::string& line : QualityLines(quality)) text += line + "\n";
  return text;
}

std::string ShowJson(const std::filesystem::path& file, const ReportForExport& report,
                     const ReportAnalysis& analysis, const ReportQuality& quality) {
  // Conformance is built once. Its "verdict" is also copied to the top level of the object.
  const QJsonObject conformance = ConformanceToJson(analysis.analysis);
  const std::optional<double> duration = DurationSeconds(analysis);
  // name is the file stem and file is the absolute path, both passed through FileNameText.
  QJsonObject object{
      {"name", FileNameText(Utf8Text(file.stem()))},
      {"file", FileNameText(Utf8Text(std::filesystem::absolute(file)))},
      {"start", Text(report.cycleStamp)},
      {"description", report.cutOff ? QJsonValue() : QJsonValue(Text(report.description))},
      {"samples", report.samples.RowCount},
      {"cutOff", report.cutOff},
      {"skippedLines", report.skippedLines},
      {"record", analysis.record.has_value()},
      {"durationSeconds", duration ? QJsonValue(*duration) : QJsonValue()},
      {"verdict", conformance.value("verdict")},
      {"summary", Text(OverallVerdictText(analysis.analysis))},
      {"profile", ProfileToJson(analysis.analysis.profile)},
      {"metrics", MetricsToJson(analysis.analysis.metrics)},
      {"intervalsWithoutFrames", GapsToJson(analysis.analysis.metrics)},
      {"conformance", conformance},
      {"analysisBasis", BasisName(analysis.basis)},
      {"clockSteps", ClockStepsJson(analysis.clockSteps)},
      {"todaysAnalysis", TodaysAnalysisJson(analysis.today)},
      {"notes", NotesJson(analysis)},
      {"processWindow", quality.judgement ? WindowJudgementToJson(*quality.judgement) : QJsonValue()},
      {"reference", quality.reference ? ReferenceComparisonToJson(*quality.reference) : QJsonValue()}};
  // Traceability fields are added to the object only when the quality judgement has them.
  if (quality.traceability) PutTraceability(object, *quality.traceability);
  return QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString();
}
