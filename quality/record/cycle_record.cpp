/*
 * Builds the record of one cycle from its data and analysis, and stores it as indented JSON beside
 * the cycle's report. MakeCycleRecord fills the record. CycleRecordToJson writes it with shared
 * helpers from the record and QC modules, and WriteCycleRecord replaces the file atomically. Both
 * readers cap the size before reading. CycleRecordFromJson then accepts only the known format name
 * with versions from 1 to the current one. RecordedCycleOf gives a loaded record back to analysis
 * in the form a live cycle had.
 */
#include "quality/record/cycle_record.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "platform/core/atomic_file.h"
#include "platform/core/file_bytes.h"
#include "platform/core/folder_reader.h"
#include "platform/core/system_files.h"
#include "quality/record/quality_json.h"
#include "quality/record/record_json.h"
#include "quality/record/reference_json.h"

namespace {
constexpr const char* FormatName = "lorn-cycle-record";
// 64 << 20 is 67,108,864 bytes. The cap is checked before reading, so an outsized file is never
// loaded whole.
constexpr std::size_t LargestRecord = 64 << 20;  // bytes; anything larger is no record of ours

QJsonArray StagesToJson(const std::vector<StageChange>& changes) {
  QJsonArray a;
  // Times are milliseconds in memory and seconds in the file. MsFromJson converts them back on
  // reading.
  for (const StageChange& c : changes) a.append(QJsonObject{{"seconds", MsToSeconds(c.ms)}, {"stage", c.stage}});
  return a;
}

QJsonArray ProfilesToJson(const std::vector<TimedProfile>& profiles) {
  QJsonArray a;
  for (const TimedProfile& p : profiles)
    a.append(QJsonObject{{"seconds", MsToSeconds(p.ms)}, {"profile", ProfileToJson(p.profile)}});
  return a;
}

QJsonArray SampleTimesToJson(const std::vector<std::int64_t>& ms) {
  QJsonArray a;
  // Sample times stay integer milliseconds rather than seconds, so they read back exactly.
  for (const std::int64_t t : ms) a.append(static_cast<qint64>(t));
  return a;
}

std::int64_t MsFromJson(const QJsonValue& seconds) { return SecondsToMs(seconds.toDouble()); }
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
  r.sampleMs.reserve(cycle.samples.size());
  for (const CycleSample& s : cycle.samples) r.sampleMs.push_back(s.ms);
  // With no samples the duration stays 0.
  if (!cycle.samples.empty()) r.durationSeconds = MsToSeconds(cycle.samples.back().ms - cycle.samples.front().ms);
  r.profileAtStart = cycle.profileAtStart;
  r.profilesDuring = cycle.profilesDuring;
  r.stageChanges = cycle.stageChanges;
  r.analysis = analysis;
  return r;
}

// Copies the sample times, profiles, stage changes and analysis. The readings themselves come from
// the report.
RecordedCycle RecordedCycleOf(const CycleRecord& record) {
  RecordedCycle recorded;
  recorded.cycle.profileAtStart = record.profileAtStart;
  recorded.cycle.profilesDuring = record.profilesDuring;
  recorded.cycle.stageChanges = record.stageChanges;
  recorded.sampleMs = record.sampleMs;
  recorded.analysis = record.analysis;
  return recorded;
}

std::filesystem::path RecordPathFor(const std::filesystem::path& reportPath) {
  return reportPath.parent_path() / Utf8Path(RecordFileNameFor(Utf8Text(reportPath.filename())));
}

std::string RecordFileNameFor(std::string_view reportFileName) {
  // Strips the last extension: "a.b.xls" gives "a.b.json", and a name without a dot keeps all of
  // itself. A name whose only dot comes first, such as ".xls", also stays whole and gives
  // ".xls.json".
  const std::size_t dot = reportFileName.rfind('.');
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
      {"durationSeconds", RoundSeconds(r.durationSeconds)},
      {"profileAtStart", ProfileToJson(r.profileAtStart)},
      {"profilesDuring", ProfilesToJson(r.profilesDuring)},
      {"stageChanges", StagesToJson(r.stageChanges)},
      {"intervalsWithoutFrames", GapsToJson(r.analysis.metrics)},
      {"sampleMilliseconds", SampleTimesToJson(r.sampleMs)},
      {"metrics", MetricsToJson(r.analysis.metrics)},
      {"conformance", ConformanceToJson(r.analysis)},
      {"interrupted", r.interrupted},
  };
  // Optional parts are written only when present. The reader below treats a missing key as absent.
  if (r.traceability) PutTraceability(o, *r.traceability);
  if (r.processWindow) o.insert("processWindow", WindowJudgementToJson(*r.processWindow));
  if (r.reference) o.insert("reference", ReferenceComparisonToJson(*r.reference));
  if (r.advice) o.insert("advice", AppliedAdviceToJson(*r.advice));
  return QJsonDocument(o).toJson(QJsonDocument::Indented).toStdString();
}

std::optional<CycleRecord> CycleRecordFromJson(const std::string& json, RecordDetail detail) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  const QJsonObject o = doc.object();
  // A missing or non-integer version reads as 0, which the check below rejects.
  const int version = o.value("formatVersion").toInt(0);
  if (o.value("format").toString() != QLatin1String(FormatName) || version < 1 || version > CycleRecordFormatVersion)
    return std::nullopt;

  CycleRecord r;
  r.formatVersion = version;
  r.programVersion = o.value("programVersion").toString().toStdString();
  r.source = o.value("source").toString().toStdString();
  r.reportName = o.value("report").toString().toStdString();
  // A date that does not parse reads as 0 rather than rejecting the record.
  r.startDateTime = DateTimeFromIso(o.value("start").toString()).value_or(0);
  r.endDateTime = DateTimeFromIso(o.value("end").toString()).value_or(0);
  r.durationSeconds = o.value("durationSeconds").toDouble();
  // Only Whole reads the sample times, which are most of the work.
  if (detail == RecordDetail::Whole)
    for (const QJsonValue& v : o.value("sampleMilliseconds").toArray()) r.sampleMs.push_back(v.toInteger());
  r.profileAtStart = ProfileFromJson(o.value("profileAtStart"));
  for (const QJsonValue& v : o.value("profilesDuring").toArray())
    if (auto p = ProfileFromJson(v.toObject().value("profile"))) r.profilesDuring.push_back({MsFromJson(v.toObject().value("seconds")), *p});
  for (const QJsonValue& v : o.value("stageChanges").toArray())
    r.stageChanges.push_back({MsFromJson(v.toObject().value("seconds")), v.toObject().value("stage").toInt()});
  r.analysis.metrics = MetricsFromJson(o.value("metrics"));
  // Gaps are attached only when the metrics parsed, since they are stored inside the metrics.
  if (r.analysis.metrics) {
    r.analysis.metrics->gaps = GapsFromJson(o.value("intervalsWithoutFrames"));
    // One duration everywhere, first to last sample; the first format's own field ran start to end.
    r.durationSeconds = r.analysis.metrics->durationSeconds;
  }
  // Fills in r.analysis directly, after its metrics are set.
  ConformanceFromJson(o.value("conformance").toObject(), r.analysis);
  r.traceability = TraceabilityFromJson(o);
  r.processWindow = WindowJudgementFromJson(o.value("processWindow"));
  r.reference = ReferenceComparisonFromJson(o.value("reference"));
  // An advice object whose settings do not parse leaves advice unset.
  if (o.value("advice").isObject()) r.advice = AppliedAdviceFromJson(o.value("advice").toObject());
  r.interrupted = o.value("interrupted").toBool(false);
  return r;
}

bool WriteCycleRecord(const std::filesystem::path& path, const CycleRecord& record) {
  const std::string json = CycleRecordToJson(record);
  // As for the pending advice, success is a false result from ReplaceFileAtomically.
  return !ReplaceFileAtomically(Utf8Text(path), json);
}

std::optional<CycleRecord> ReadCycleRecord(const std::filesystem::path& path) {
  std::error_code error;
  // A missing or unreadable file fails either test, since file_size reports its largest value on
  // error. A file over the cap is refused before any byte is read.
  if (std::filesystem::file_size(path, error) > LargestRecord || error) return std::nullopt;
  std::string bytes;
  if (ReadFileBytes(path, bytes) != ReadStatus::Ok) return std::nullopt;
  // Reads at full detail, sample times included.
  return CycleRecordFromJson(bytes);
}

std::optional<CycleRecord> ReadCycleRecord(const FolderReader& folder, const std::string& fileName,
                                           RecordDetail detail) {
  // The same size cap is given to the folder reader, and a failed read yields nullopt.
  const std::optional<std::string> bytes = folder.Read(fileName, LargestRecord);
  if (!bytes) return std::nullopt;
  return CycleRecordFromJson(*bytes, detail);
}
