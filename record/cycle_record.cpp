/*
 * Builds a cycle record from a finished cycle, maps it to and from the JSON document stored beside
 * the report, and reads and writes that file. CycleRecordToJson assembles the document from the
 * record_json and quality_json pieces. CycleRecordFromJson accepts only a document with this
 * format name and a version from 1 to CycleRecordFormatVersion, then fills each member leniently.
 * WriteCycleRecord replaces the file atomically, and ReadCycleRecord refuses oversized files
 * before reading them.
 */
#include "record/cycle_record.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include "platform/atomic_file.h"
#include "platform/file_bytes.h"
#include "platform/system_files.h"
#include "record/quality_json.h"
#include "record/record_json.h"

namespace {
constexpr const char* FormatName = "lorn-cycle-record";
// 64 << 20 is 64 MiB; a larger file is refused before its bytes are read.
constexpr std::size_t LargestRecord = 64 << 20;  // bytes; anything larger is no record of ours

QJsonArray StagesToJson(const std::vector<StageChange>& changes) {
  QJsonArray a;
  for (const StageChange& c : changes) a.append(QJsonObject{{"seconds", c.seconds}, {"stage", c.stage}});
  return a;
}

QJsonArray GapsToJson(const std::optional<CycleMetrics>& metrics) {
  QJsonArray a;
  if (metrics)
    for (const FrameGap& g : metrics->gaps) a.append(QJsonObject{{"fromSeconds", g.fromSeconds}, {"toSeconds", g.toSeconds}});
  return a;
}

QJsonArray ProfilesToJson(const std::vector<TimedProfile>& profiles) {
  QJsonArray a;
  for (const TimedProfile& p : profiles) a.append(QJsonObject{{"seconds", p.seconds}, {"profile", ProfileToJson(p.profile)}});
  return a;
}
}  // namespace

std::string ProgramVersion() { return LORN_PROGRAM_VERSION; }

CycleRecord MakeCycleRecord(const CycleData& cycle, const CycleAnalysis& analysis, std::string source,
                            std::string reportName, double startDateTime, double endDateTime) {
  CycleRecord r;
  r.programVersion = ProgramVersion();
  r.source = std::move(source);
  r.reportName = std::move(reportName);
  r.startDateTime = startDateTime;
  r.endDateTime = endDateTime;
  // Through the calendar, so that a change of daylight-saving time during the cycle counts right.
  const QDateTime start = QDateTime::fromString(DateTimeToIso(startDateTime), Qt::ISODateWithMs);
  const QDateTime end = QDateTime::fromString(DateTimeToIso(endDateTime), Qt::ISODateWithMs);
  r.durationSeconds = start.msecsTo(end) / 1000.0;
  r.profileAtStart = cycle.profileAtStart;
  r.profilesDuring = cycle.profilesDuring;
  r.stageChanges = cycle.stageChanges;
  r.analysis = analysis;
  return r;
}

// The samples are taken by value and moved in; the profiles and stage changes are copied from the
// record.
CycleData CycleDataFromRecord(const CycleRecord& record, std::vector<CycleSample> samples) {
  CycleData data;
  data.samples = std::move(samples);
  data.profileAtStart = record.profileAtStart;
  data.profilesDuring = record.profilesDuring;
  data.stageChanges = record.stageChanges;
  return data;
}

std::filesystem::path RecordPathFor(const std::filesystem::path& reportPath) {
  // The record stays in the report's folder and takes its name from the report's file name, passed
  // through UTF-8 text in both directions.
  return reportPath.parent_path() / Utf8Path(RecordFileNameFor(Utf8Text(reportPath.filename())));
}

std::string RecordFileNameFor(std::string_view reportFileName) {
  const std::size_t dot = reportFileName.rfind('.');
  // Only the last extension is replaced. "run.csv" gives "run.json" and "a.b.csv" gives
  // "a.b.json". "report" has no dot, so npos keeps the whole name and gives "report.json".
  // ".hidden", whose only dot comes first, gives ".hidden.json".
  return std::string(reportFileName.substr(0, dot == 0 ? reportFileName.size() : dot)) + ".json";
}

std::string CycleRecordToJson(const CycleRecord& r) {
  QJsonObject o{
      {"format", FormatName},
      {"formatVersion", r.formatVersion},
      {"programVersion", QString::fromStdString(r.programVersion)},
      {"source", QString::fromStdString(r.source)},
      {"report", QString::fromStdString(r.reportName)},
      {"start", DateTimeToIso(r.startDateTime)},
      {"end", DateTimeToIso(r.endDateTime)},
      {"durationSeconds", r.durationSeconds},
      {"profileAtStart", ProfileToJson(r.profileAtStart)},
      {"profilesDuring", ProfilesToJson(r.profilesDuring)},
      {"stageChanges", StagesToJson(r.stageChanges)},
      {"intervalsWithoutFrames", GapsToJson(r.analysis.metrics)},
      {"metrics", MetricsToJson(r.analysis.metrics)},
      {"conformance", ConformanceToJson(r.analysis)},
      {"interrupted", r.interrupted},
  };
  // Traceability and processWindow are left out when absent, so reading returns nullopt for them
  // again.
  if (r.traceability) PutTraceability(o, *r.traceability);
  if (r.processWindow) o.insert("processWindow", WindowJudgementToJson(*r.processWindow));
  return QJsonDocument(o).toJson(QJsonDocument::Indented).toStdString();
}

std::optional<CycleRecord> CycleRecordFromJson(const std::string& json) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
  // A parse error or a top-level array gives nullopt.
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  const QJsonObject o = doc.object();
  const int version = o.value("formatVersion").toInt(0);
  // A missing formatVersion reads as 0 and is rejected.
  if (o.value("format").toString() != QLatin1String(FormatName) || version < 1 || version > CycleRecordFormatVersion)
    return std::nullopt;

  CycleRecord r;
  r.formatVersion = version;
  r.programVersion = o.value("programVersion").toString().toStdString();
  r.source = o.value("source").toString().toStdString();
  r.reportName = o.value("report").toString().toStdString();
  // A date that does not parse becomes 0 days, which is midnight on 1899-12-30.
  r.startDateTime = DateTimeFromIso(o.value("start").toString()).value_or(0);
  r.endDateTime = DateTimeFromIso(o.value("end").toString()).value_or(0);
  r.durationSeconds = o.value("durationSeconds").toDouble();
  r.profileAtStart = ProfileFromJson(o.value("profileAtStart"));
  for (const QJsonValue& v : o.value("profilesDuring").toArray())
    if (auto p = ProfileFromJson(v.toObject().value("profile"))) r.profilesDuring.push_back({v.toObject().value("seconds").toDouble(), *p});
  for (const QJsonValue& v : o.value("stageChanges").toArray())
    r.stageChanges.push_back({v.toObject().value("seconds").toDouble(), v.toObject().value("stage").toInt()});
  r.analysis.metrics = MetricsFromJson(o.value("metrics"));
  // Gaps live inside the metrics, so they are attached only when metrics parsed; without metrics,
  // any stored intervals are ignored.
  if (r.analysis.metrics)
    for (const QJsonValue& v : o.value("intervalsWithoutFrames").toArray())
      r.analysis.metrics->gaps.push_back({v.toObject().value("fromSeconds").toDouble(), v.toObject().value("toSeconds").toDouble()});
  ConformanceFromJson(o.value("conformance").toObject(), r.analysis);
  r.traceability = TraceabilityFromJson(o);
  r.processWindow = WindowJudgementFromJson(o.value("processWindow"));
  // A record without this member reads as not interrupted.
  r.interrupted = o.value("interrupted").toBool(false);
  return r;
}

bool WriteCycleRecord(const std::filesystem::path& path, const CycleRecord& record) {
  const std::string json = CycleRecordToJson(record);
  // The write counts as a success when ReplaceFileAtomically's result converts to false.
  return !ReplaceFileAtomically(Utf8Text(path), json);
}

std::optional<CycleRecord> ReadCycleRecord(const std::filesystem::path& path) {
  std::error_code error;
  // A missing file or an unreadable size sets error and gives nullopt, as does any file over
  // LargestRecord.
  if (std::filesystem::file_size(path, error) > LargestRecord || error) return std::nullopt;
  std::string bytes;
  if (ReadFileBytes(path, bytes) != ReadStatus::Ok) return std::nullopt;
  return CycleRecordFromJson(bytes);
}
