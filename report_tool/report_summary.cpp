/*
 * Builds what the show command prints for one loaded report, either as labelled text lines or as
 * an indented JSON object. It draws on the report, its analysis and its quality data. Both forms
 * use the same duration rule and leave out the description when the recording was cut off.
 */
#include "report_tool/report_summary.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "analysis/analysis_text.h"
#include "record/quality_json.h"
#include "record/record_json.h"
#include "platform/system_files.h"

namespace {

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// The true duration: the record's, start to end; otherwise first to last sample.
std::optional<double> DurationSeconds(const ReportAnalysis& analysis) {
  // The record's duration takes precedence over the one measured from samples. With neither, the
  // text has no duration line and the JSON field is null.
  if (analysis.record) return analysis.record->durationSeconds;
  if (analysis.analysis.metrics) return analysis.analysis.metrics->durationSeconds;
  return std::nullopt;
}

}  // namespace

std::string ShowText(const ReportForExport& report, const ReportAnalysis& analysis, const ReportQuality& quality) {
  std::string text = "Отчет за:  " + report.cycleStamp + "\n" + "Описание:  " +
                     (report.cutOff ? "<запись оборвана>" : report.description) + "\n" +
                     "Отсчетов:  " + std::to_string(report.samples.RowCount) + "\n";
  if (const auto duration = DurationSeconds(analysis)) text += "Длительность:  " + DurationText(*duration) + "\n";
  // The record line gives its source and program version. Without a record, the text says the
  // analysis comes from the report's own data.
  text += analysis.record ? "Запись цикла:  " + analysis.record->source + ", программа " +
                                analysis.record->programVersion + "\n"
                          : std::string("Записи цикла нет: анализ по данным отчета\n");
  for (const std::string& line : AnalysisLines(analysis.analysis)) text += line + "\n";
  for (const std::string& line : QualityLines(quality)) text += line + "\n";
  return text;
}

std::string ShowJson(const std::filesystem::path& file, const ReportForExport& report,
                     const ReportAnalysis& analysis, const ReportQuality& quality) {
  // Converted once and used twice: its "verdict" value is copied to the top level, and the whole
  // object is nested under "conformance".
  const QJsonObject conformance = ConformanceToJson(analysis.analysis);
  const std::optional<double> duration = DurationSeconds(analysis);
  QJsonObject object{
      {"name", Text(Utf8Text(file.stem()))},
      {"file", Text(Utf8Text(std::filesystem::absolute(file)))},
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
      {"conformance", conformance},
      {"processWindow", quality.judgement ? WindowJudgementToJson(*quality.judgement) : QJsonValue()}};
  // Traceability fields go into the top-level object only when present.
  if (quality.traceability) PutTraceability(object, *quality.traceability);
  // The indented JSON is UTF-8, copied into a std::string.
  return QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString();
}
