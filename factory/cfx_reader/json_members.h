#pragma once
// Members of a CFX object read as the SDK's JSON reader (Newtonsoft) reads them: a name matches
// exactly, else case-insensitively; a missing member keeps its default; JSON null is an error for
// a member that cannot be null; a value of the wrong kind or an unknown enum name fails the whole
// message (CfxReadError, naming the member).
#include <QDateTime>
#include <QJsonObject>
#include <QUuid>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>

struct CfxReadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class JsonMembers {
 public:
  JsonMembers(QJsonObject object, std::string path) : object_(std::move(object)), path_(std::move(path)) {}

  // The member's value; Undefined when it is missing.
  QJsonValue Value(const char* name) const;
  bool Has(const char* name) const { return !Value(name).isUndefined(); }

  std::optional<std::string> Text(const char* name) const;            // null or missing: nullopt
  std::optional<double> Number(const char* name) const;               // nullable number
  double Number(const char* name, double fallback) const;              // not nullable
  std::optional<int> Integer(const char* name) const;                 // nullable integer
  int Integer(const char* name, int fallback) const;
  bool Boolean(const char* name, bool fallback) const;
  std::optional<QUuid> Guid(const char* name) const;                  // nullable GUID
  QUuid Guid(const char* name, const QUuid& fallback) const;
  std::optional<QDateTime> Date(const char* name) const;              // nullable date
  std::optional<double> Seconds(const char* name) const;              // nullable TimeSpan "d.hh:mm:ss.fff"
  // An enum member: one of names (matched case-insensitively, or its index as a number); fallback
  // when missing.
  std::string Enum(const char* name, std::initializer_list<const char*> names, const char* fallback) const;
  // A nested object; nullopt when null or missing.
  std::optional<JsonMembers> Object(const char* name) const;
  // A nested array of objects; empty when null or missing.
  std::vector<JsonMembers> Objects(const char* name) const;

  const QJsonObject& object() const { return object_; }
  [[noreturn]] void Fail(const char* name, const std::string& what) const;

 private:
  QJsonObject object_;
  std::string path_;
};

// "2025-03-14T08:05:03.0027719+01:00", a zone or "Z" (a value without one is local time); nullopt
// for anything else.
std::optional<QDateTime> ReadCfxDate(const QString& text);
// "00:01:00", "1.02:03:04.5000000": a .NET TimeSpan in seconds.
std::optional<double> ReadTimeSpan(const QString& text);
