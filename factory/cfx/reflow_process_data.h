#pragma once
// The reflow data of a cycle in the SDK's classes: the oven's set points as a ReflowProcessData
// (common to the boards of the cycle) and, where a process window judged the cycle, each board's
// ReflowProfilingProcessData with its index (PWI) and the window's result. A PWI is never sent
// when none was measured: the SDK's member cannot be absent, it would read as 0.0.
#include <QJsonArray>
#include <QJsonObject>
#include <optional>
#include <string>

#include "factory/cfx/cycle_facts.h"

// The profile's set points as ReflowZoneData, a zone per stage of the profile: PreHeat (Tn, Vn),
// Soak (Ta, Va, ta), Reflow (Tp, Vp, tp), Cool (To); the drying profile as one Soak zone "Drying"
// (Tc, tc). Temperatures in °C, hold times in s, slopes from °C/min to K/s. [] without a profile.
QJsonArray ReflowZones(const std::optional<ThermalProfile>& profile);

// CFX.Structures.SolderReflow.ReflowProcessData, with the measured figures of the judged channel
// beside the SDK's members as "LornThermalMetrics" (the SDK's reader skips unknown members).
QJsonObject ReflowProcessDataOf(const CycleFacts& facts);

// CFX.Structures.ReflowProfiling.ReflowProfilingProcessData of one board; nullopt when no window
// measured an index for the cycle.
std::optional<QJsonObject> ReflowProfilingDataOf(const CycleFacts& facts, const std::string& barcode);
