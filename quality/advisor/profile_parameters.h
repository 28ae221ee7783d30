#pragma once
// The parameters of each profile kind as the advisor changes them: their names (as the profile
// panel shows them and as records keep them), the controller's range for each in its whole units,
// and a typical step that measures how far one setting is from another.
#include <optional>
#include <string>
#include <vector>

#include "quality/analysis/thermal_profile.h"

struct ProfileParameter {
  const char* name;  // the panel's name: "Tп"
  const char* key;   // the record's key: "Tp"
  int ThermalProfile::*field;
  int min, max;      // the range the controller takes, whole °C, s or °C/min
  double step;       // a typical change of the setting: 10 °C, 20 s, 30 °C/min
  const char* unit;  // "°C", "с", "°C/мин"
};

// The parameters the kind has, in the panel's order; none for an unknown kind.
const std::vector<ProfileParameter>& ParametersOf(ProfileKind kind);

// True when the settings can be run: every parameter in its range and the temperatures in the
// order the program passes them (Tн < Ta < Tп, To < Tп).
bool SettingsRunnable(const ThermalProfile& settings);

// Reads "Ta=160,tп=45" (the panel's names, or the record's keys) into settings of its kind.
// Returns the error, naming the item, or nullopt.
std::optional<std::string> ApplyParameterText(const std::string& text, ThermalProfile& settings);

// "Ta=160, ta=60, …" in the panel's names.
std::string ParameterText(const ThermalProfile& settings);
