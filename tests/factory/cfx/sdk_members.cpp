/*
 * Checks a JSON value against the SDK tables in the header and returns every mismatch as "path:
 * what"; an empty list means the value conforms. Check strips an optional leading '?' and checks
 * scalar types by JSON kind, plus a fixed text pattern for GUIDs, dates and TimeSpans; enums,
 * arrays and objects go to the matching table. CheckObject looks the class up, skips "$type", lets
 * listed extension members through and recurses into Check for each other key, extending the path
 * with ".Name" or "[i]". Only keys present in the object are visited, so a member the table names
 * but the object omits draws no fault.
 */
#include "tests/factory/cfx/sdk_members.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUuid>
#include <cmath>

namespace sdk {
namespace {

// Lower-case hex only, with no braces, so an upper-case or braced GUID fails.
bool IsGuid(const QString& s) {
  static const QRegularExpression form("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");
  return form.match(s).hasMatch();
}
// Seconds and an offset or Z are required, and the fraction may have one to seven digits:
// "2025-03-14T08:05:03.0027719+01:00" passes, while a time with no zone fails.
bool IsDate(const QString& s) {
  static const QRegularExpression form(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{1,7})?([+-]\d\d:\d\d|Z)$)");
  return form.match(s).hasMatch();
}
// A day prefix "d." is optional, and a fraction, if present, must have exactly seven digits:
// "1.01:01:01" and "00:00:01.5000000" pass, "00:00:01.5" fails.
bool IsTimeSpan(const QString& s) {
  static const QRegularExpression form(R"(^(\d+\.)?\d\d:\d\d:\d\d(\.\d{7})?$)");
  return form.match(s).hasMatch();
}

std::vector<std::string> CheckObject(const QJsonObject& o, const std::string& cls, const std::string& path) {
  std::vector<std::string> faults;
  const auto found = Classes().find(cls);
  if (found == Classes().end()) {
    // Translations has no entry in the table, so it is checked here as a map whose every value
    // must be a string.
    if (cls == "Translations") {
      for (const QString& key : o.keys())
        if (!o.value(key).isString()) faults.push_back(path + "." + key.toStdString() + ": not a string");
      return faults;
    }
    // An unknown class stops with this one fault, and none of its members are examined.
    return {path + ": class " + cls + " not in the table"};
  }
  const auto extensions = Extensions().find(cls);
  for (const QString& key : o.keys()) {
    const std::string name = key.toStdString();
    if (name == "$type") continue;
    const auto member = found->second.find(name);
    if (member == found->second.end()) {
      // An unlisted key passes only when Extensions names it for this class, and its value is then
      // not type-checked.
      if (extensions == Extensions().end() || !extensions->second.contains(name))
        faults.push_back(path + "." + name + ": no such member of " + cls);
      continue;
    }
    for (std::string& f : Check(o.value(key), member->second, path + "." + name)) faults.push_back(std::move(f));
  }
  return faults;
}

}  // namespace

std::vector<std::string> Check(const QJsonValue& value, const std::string& typeText, const std::string& path) {
  std::string type = typeText;
  const bool nullable = type.starts_with('?');
  if (nullable) type.erase(0, 1);
  // With "?int", null gives no fault; with "int", the same null gives "path: null".
  if (value.isNull()) return nullable ? std::vector<std::string>{} : std::vector<std::string>{path + ": null"};
  const auto fault = [&](const std::string& what) { return std::vector<std::string>{path + ": " + what}; };
  const QString s = value.toString();
  if (type == "string") return value.isString() ? std::vector<std::string>{} : fault("not a string");
  if (type == "guid") return value.isString() && IsGuid(s) ? std::vector<std::string>{} : fault("not a GUID");
  if (type == "date") return value.isString() && IsDate(s) ? std::vector<std::string>{} : fault("not a date");
  if (type == "timespan") return value.isString() && IsTimeSpan(s) ? std::vector<std::string>{} : fault("not a TimeSpan");
  if (type == "number") return value.isDouble() ? std::vector<std::string>{} : fault("not a number");
  if (type == "bool") return value.isBool() ? std::vector<std::string>{} : fault("not a boolean");
  if (type == "int")
    return value.isDouble() && value.toDouble() == std::floor(value.toDouble()) ? std::vector<std::string>{}
                                                                              : fault("not an integer");
  // The text must parse to a listed code and equal its own canonical number: "2200" passes, but
  // "02200", "22A0" and the JSON number 2200 fail.
  if (type == "state")
    return value.isString() && StateCodes().contains(s.toInt()) && QString::number(s.toInt()) == s
               ? std::vector<std::string>{}
               : fault("not a ResourceState code as a string");
  const std::size_t colon = type.find(':');
  const std::string kind = type.substr(0, colon), cls = type.substr(colon + 1);
  if (kind == "enum") {
    const auto names = Enums().find(cls);
    return value.isString() && names != Enums().end() && names->second.contains(s.toStdString())
               ? std::vector<std::string>{}
               : fault("\"" + s.toStdString() + "\" is not a " + cls);
  }
  if (kind == "array") {
    if (!value.isArray()) return fault("not an array");
    std::vector<std::string> faults;
    const QJsonArray a = value.toArray();
    // Each element is checked as a non-nullable object of the named class, so a null element is
    // reported.
    for (qsizetype i = 0; i < a.size(); ++i)
      for (std::string& f : Check(a[i], "object:" + cls, path + "[" + std::to_string(i) + "]"))
        faults.push_back(std::move(f));
    return faults;
  }
  if (!value.isObject()) return fault("not an object");
  const QJsonObject o = value.toObject();
  if (kind == "poly") {
    const QString typeName = o.value("$type").toString();
    // The base class after "poly:" is not consulted, because "$type" alone picks the class:
    // "CFX.Heartbeat, CFX" is checked as CFX.Heartbeat.
    if (!typeName.endsWith(", CFX")) return fault("no \"$type\"");
    const std::string actual = typeName.chopped(5).toStdString();
    // The class's own name for a message body, else the short name of a structure.
    return CheckObject(o, actual, path);
  }
  return CheckObject(o, cls, path);
}

}  // namespace sdk
