/*
 * Implements the typed reads of JsonMembers over one JSON object, plus the date and time-span
 * parsers they use. Every read starts at Value, which tries the exact name and then a
 * case-insensitive match. Every failure goes through Fail, which throws CfxReadError with the
 * member's dotted path, such as "envelope.MessageBody.Units[2].Status". Nullable reads return
 * nullopt for null or missing. The fallback overloads return the fallback only when the member is
 * missing, fail on null, and otherwise reuse the nullable read.
 */
#include "factory/cfx_reader/json_members.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <cmath>

// When no key matches exactly and several differ from the name only in case, the first in the
// object's key order wins.
QJsonValue JsonMembers::Value(const char* name) const {
  const QString key = QString::fromLatin1(name);
  const auto exact = object_.constFind(key);
  if (exact != object_.constEnd()) return *exact;
  for (auto it = object_.constBegin(); it != object_.constEnd(); ++it)
    if (it.key().compare(key, Qt::CaseInsensitive) == 0) return *it;
  return QJsonValue(QJsonValue::Undefined);
}

void JsonMembers::Fail(const char* name, const std::string& what) const {
  throw CfxReadError(path_ + "." + name + ": " + what);
}

std::optional<std::string> JsonMembers::Text(const char* name) const {
  const QJsonValue v = Value(name);
  if (v.isUndefined() || v.isNull()) return std::nullopt;
  if (v.isString()) return v.toString().toStdString();
  // A number or boolean is taken as its text: true gives "true" and 12 gives "12".
  if (v.isDouble() || v.isBool()) return v.toVariant().toString().toStdString();  // Newtonsoft reads them as text
  Fail(name, "not a string");
}

namespace {
// Only these exact spellings, after trimming, are special, so "nan" fails. Any other string must
// parse whole: " 3.5 " gives 3.5, while "3.5 kg" gives nullopt.
std::optional<double> NumberOf(const QJsonValue& v) {
  if (v.isDouble()) return v.toDouble();
  if (!v.isString()) return std::nullopt;
  const QString s = v.toString().trimmed();
  if (s == "NaN") return std::nan("");
  if (s == "Infinity") return HUGE_VAL;
  if (s == "-Infinity") return -HUGE_VAL;
  bool ok = false;
  const double d = s.toDouble(&ok);  // Newtonsoft reads a number written as a string
  return ok ? std::optional(d) : std::nullopt;
}
}  // namespace

std::optional<double> JsonMembers::Number(const char* name) const {
  const QJsonValue v = Value(name);
  if (v.isUndefined() || v.isNull()) return std::nullopt;
  const std::optional<double> d = NumberOf(v);
  if (!d) Fail(name, "not a number");
  return d;
}

double JsonMembers::Number(const char* name, double fallback) const {
  const QJsonValue v = Value(name);
  if (v.isUndefined()) return fallback;
  if (v.isNull()) Fail(name, "null where a number must be");
  return *Number(name);
}

std::optional<int> JsonMembers::Integer(const char* name) const {
  const std::optional<double> d = Number(name);
  if (!d) return std::nullopt;
  // 2.0 gives 2, while 2.5, 3e9 and NaN each fail the message.
  if (!std::isfinite(*d) || std::floor(*d) != *d || std::fabs(*d) > 2147483647.0) Fail(name, "not an integer");
  return static_cast<int>(*d);
}

int JsonMembers::Integer(const char* name, int fallback) const {
  const QJsonValue v = Value(name);
  if (v.isUndefined()) return fallback;
  if (v.isNull()) Fail(name, "null where an integer must be");
  return *Integer(name);
}

bool JsonMembers::Boolean(const char* name, bool fallback) const {
  const QJsonValue v = Value(name);
  if (v.isUndefined()) return fallback;
  if (!v.isBool()) Fail(name, "not true or false");
  return v.toBool();
}

std::optional<QUuid> JsonMembers::Guid(const char* name) const {
  const std::optional<std::string> text = Text(name);
  if (!text) return std::nullopt;
  const QUuid id = QUuid::fromString(QString::fromStdString(*text));
  if (id.isNull() && QString::fromStdString(*text).remove('-').count('0') != 32) Fail(name, "not a GUID");
  return id;
}

QUuid JsonMembers::Guid(const char* name, const QUuid& fallback) const {
  const QJsonValue v = Value(name);
  if (v.isUndefined()) return fallback;
  if (v.isNull()) Fail(name, "null where a GUID must be");
  return *Guid(name);
}

std::optional<QDateTime> JsonMembers::Date(const char* name) const {
  const std::optional<std::string> text = Text(name);
  if (!text) return std::nullopt;
  const std::optional<QDateTime> date = ReadCfxDate(QString::fromStdString(*text));
  if (!date) Fail(name, "not an ISO 8601 date");
  return date;
}

std::optional<double> JsonMembers::Seconds(const char* name) const {
  const std::optional<std::string> text = Text(name);
  if (!text) return std::nullopt;
  const std::optional<double> seconds = ReadTimeSpan(QString::fromStdString(*text));
  if (!seconds) Fail(name, "not a time span");
  return seconds;
}

std::string JsonMembers::Enum(const char* name, std::initializer_list<const char*> names, const char* fallback) const {
  const QJsonValue v = Value(name);
  if (v.isUndefined()) return fallback;
  if (v.isDouble()) {
    const double d = v.toDouble();
    // A number must be integral and inside the list: with four names, 1.0 gives the second, and -1
    // or 4 fails. A string is trimmed and matched in any case, and the list's own spelling is
    // returned, so " passed " gives "Passed".
    if (d >= 0 && d < double(names.size()) && std::floor(d) == d) return names.begin()[int(d)];
  } else if (v.isString()) {
    for (const char* n : names)
      if (v.toString().trimmed().compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return n;
  }
  Fail(name, "not one of its names");
}

std::optional<JsonMembers> JsonMembers::Object(const char* name) const {
  const QJsonValue v = Value(name);
  if (v.isUndefined() || v.isNull()) return std::nullopt;
  if (!v.isObject()) Fail(name, "not an object");
  return JsonMembers(v.toObject(), path_ + "." + name);
}

std::vector<JsonMembers> JsonMembers::Objects(const char* name) const {
  const QJsonValue v = Value(name);
  std::vector<JsonMembers> items;
  if (v.isUndefined() || v.isNull()) return items;
  if (!v.isArray()) Fail(name, "not an array");
  const QJsonArray array = v.toArray();
  for (qsizetype i = 0; i < array.size(); ++i) {
    // A single non-object item fails the whole array; each item's path carries its index for the
    // error text.
    if (!array[i].isObject()) Fail(name, "an item that is not an object");
    items.emplace_back(array[i].toObject(), path_ + "." + name + "[" + std::to_string(i) + "]");
  }
  return items;
}

// Accepts optional seconds, up to nine fraction digits and an optional zone. The result is
// converted to UTC; a value without a zone is read by Qt as local time.
std::optional<QDateTime> ReadCfxDate(const QString& text) {
  static const QRegularExpression form(
      R"(^(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}(?::\d{2})?)(?:\.(\d{1,9}))?(Z|[+-]\d{2}:?\d{2})?$)");
  const QRegularExpressionMatch m = form.match(text.trimmed());
  if (!m.hasMatch()) return std::nullopt;
  // Qt reads milliseconds only: the fraction is cut to three digits (.NET writes up to seven).
  const QString fraction = (m.captured(2) + "000").left(3);
  QDateTime date = QDateTime::fromString(m.captured(1) + "." + fraction + m.captured(3), Qt::ISODateWithMs);
  if (!date.isValid()) return std::nullopt;
  return date.toUTC();
}

std::optional<double> ReadTimeSpan(const QString& text) {
  static const QRegularExpression form(R"(^(-)?(?:(\d+)\.)?(\d{1,2}):(\d{2}):(\d{2})(?:\.(\d{1,7}))?$)");
  const QRegularExpressionMatch m = form.match(text.trimmed());
  if (!m.hasMatch()) return std::nullopt;
  // For example, "1.02:03:04.5" gives 86400 + 7200 + 180 + 4 + 0.5 = 93784.5 seconds. The fraction
  // is read as a decimal fraction of a second, so ".5000000" is also 0.5.
  const double seconds = m.captured(2).toDouble() * 86400 + m.captured(3).toDouble() * 3600 +
                         m.captured(4).toDouble() * 60 + m.captured(5).toDouble() +
                         (m.captured(6).isEmpty() ? 0.0 : ("0." + m.captured(6)).toDouble());
  return m.captured(1).isEmpty() ? seconds : -seconds;
}
