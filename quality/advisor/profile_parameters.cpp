/*
 * Picks a parameter table by profile kind and uses it to check, parse and print settings.
 * `SettingsRunnable`, `ApplyParameterText` and `ParameterText` all walk the same table and reach
 * each `ThermalProfile` field through the row's member pointer, so a row added to a table is at
 * once range-checked, readable from text and printed.
 */
#include "quality/advisor/profile_parameters.h"

#include <charconv>

namespace {

// The controller's ranges are those its keypad takes: temperatures in the oven's working span,
// holds up to ten minutes (drying up to two hours), rates from a slow 6 °C/min to 5 °C/s.
const std::vector<ProfileParameter> Standard{
    {"Ta", "Ta", &ThermalProfile::activationTemp, 80, 230, 10, "°C"},
    {"ta", "ta", &ThermalProfile::activationTime, 0, 600, 20, "с"},
    {"Tп", "Tp", &ThermalProfile::meltingTemp, 150, 300, 10, "°C"},
    {"tп", "tp", &ThermalProfile::meltingTime, 0, 600, 20, "с"},
    {"To", "To", &ThermalProfile::coolingTemp, 30, 200, 10, "°C"}};
// The accelerated kind has no hold times of its own; its stages are set by rates in °C/min and
// target temperatures.
const std::vector<ProfileParameter> Accelerated{
    {"Vн", "Vn", &ThermalProfile::initialRate, 6, 300, 30, "°C/мин"},
    {"Tн", "Tn", &ThermalProfile::initialTemp, 30, 200, 10, "°C"},
    {"Va", "Va", &ThermalProfile::activationRate, 6, 300, 30, "°C/мин"},
    {"Ta", "Ta", &ThermalProfile::activationTemp, 80, 230, 10, "°C"},
    {"Vп", "Vp", &ThermalProfile::meltingRate, 6, 300, 30, "°C/мин"},
    {"Tп", "Tp", &ThermalProfile::meltingTemp, 150, 300, 10, "°C"},
    {"To", "To", &ThermalProfile::coolingTemp, 30, 200, 10, "°C"}};
const std::vector<ProfileParameter> Drying{
    {"Tс", "Tc", &ThermalProfile::dryingTemp, 40, 200, 10, "°C"},
    {"tс", "tc", &ThermalProfile::dryingTime, 0, 7200, 60, "с"}};
// Empty table for an unknown kind: loops over it do nothing, so `ParameterText` gives an empty
// string and `ApplyParameterText` rejects every named item.
const std::vector<ProfileParameter> None;

}  // namespace

const std::vector<ProfileParameter>& ParametersOf(ProfileKind kind) {
  switch (kind) {
    case ProfileKind::Standard: return Standard;
    case ProfileKind::Accelerated: return Accelerated;
    case ProfileKind::Drying: return Drying;
    case ProfileKind::Unknown: break;
  }
  return None;
}

bool SettingsRunnable(const ThermalProfile& s) {
  for (const ProfileParameter& p : ParametersOf(s.kind))
    if (s.*p.field < p.min || s.*p.field > p.max) return false;
  // The ranges are checked first, then the order of temperatures; an unknown kind passes the empty
  // range loop but falls through to false here.
  switch (s.kind) {
    case ProfileKind::Standard: return s.activationTemp < s.meltingTemp && s.coolingTemp < s.meltingTemp;
    case ProfileKind::Accelerated:
      return s.initialTemp < s.activationTemp && s.activationTemp < s.meltingTemp && s.coolingTemp < s.meltingTemp;
    case ProfileKind::Drying: return true;
    case ProfileKind::Unknown: break;
  }
  return false;
}

// Items are split on commas, trimmed of spaces at both ends, and empty ones skipped, so
// "Ta=160,,tп=45," reads two items. It stops at the first bad item, and the items before it have
// already been written into settings.
std::optional<std::string> ApplyParameterText(const std::string& text, ThermalProfile& settings) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(',', at);
    if (end == std::string::npos) end = text.size();
    std::string item = text.substr(at, end - at);
    at = end + 1;
    while (!item.empty() && item.front() == ' ') item.erase(0, 1);
    while (!item.empty() && item.back() == ' ') item.pop_back();
    if (item.empty()) continue;
    const std::size_t eq = item.find('=');
    if (eq == std::string::npos) return "нет '=' в \"" + item + "\"";
    const std::string name = item.substr(0, eq);
    const ProfileParameter* found = nullptr;
    for (const ProfileParameter& p : ParametersOf(settings.kind))
      if (name == p.name || name == p.key) found = &p;
    if (!found) return "у этого профиля нет параметра \"" + name + "\"";
    int value = 0;
    const char* first = item.c_str() + eq + 1;
    const char* last = item.c_str() + item.size();
    // `from_chars` takes no leading '+' or space, and rest != last rejects trailing text, so "Ta=
    // 160" and "Ta=160°" both fail.
    const auto [rest, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || rest != last) return "не целое число в \"" + item + "\"";
    // Only the single range is checked here; the order between temperatures is left to
    // `SettingsRunnable`.
    if (value < found->min || value > found->max)
      return name + " вне диапазона контроллера " + std::to_string(found->min) + ".." + std::to_string(found->max);
    settings.*found->field = value;
  }
  return std::nullopt;
}

// The output uses panel names joined by ", ", which `ApplyParameterText` reads back because it
// trims the spaces.
std::string ParameterText(const ThermalProfile& settings) {
  std::string text;
  for (const ProfileParameter& p : ParametersOf(settings.kind))
    text += (text.empty() ? "" : ", ") + std::string(p.name) + "=" + std::to_string(settings.*p.field);
  return text;
}
