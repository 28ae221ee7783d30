#pragma once
// The record's quality fields: the lot that ran (`oven`, `product`, `lot`, `operator`, `barcodes`)
// and the judgement against the process window in force (`processWindow`: the window's name, each
// metric's value, limits, index and verdict, the PWI, the worst metric and the verdict; the limits
// as they were at the cycle, so a later edit of the window leaves old answers as they were).
#include <QJsonObject>
#include <QJsonValue>
#include <filesystem>
#include <optional>

#include "quality/qc/traceability.h"
#include "quality/qc/window_judgement.h"

// Values at 0.01 (°C, °C/s) or 0.001 (s) as their unit has it, indices at 0.01 %; null where none.
QJsonObject WindowJudgementToJson(const WindowJudgement& judgement);
// nullopt for anything that is not such an object; metrics with unknown keys are left out.
std::optional<WindowJudgement> WindowJudgementFromJson(const QJsonValue& value);
// The window as the judgement kept it: its name and limits.
ProcessWindow WindowOfJudgement(const WindowJudgement& judgement);

void PutTraceability(QJsonObject& record, const Traceability& values);
// nullopt when the record has none of the fields (written before they existed).
std::optional<Traceability> TraceabilityFromJson(const QJsonObject& record);

// Replaces the traceability fields of the record at path and keeps everything else of it; the
// file is replaced atomically. False when the record cannot be read as JSON or written.
bool CorrectRecordTraceability(const std::filesystem::path& recordPath, const Traceability& values);
