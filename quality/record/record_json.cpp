/*
 * Converts each piece of a cycle record, namely thermal profile, per-channel metrics, frame gaps,
 * conformance checks and date-times, between its C++ form and JSON. Small tables pair each enum
 * value or profile parameter with its JSON key, and FromName/ToName search them in either
 * direction, so adding a name takes one table entry. Writing rounds each number to the record's
 * precision and leaves absent optionals out. Reading takes a number only where the member is a
 * number and otherwise keeps defaults. Date-times are held as fractional local days counted from
 * 1899-12-30 and stored as ISO 8601 text.
 */
#include "quality/record/record_json.h"

#include <QDateTime>
#include <QJsonArray>
#include <array>
#include <cmath>

#include "recording/cycle/time_text.h"

namespace {

// One profile parameter: its JSON key, a pointer to the ThermalProfile field that holds it, and
// the profile kinds for which it is written and read.
struct ParameterKey {
  const char* key;
  int ThermalProfile::*member;
  std::initializer_list<ProfileKind> kinds;  // the kinds that have this parameter
};

using K = ProfileKind;
// Each key is written only for the kinds listed, so a Drying profile, for example, comes out as
// its kind with Tc and tc alone.
const ParameterKey ParameterKeys[] = {
    {"Ta", &ThermalProfile::activationTemp, {K::Standard, K::Accelerated}},
    {"ta", &ThermalProfile::activationTime, {K::Standard}},
    {"Tp", &ThermalProfile::meltingTemp, {K::Standard, K::Accelerated}},
    {"tp", &ThermalProfile::meltingTime, {K::Standard}},
    {"To", &ThermalProfile::coolingTemp, {K::Standard, K::Accelerated}},
    {"Tc", &ThermalProfile::dryingTemp, {K::Drying}},
    {"tc", &ThermalProfile::dryingTime, {K::Drying}},
    {"Tn", &ThermalProfile::initialTemp, {K::Accelerated}},
    {"Vn", &ThermalProfile::initialRate, {K::Accelerated}},
    {"Va", &ThermalProfile::activationRate, {K::Accelerated}},
    {"Vp", &ThermalProfile::meltingRate, {K::Accelerated}},
};

// A channel index is written and read back by its position here; reference_json.cpp keeps the same
// three names in the same order.
const std::array<const char*, ChannelCount> ChannelNames{"Tr", "Ti", "Te"};

const std::pair<CheckKind, const char*> CheckNames[] = {
    {CheckKind::PeakReached, "peakReached"}, {CheckKind::PeakNotOver, "peakNotOver"},
    {CheckKind::TimeAboveMelting, "timeAboveMelting"}, {CheckKind::Soak, "soak"},
    {CheckKind::DryingTime, "dryingTime"}, {CheckKind::HeatingRate, "heatingRate"},
    {CheckKind::CoolingRate, "coolingRate"}, {CheckKind::ReferenceDeviation, "referenceDeviation"},
};

const std::pair<Verdict, const char*> VerdictNames[] = {
    {Verdict::Pass, "pass"}, {Verdict::Fail, "fail"}, {Verdict::Unknown, "unknown"}, {Verdict::Pending, "pending"}};

// A linear search; a name not in the table gives nullopt, which callers turn into a default or a
// skipped entry.
template <class Enum, std::size_t N>
std::optional<Enum> FromName(const std::pair<Enum, const char*> (&names)[N], const QString& name) {
  for (const auto& [value, text] : names)
    if (name == QLatin1String(text)) return value;
  return std::nullopt;
}
// A value not in the table gives an empty string.
template <class Enum, std::size_t N>
QString ToName(const std::pair<Enum, const char*> (&names)[N], Enum value) {
  for (const auto& [v, text] : names)
    if (v == value) return QString::fromLatin1(text);
  return {};
}

// Numbers are written at the record's precision, so no binary noise reaches the text and reading
// them back gives the same values: temperatures and rates to 0.01, seconds to 0.001.
void PutOptional(QJsonObject& o, const char* key, const std::optional<double>& value, double (*round)(double)) {
  // An absent value writes no key at all, not a null.
  if (value) o.insert(QLatin1String(key), round(*value));
}

// These checks measure durations, so ConformanceToJson rounds both their value and their limit to
// 0.001; all other checks round to 0.01.
bool IsSecondsCheck(CheckKind kind) {
  return kind == CheckKind::TimeAboveMelting || kind == CheckKind::Soak || kind == CheckKind::DryingTime;
}
std::optional<double> GetOptional(const QJsonObject& o, const char* key) {
  const QJsonValue v = o.value(QLatin1String(key));
  return v.isDouble() ? std::optional<double>(v.toDouble()) : std::nullopt;
}

QJsonObject ChannelToJson(const ChannelMetrics& m) {
  // peak goes out as held, unrounded; peakSeconds is always present, and the rest appear only when
  // measured.
  QJsonObject o{{"peak", m.peak}, {"peakSeconds", RoundSeconds(m.peakSeconds)}};
  PutOptional(o, "secondsAboveMelting", m.secondsAboveMelting, RoundSeconds);
  PutOptional(o, "soakSeconds", m.soakSeconds, RoundSeconds);
  PutOptional(o, "secondsAtDrying", m.secondsAtDrying, RoundSeconds);
  PutOptional(o, "maxHeatingRate", m.maxHeatingRate, RoundHundredths);
  PutOptional(o, "maxCoolingRate", m.maxCoolingRate, RoundHundredths);
  return o;
}

ChannelMetrics ChannelFromJson(const QJsonObject& o) {
  ChannelMetrics m;
  // A missing member reads as 0 for peak and peakSeconds, and as nullopt for the optional ones.
  m.peak = o.value("peak").toInt();
  m.peakSeconds = o.value("peakSeconds").toDouble();
  m.secondsAboveMelting = GetOptional(o, "secondsAboveMelting");
  m.soakSeconds = GetOptional(o, "soakSeconds");
  m.secondsAtDrying = GetOptional(o, "secondsAtDrying");
  m.maxHeatingRate = GetOptional(o, "maxHeatingRate");
  m.maxCoolingRate = GetOptional(o, "maxCoolingRate");
  return m;
}

}  // namespace

QJsonValue ProfileToJson(const std::optional<ThermalProfile>& profile) {
  // An absent profile is written as null rather than left out, so the key stays in the record.
  if (!profile) return QJsonValue::Null;
  QJsonObject o{{"kind", QString::fromStdString(ProfileKindName(profile->kind))}};
  for (const ParameterKey& p : ParameterKeys)
    for (ProfileKind k : p.kinds)
      if (k == profile->kind) o.insert(QLatin1String(p.key), (*profile).*p.member);
  return o;
}

std::optional<ThermalProfile> ProfileFromJson(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject o = value.toObject();
  const std::optional<ProfileKind> kind = ProfileKindFromName(o.value("kind").toString().toStdString());
  // An unknown or missing kind rejects the whole profile, since the kind decides which parameters
  // belong to it.
  if (!kind) return std::nullopt;
  ThermalProfile profile;
  profile.kind = *kind;
  for (const ParameterKey& p : ParameterKeys)
    for (ProfileKind k : p.kinds)
      if (k == *kind) profile.*p.member = o.value(QLatin1String(p.key)).toInt();
  return profile;
}

QJsonValue MetricsToJson(const std::optional<CycleMetrics>& metrics) {
  if (!metrics) return QJsonValue::Null;
  QJsonObject channels;
  for (int c = 0; c < ChannelCount; ++c) channels.insert(QLatin1String(ChannelNames[c]), ChannelToJson(metrics->channels[c]));
  QJsonObject o{{"durationSeconds", RoundSeconds(metrics->durationSeconds)}, {"channels", channels}};
  // stageSeconds is written only when the metrics carry it.
  if (metrics->stageSeconds) {
    QJsonArray stages;
    for (double s : *metrics->stageSeconds) stages.append(RoundSeconds(s));
    o.insert("stageSeconds", stages);
  }
  return o;
}

std::optional<CycleMetrics> MetricsFromJson(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject o = value.toObject();
  CycleMetrics m;
  m.durationSeconds = o.value("durationSeconds").toDouble();
  const QJsonObject channels = o.value("channels").toObject();
  for (int c = 0; c < ChannelCount; ++c) m.channels[c] = ChannelFromJson(channels.value(QLatin1String(ChannelNames[c])).toObject());
  const QJsonArray stages = o.value("stageSeconds").toArray();
  // Stage times are taken only when the array has exactly ProfileStageCount entries; a shorter,
  // longer or missing array leaves stageSeconds absent rather than half filled.
  if (stages.size() == ProfileStageCount) {
    m.stageSeconds.emplace();
    for (int s = 0; s < ProfileStageCount; ++s) (*m.stageSeconds)[s] = stages[s].toDouble();
  }
  return m;
}

QJsonArray GapsToJson(const std::optional<CycleMetrics>& metrics) {
  QJsonArray a;
  if (metrics)
    for (const FrameGap& g : metrics->gaps)
      a.append(QJsonObject{{"fromSeconds", RoundSeconds(g.fromSeconds)}, {"toSeconds", RoundSeconds(g.toSeconds)}});
  return a;
}

// A non-array gives no gaps; an entry that is not an object becomes a gap from 0 to 0.
std::vector<FrameGap> GapsFromJson(const QJsonValue& value) {
  std::vector<FrameGap> gaps;
  for (const QJsonValue& v : value.toArray())
    gaps.push_back({v.toObject().value("fromSeconds").toDouble(), v.toObject().value("toSeconds").toDouble()});
  return gaps;
}

// A verdict not in the table gives an empty view.
std::string_view VerdictJsonName(Verdict verdict) {
  for (const auto& [value, text] : VerdictNames)
    if (value == verdict) return text;
  return {};
}

QJsonObject ConformanceToJson(const CycleAnalysis& analysis) {
  QJsonArray checks;
  for (const Check& c : analysis.checks) {
    // The limit is rounded the same way as the value, so a seconds check stores both to 0.001.
    const auto round = IsSecondsCheck(c.kind) ? RoundSeconds : RoundHundredths;
    QJsonObject o{{"check", ToName(CheckNames, c.kind)},
                  {"value", c.value ? QJsonValue(round(*c.value)) : QJsonValue(QJsonValue::Null)},
                  {"limit", round(c.limit)},
                  {"comparison", c.atLeast ? ">=" : "<="},
                  {"verdict", ToName(VerdictNames, c.verdict)}};
    checks.append(o);
  }
  return {{"channel", QLatin1String(ChannelNames[analysis.channel])},
          {"profile", ProfileToJson(analysis.profile)},
          {"checks", checks},
          {"verdict", ToName(VerdictNames, analysis.verdict)}};
}

void ConformanceFromJson(const QJsonObject& o, CycleAnalysis& analysis) {
  // The channel is matched by name; an unknown or missing name leaves analysis.channel as it was.
  for (int c = 0; c < ChannelCount; ++c)
    if (o.value("channel").toString() == QLatin1String(ChannelNames[c])) analysis.channel = c;
  analysis.profile = ProfileFromJson(o.value("profile"));
  for (const QJsonValue& v : o.value("checks").toArray()) {
    const QJsonObject c = v.toObject();
    const std::optional<CheckKind> kind = FromName(CheckNames, c.value("check").toString());
    if (!kind) continue;  // a check of a later version
    Check check;
    check.kind = *kind;
    check.value = GetOptional(c, "value");
    check.limit = c.value("limit").toDouble();
    // Anything other than "<=", including a missing member, reads as an at-least check.
    check.atLeast = c.value("comparison").toString() != QLatin1String("<=");
    check.verdict = FromName(VerdictNames, c.value("verdict").toString()).value_or(Verdict::Unknown);
    analysis.checks.push_back(check);
  }
  analysis.verdict = FromName(VerdictNames, o.value("verdict").toString()).value_or(Verdict::Unknown);
}

QString DateTimeToIso(double days) {
  // For example, 45000.5 days gives day 45000 and a time of noon, 45000 days after 1899-12-30.
  const qint64 ms = std::llround(days * MillisecondsPerDay);
  // Floors instead of truncating, so a negative value still gets a time within its day: -0.25 days
  // gives day -1 and 0.75 of a day, which is 18:00 on 1899-12-29.
  const qint64 day = ms >= 0 ? ms / MillisecondsPerDay : (ms - MillisecondsPerDay + 1) / MillisecondsPerDay;
  const QDate date = QDate(1899, 12, 30).addDays(day);
  const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms - day * MillisecondsPerDay));
  const QDateTime local(date, time, Qt::LocalTime);
  // Re-expresses the time at a fixed offset equal to the local one at that moment, so the text
  // ends in that offset and names one instant even across daylight-saving changes.
  return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

std::optional<double> DateTimeFromIso(const QString& text) {
  const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!parsed.isValid()) return std::nullopt;
  // Through the C library's calendar: Qt's own conversion to local time reads the system's zone
  // again on every call, which a listing of thousands of records pays for twice per record.
  if (const std::optional<double> local = LocalDateTimeAt(parsed.toMSecsSinceEpoch())) return local;
  // Used only when LocalDateTimeAt gives nothing; the result counts from 1899-12-30 in the same
  // way DateTimeToIso reads it.
  const QDateTime local = parsed.toLocalTime();
  const qint64 days = QDate(1899, 12, 30).daysTo(local.date());
  return days + local.time().msecsSinceStartOfDay() / static_cast<double>(MillisecondsPerDay);
}
