#pragma once
// JSON forms of the pieces of a cycle record; absent optionals are left out, and reading tolerates
// missing or ill-typed members by leaving the defaults.
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <optional>
#include <string_view>

#include "quality/analysis/conformance.h"
#include "quality/analysis/thermal_profile.h"

QJsonValue ProfileToJson(const std::optional<ThermalProfile>& profile);  // null when absent
std::optional<ThermalProfile> ProfileFromJson(const QJsonValue& value);

QJsonValue MetricsToJson(const std::optional<CycleMetrics>& metrics);
std::optional<CycleMetrics> MetricsFromJson(const QJsonValue& value);

// The intervals without frames of the metrics ("intervalsWithoutFrames"), and back.
QJsonArray GapsToJson(const std::optional<CycleMetrics>& metrics);
std::vector<FrameGap> GapsFromJson(const QJsonValue& value);

QJsonObject ConformanceToJson(const CycleAnalysis& analysis);
// The name a record gives a verdict: "pass", "fail", "unknown" ("pending" only while a cycle runs).
std::string_view VerdictJsonName(Verdict verdict);
// Fills channel, checks and verdict of analysis.
void ConformanceFromJson(const QJsonObject& object, CycleAnalysis& analysis);

// Local date-time in days <-> ISO 8601 text with milliseconds and the UTC offset.
QString DateTimeToIso(double days);
std::optional<double> DateTimeFromIso(const QString& text);
