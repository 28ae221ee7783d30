#pragma once
// The record's `reference`: the reference run ("Эталон") the cycle was compared with and its
// deviation from it, as they were when the cycle ended. Absent in records written before it
// existed and when no reference was in force; the object carries its own `version`.
#include <QJsonObject>
#include <QJsonValue>
#include <optional>

#include "quality/qc/reference_deviation.h"

inline constexpr int ReferenceJsonVersion = 1;

QJsonObject ReferenceComparisonToJson(const ReferenceComparison& comparison);
// nullopt for anything that is not such an object (or of a later version).
std::optional<ReferenceComparison> ReferenceComparisonFromJson(const QJsonValue& value);

// "product" / "window", "start" / "soakBottom": the names the record and lorn-report use.
const char* ReferenceTargetName(ReferenceTarget target);
const char* ReferenceAlignmentName(ReferenceAlignment alignment);
