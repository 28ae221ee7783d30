/*
 * Turns a cycle's process-window judgement and its traceability fields into JSON members and back,
 * and rewrites the traceability of a record already on disk. Values and indices are rounded on the
 * way out, while limits go out unrounded, so reading back gives the limits exactly as they were
 * given. Reading is lenient: a member of the wrong type becomes nullopt, Unknown or an empty
 * string. Only a judgement that is not an object, or a record with no traceability key at all,
 * yields nullopt.
 */
#include "quality/record/quality_json.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "platform/core/encoded_text_file.h"
#include "platform/core/system_files.h"
#include "quality/record/record_json.h"

namespace {
// Writes null for an absent value so the key is still present; the caller picks the rounding, for
// example RoundSeconds for a seconds metric.
QJsonValue Rounded(const std::optional<double>& value, double (*round)(double)) {
  return value ? QJsonValue(round(*value)) : QJsonValue(QJsonValue::Null);
}
// Limits are written as they were given.
QJsonValue Exact(const std::optional<double>& value) { return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null); }

// Only a JSON number counts; null, a string such as "12.5" or a missing key all read as nullopt.
std::optional<double> Number(const QJsonValue& value) {
  return value.isDouble() ? std::optional(value.toDouble()) : std::nullopt;
}

// Only the pass and fail names are matched; "unknown", "pending" or any other text reads as
// Unknown.
Verdict VerdictFromName(const QString& name) {
  for (Verdict v : {Verdict::Pass, Verdict::Fail})
    if (name == QString::fromUtf8(VerdictJsonName(v))) return v;
  return Verdict::Unknown;
}

QString Name(ProcessMetric metric) { return QString::fromLatin1(MetricKey(metric)); }

// The keys PutTraceability writes; a record with any one of them counts as having traceability.
const char* const TraceabilityKeys[] = {"oven", "product", "lot", "operator", "barcodes"};
}  // namespace

QJsonObject WindowJudgementToJson(const WindowJudgement& j) {
  QJsonObject metrics;
  for (const MetricJudgement& m : j.metrics) {
    // Seconds metrics round their value to 0.001 and the rest to 0.01; the index below always
    // rounds to 0.01.
    const auto round = IsSecondsMetric(m.metric) ? RoundSeconds : RoundHundredths;
    metrics.insert(Name(m.metric), QJsonObject{{"value", Rounded(m.value, round)},
                                               {"min", Exact(m.limits.min)},
                                               {"max", Exact(m.limits.max)},
                                               {"index", Rounded(m.index, RoundHundredths)},
                                               {"verdict", QString::fromUtf8(VerdictJsonName(m.verdict))}});
  }
  return QJsonObject{{"name", QString::fromStdString(j.windowName)},
                     {"metrics", metrics},
                     {"pwi", Rounded(j.pwi, RoundHundredths)},
                     {"worst", j.worst ? QJsonValue(Name(*j.worst)) : QJsonValue(QJsonValue::Null)},
                     {"verdict", QString::fromUtf8(VerdictJsonName(j.verdict))}};
}

std::optional<WindowJudgement> WindowJudgementFromJson(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject o = value.toObject();
  WindowJudgement j;
  j.windowName = o.value("name").toString().toStdString();
  const QJsonObject metrics = o.value("metrics").toObject();
  // Walks every metric in enum order rather than the object's keys, so metrics come back in that
  // order and a key no metric has is ignored.
  for (int k = 0; k < ProcessMetricCount; ++k) {
    const auto metric = static_cast<ProcessMetric>(k);
    const QJsonValue entry = metrics.value(Name(metric));
    if (!entry.isObject()) continue;
    const QJsonObject e = entry.toObject();
    j.metrics.push_back({metric, Number(e.value("value")), {Number(e.value("min")), Number(e.value("max"))},
                         Number(e.value("index")), VerdictFromName(e.value("verdict").toString())});
  }
  j.pwi = Number(o.value("pwi"));
  // A null or missing worst reaches MetricFromKey as an empty string.
  j.worst = MetricFromKey(o.value("worst").toString().toStdString());
  j.verdict = VerdictFromName(o.value("verdict").toString());
  return j;
}

ProcessWindow WindowOfJudgement(const WindowJudgement& j) {
  ProcessWindow window{j.windowName, {}};
  // Indexing by the enum value fills only the judged metrics' slots; the others keep the limits
  // ProcessWindow starts with.
  for (const MetricJudgement& m : j.metrics) window.limits[static_cast<int>(m.metric)] = m.limits;
  return window;
}

// Overwrites all five keys, so a field left empty in values clears what the record had; barcodes
// keep their given order.
void PutTraceability(QJsonObject& record, const Traceability& v) {
  QJsonArray barcodes;
  for (const std::string& code : v.barcodes) barcodes.append(QString::fromStdString(code));
  record.insert("oven", QString::fromStdString(v.oven));
  record.insert("product", QString::fromStdString(v.product));
  record.insert("lot", QString::fromStdString(v.lot));
  record.insert("operator", QString::fromStdString(v.operatorName));
  record.insert("barcodes", barcodes);
}

std::optional<Traceability> TraceabilityFromJson(const QJsonObject& record) {
  bool any = false;
  for (const char* key : TraceabilityKeys) any |= record.contains(QLatin1String(key));
  // A record without any of the keys gets nullopt; with even one key present, the missing others
  // read as empty strings.
  if (!any) return std::nullopt;
  Traceability v;
  v.oven = record.value("oven").toString().toStdString();
  v.product = record.value("product").toString().toStdString();
  v.lot = record.value("lot").toString().toStdString();
  v.operatorName = record.value("operator").toString().toStdString();
  for (const QJsonValue& code : record.value("barcodes").toArray())
    if (code.isString()) v.barcodes.push_back(code.toString().toStdString());
  return v;
}

bool CorrectRecordTraceability(const std::filesystem::path& recordPath, const Traceability& values) {
  std::string bytes;
  if (ReadFileBytes(recordPath, bytes) != ReadStatus::Ok) return false;
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(bytes));
  // Unparseable bytes give a null document, which is not an object, so the file is left untouched
  // and the result is false.
  if (!doc.isObject()) return false;
  QJsonObject record = doc.object();
  PutTraceability(record, values);
  EncodedText text;
  // The whole object is written again, carrying every other member as it was read.
  text.utf8 = QJsonDocument(record).toJson(QJsonDocument::Indented).toStdString();
  return ReplaceEncodedTextFile(Utf8Text(recordPath), text);
}
