#pragma once
// The figures a process window puts limits on, measured on the judged channel of one cycle.
// Temperatures in °C, times in s, rates in °C/s; between samples the temperature changes linearly.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "quality/analysis/cycle_data.h"
#include "quality/analysis/cycle_metrics.h"

enum class ProcessMetric : int {
  Peak,            // highest temperature
  Tal,             // time at or above the liquidus
  Soak,            // time within the soak band
  TimeToPeak,      // first sample to the first sample at the peak
  RampToPeak,      // average slope from the last upward crossing of the soak band's top to the peak
  TimeNearPeak,    // time within 5 °C below the peak
  MaxHeatingRate,  // the analysis's rate over its window
  MaxCoolingRate,  // the same, as a positive number
  DeltaChannels,   // largest |judged − second channel| over the samples at or above the liquidus
};
inline constexpr int ProcessMetricCount = 9;
inline constexpr double NearPeakBand = 5;  // °C below the peak counted as "near" it

// The key used in files, limits text and JSON (`peak`, `tal`, ...), and its unit.
const char* MetricKey(ProcessMetric metric);
const char* MetricUnit(ProcessMetric metric);
std::optional<ProcessMetric> MetricFromKey(const std::string& key);
// A figure at the resolution it is shown, recorded and judged: seconds to 0.001 s, temperatures
// and rates to 0.01.
double RoundMetric(ProcessMetric metric, double value);
bool IsSecondsMetric(ProcessMetric metric);

struct ProcessMetricSettings {
  int channel = ChannelTr;               // the judged channel
  std::optional<int> secondChannel;      // for delta_channels; none: that metric is not measured
  double liquidus = 217;                 // °C
  double soakLow = 150, soakHigh = 200;  // °C
  double rateWindowSeconds = MetricsSettings{}.rateWindowSeconds;  // as the analysis takes its rates
};

// One value per metric (rounded as RoundMetric does), nullopt where the cycle cannot show it (no samples, no crossing of the
// soak band's top before the peak, shorter than the rate window, no second channel, never at the
// liquidus for delta_channels).
using ProcessMetrics = std::array<std::optional<double>, ProcessMetricCount>;

ProcessMetrics MeasureProcessMetrics(const std::vector<CycleSample>& samples, const ProcessMetricSettings& settings);
