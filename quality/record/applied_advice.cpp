/*
 * Converts an applied profile advice to and from a JSON object, and keeps at most one pending
 * advice in a fixed file in the data folder. WritePendingAdvice replaces that file.
 * TakePendingAdvice returns and removes it only when a cycle's profile equals the advised
 * settings, and otherwise leaves it for a later cycle.
 */
#include "quality/record/applied_advice.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/core/atomic_file.h"
#include "platform/core/file_bytes.h"
#include "platform/core/system_files.h"
#include "quality/record/record_json.h"

QJsonObject AppliedAdviceToJson(const AppliedAdvice& a) {
  QJsonArray basis, metrics;
  for (const std::string& b : a.basis) basis.append(QString::fromStdString(b));
  for (const AppliedAdvice::Metric& m : a.metrics)
    metrics.append(QJsonObject{{"key", QString::fromStdString(m.key)},
                               {"value", m.value ? QJsonValue(*m.value) : QJsonValue()},
                               {"halfWidth", m.halfWidth}});
  return {{"settings", ProfileToJson(a.settings)},
          {"basis", basis},
          {"window", QString::fromStdString(a.window)},
          {"predicted", metrics},
          {"pwi", a.pwi ? QJsonValue(*a.pwi) : QJsonValue()}};
}

std::optional<AppliedAdvice> AppliedAdviceFromJson(const QJsonObject& o) {
  const auto settings = ProfileFromJson(o.value("settings"));
  // Settings are the only required part. Without readable settings the whole advice is dropped,
  // while other missing fields read as empty.
  if (!settings) return std::nullopt;
  AppliedAdvice a;
  a.settings = *settings;
  for (const QJsonValue v : o.value("basis").toArray()) a.basis.push_back(v.toString().toStdString());
  a.window = o.value("window").toString().toStdString();
  for (const QJsonValue v : o.value("predicted").toArray()) {
    const QJsonObject m = v.toObject();
    a.metrics.push_back({m.value("key").toString().toStdString(),
                         m.value("value").isDouble() ? std::optional(m.value("value").toDouble()) : std::nullopt,
                         m.value("halfWidth").toDouble()});
  }
  if (o.value("pwi").isDouble()) a.pwi = o.value("pwi").toDouble();
  return a;
}

std::filesystem::path PendingAdvicePath(const std::filesystem::path& dataFolder) { return dataFolder / "advice-pending.json"; }

bool WritePendingAdvice(const std::filesystem::path& dataFolder, const AppliedAdvice& advice) {
  const QByteArray json = QJsonDocument(AppliedAdviceToJson(advice)).toJson(QJsonDocument::Indented);
  // Success is a false result from ReplaceFileAtomically, hence the negation.
  return !ReplaceFileAtomically(Utf8Text(PendingAdvicePath(dataFolder)), std::string_view(json.constData(), json.size()));
}

std::optional<AppliedAdvice> TakePendingAdvice(const std::filesystem::path& dataFolder,
                                               const std::optional<ThermalProfile>& profileRun) {
  std::string bytes;
  const std::filesystem::path path = PendingAdvicePath(dataFolder);
  // With no profile for the cycle, or no readable file, there is nothing to take.
  if (!profileRun || ReadFileBytes(path, bytes) != ReadStatus::Ok) return std::nullopt;
  // Malformed JSON gives an empty object, whose missing settings make the parse return nullopt.
  auto advice = AppliedAdviceFromJson(QJsonDocument::fromJson(QByteArray::fromStdString(bytes)).object());
  // A different profile leaves the file in place for a later cycle.
  if (!advice || advice->settings != *profileRun) return std::nullopt;
  std::error_code error;
  // A removal error is ignored, and the advice is returned anyway.
  std::filesystem::remove(path, error);
  return advice;
}
