#pragma once
// A process window: a name and, for some of the metrics, a lower and an upper limit, either of
// which may be absent. Written as text in one syntax everywhere (command line and window files):
// `key=min..max` items separated by commas, e.g. `peak=235..250,tal=60..150,max_heating_rate=..3`.
#include <array>
#include <optional>
#include <string>

#include "quality/qc/process_metrics.h"

struct MetricLimits {
  std::optional<double> min, max;
  bool IsSet() const { return min || max; }
  friend bool operator==(const MetricLimits&, const MetricLimits&) = default;
};

using WindowLimits = std::array<MetricLimits, ProcessMetricCount>;

struct ProcessWindow {
  std::string name;
  WindowLimits limits{};
  friend bool operator==(const ProcessWindow&, const ProcessWindow&) = default;
};

inline constexpr const char* BuiltInWindowName = "SAC305 (J-STD-020)";
// The read-only starting point: soak 150–200 °C for 60–120 s, 60–150 s above 217 °C, peak
// 235–250 °C, heating at most 3 °C/s, cooling at most 6 °C/s, at most 480 s to the peak.
ProcessWindow Sac305Window();

struct LimitsParse {
  std::optional<WindowLimits> limits;
  std::string error;  // when limits is nullopt: what is wrong, naming the item
};
// Rejects unknown or repeated keys, items without "..", numbers that are not finite, items
// without any limit, min ≥ max, and a one-sided limit ≤ 0 (its index is a ratio to it).
LimitsParse ParseLimits(const std::string& text);
// The text ParseLimits reads back into the same limits (metrics in their fixed order).
std::string FormatLimits(const WindowLimits& limits);
// A limit or value as written in text: the shortest decimal that reads back exactly.
std::string FormatNumber(double value);
