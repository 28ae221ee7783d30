/*
 * Reads the analysis settings from the ini file. It starts from each structure's defaults and
 * overwrites a figure only when its key parses as a non-negative number. It also maps a channel
 * name to its index.
 */
#include "quality/analysis/analysis_settings.h"

#include <algorithm>
#include <charconv>

#include "platform/core/private_profile.h"

std::optional<double> ParseNonNegative(std::string text) {
  std::replace(text.begin(), text.end(), ',', '.');
  const auto first = text.find_first_not_of(' ');
  const auto last = text.find_last_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  text = text.substr(first, last - first + 1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars must consume the whole trimmed text, so "12 s" or "+5" is rejected; !(value >= 0)
  // rejects NaN and > 1e9 rejects infinity. Example: " 2,5 " becomes 2.5.
  if (error != std::errc() || end != text.data() + text.size() || !(value >= 0) || value > 1e9) return std::nullopt;
  return value;
}

namespace {
void ReadNumber(const std::string& ini, const char* key, double& value) {
  // An absent key reads as the empty string, which ParseNonNegative rejects, so the value keeps
  // its default.
  if (auto parsed = ParseNonNegative(GetPrivateProfileString(ini, AnalysisSection, key, ""))) value = *parsed;
}
}  // namespace

int ParseChannel(const std::string& text, int fallback) {
  std::string t = text;
  // Only ASCII letters are lowered, so " TR " matches "tr".
  for (char& c : t) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
  if (t == "tr") return ChannelTr;
  if (t == "ti") return ChannelTi;
  if (t == "te") return ChannelTe;
  return fallback;
}

AnalysisSettings LoadAnalysisSettings(const std::string& ini) {
  AnalysisSettings s;
  ConformanceSettings& c = s.conformance;
  MetricsSettings& m = s.metrics;
  c.channel = ParseChannel(GetPrivateProfileString(ini, AnalysisSection, "Канал", ""), c.channel);
  ReadNumber(ini, "Допуск_температуры", c.temperatureTolerance);
  ReadNumber(ini, "Допуск_времени", c.timeTolerance);
  ReadNumber(ini, "Перегрев_сушки", c.dryingOverheat);
  ReadNumber(ini, "Макс_скорость_нагрева", c.maxHeatingRate);
  ReadNumber(ini, "Макс_скорость_охлаждения", c.maxCoolingRate);
  ReadNumber(ini, "Допуск_скорости_профиля", c.profileRateTolerance);
  ReadNumber(ini, "Полоса_активации", m.activationBand);
  ReadNumber(ini, "Полоса_сушки", m.dryingBand);
  ReadNumber(ini, "Окно_скорости", m.rateWindowSeconds);
  ReadNumber(ini, "Пауза_без_кадров", m.gapSeconds);
  // A zero window has no rate, and a zero pause would make every pair of samples a silent interval.
  if (m.rateWindowSeconds <= 0) m.rateWindowSeconds = MetricsSettings{}.rateWindowSeconds;
  // Only these two are reset when ≤ 0; the tolerances and the other figures may legitimately be
  // zero.
  if (m.gapSeconds <= 0) m.gapSeconds = MetricsSettings{}.gapSeconds;
  return s;
}
