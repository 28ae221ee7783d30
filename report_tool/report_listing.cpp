#include "report_tool/report_listing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include "analysis/analysis_text.h"
#include "cycle/report_format.h"
#include "record/cycle_record.h"
#include "record/record_json.h"
#include "reports/report_names.h"
#include "reports/report_tail.h"
#include "report_tool/utf8_path.h"

namespace {
QString Text(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }
}  // namespace

std::vector<ReportEntry> ListReports(const std::filesystem::path& reportDir) {
  std::vector<ReportEntry> entries;
  for (std::string& name : ListReportNames(reportDir, {})) {
    ReportEntry entry;
    entry.file = ReportFilePath(reportDir, name);
    entry.description = ReadReportDescription(entry.file);
    if (const std::optional<CycleRecord> record = ReadCycleRecord(RecordPathFor(entry.file))) {
      entry.durationSeconds = record->durationSeconds;
      entry.verdict = record->analysis.verdict;
    }
    entry.name = std::move(name);
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::string ListText(const std::vector<ReportEntry>& entries) {
  std::string text;
  for (const ReportEntry& entry : entries) {
    const ReportNameColumns columns = SplitReportName(entry.name);
    text += columns.date + '\t' + columns.time + '\t' +
            (entry.durationSeconds ? DurationText(*entry.durationSeconds) : "") + '\t' +
            (entry.verdict ? VerdictText(*entry.verdict) : "") + '\t' + entry.description.value_or("") + '\n';
  }
  return text;
}

std::string ListJson(const std::vector<ReportEntry>& entries) {
  QJsonArray list;
  for (const ReportEntry& entry : entries) {
    QJsonObject object;
    object.insert(QStringLiteral("name"), Text(entry.name));
    object.insert(QStringLiteral("file"), Text(PathUtf8(std::filesystem::absolute(entry.file))));
    object.insert(QStringLiteral("start"), Text(StampWithColons(entry.name)));
    object.insert(QStringLiteral("description"),
                  entry.description ? QJsonValue(Text(*entry.description)) : QJsonValue());
    object.insert(QStringLiteral("durationSeconds"),
                  entry.durationSeconds ? QJsonValue(*entry.durationSeconds) : QJsonValue());
    CycleAnalysis verdictOnly;
    if (entry.verdict) verdictOnly.verdict = *entry.verdict;
    object.insert(QStringLiteral("verdict"),
                  entry.verdict ? ConformanceToJson(verdictOnly).value("verdict") : QJsonValue());
    list.append(object);
  }
  return QJsonDocument(list).toJson(QJsonDocument::Indented).toStdString();
}
