/*
 * Parses, checks and writes a process window's limits text, a comma-separated list of key=min..max
 * items, and supplies the built-in window. ParseLimits stops at the first bad item and returns its
 * Russian message with no limits. FormatLimits writes only the set limits, in enum order and in
 * the same form ParseLimits reads.
 */
#include "quality/qc/process_window.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace {
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// An empty text is an absent limit; anything else must be a whole finite number.
bool ParseBound(const std::string& raw, std::optional<double>& bound) {
  const std::string text = Trimmed(raw);
  if (text.empty()) return true;
  double value = 0;
  // from_chars takes no leading plus, so one is skipped by hand; a minus stays with the number.
  const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
  const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
  // The whole trimmed text must be consumed, so "5 5" or "5x" fails, as does a value out of
  // double's range.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return false;
  bound = value;
  return true;
}

std::string CheckItem(const std::string& item, WindowLimits& limits) {
  const auto equals = item.find('=');
  // ".." is searched for from the "=" on, so dots before the "=" are never taken as the range.
  const auto dots = item.find("..", equals == std::string::npos ? 0 : equals);
  if (equals == std::string::npos || dots == std::string::npos) return "ожидается ключ=мин..макс: " + item;
  const std::string key = Trimmed(item.substr(0, equals));
  const auto metric = MetricFromKey(key);
  if (!metric) return "неизвестный показатель: " + key;
  MetricLimits& l = limits[static_cast<int>(*metric)];
  // A second item for a metric already set is an error, not an override.
  if (l.IsSet()) return "показатель повторяется: " + key;
  MetricLimits parsed;
  if (!ParseBound(item.substr(equals + 1, dots - equals - 1), parsed.min) || !ParseBound(item.substr(dots + 2), parsed.max))
    return "неверное число: " + item;
  if (!parsed.IsSet()) return "нет ни одного предела: " + item;
  // min must be strictly below max, so 60..60 is refused.
  if (parsed.min && parsed.max && !(*parsed.min < *parsed.max)) return "нижний предел не меньше верхнего: " + item;
  // With only one side, that bound must be positive: tal=..0 and peak=-5.. are refused, while
  // time_to_peak=..480 passes.
  if (!(parsed.min && parsed.max) && parsed.min.value_or(0) + parsed.max.value_or(0) <= 0)
    return "односторонний предел должен быть больше нуля: " + item;
  l = parsed;
  return {};
}
}  // namespace

ProcessWindow Sac305Window() {
  ProcessWindow w{BuiltInWindowName, {}};
  auto set = [&w](ProcessMetric m, std::optional<double> min, std::optional<double> max) {
    w.limits[static_cast<int>(m)] = {min, max};
  };
  set(ProcessMetric::Peak, 235, 250);
  set(ProcessMetric::Tal, 60, 150);
  set(ProcessMetric::Soak, 60, 120);
  set(ProcessMetric::TimeToPeak, std::nullopt, 480);
  set(ProcessMetric::MaxHeatingRate, std::nullopt, 3);
  set(ProcessMetric::MaxCoolingRate, std::nullopt, 6);
  return w;
}

LimitsParse ParseLimits(const std::string& text) {
  // Every metric starts unset. Empty items, such as those left by a trailing comma, are skipped.
  WindowLimits limits{};
  std::istringstream items(text);
  for (std::string item; std::getline(items, item, ',');) {
    if (Trimmed(item).empty()) continue;
    if (std::string error = CheckItem(item, limits); !error.empty()) return {std::nullopt, error};
  }
  return {limits, {}};
}

std::string FormatNumber(double value) {
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  // The shortest text that reads back to the same double, always with a point: 2.5, 480.
  return error == std::errc() ? std::string(buffer, end) : std::string();
}

std::string FormatLimits(const WindowLimits& limits) {
  std::string text;
  for (int m = 0; m < ProcessMetricCount; ++m) {
    const MetricLimits& l = limits[m];
    if (!l.IsSet()) continue;
    if (!text.empty()) text += ',';
    text += std::string(MetricKey(static_cast<ProcessMetric>(m))) + '=';
    if (l.min) text += FormatNumber(*l.min);
    text += "..";
    if (l.max) text += FormatNumber(*l.max);
  }
  return text;
}
