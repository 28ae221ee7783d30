/*
 * Measures a cycle's process-window figures on one chosen channel and maps each figure to its file
 * key and unit. MeasureProcessMetrics finds the peak once and passes its position to the figures
 * measured relative to it. Time in band and rates come from the shared cycle-metric functions.
 * Every present value is then rounded as RoundMetric does.
 */
#include "quality/qc/process_metrics.h"

#include <algorithm>
#include <cstdlib>

#include "quality/analysis/cycle_metrics.h"

namespace {
struct MetricName {
  const char* key;
  const char* unit;
};
// The entries are indexed by ProcessMetric's value in MetricKey, MetricUnit and MetricFromKey, so
// they must stay in the enum's order.
constexpr std::array<MetricName, ProcessMetricCount> Names{{{"peak", "°C"},
                                                            {"tal", "с"},
                                                            {"soak", "с"},
                                                            {"time_to_peak", "с"},
                                                            {"ramp_to_peak", "°C/с"},
                                                            {"time_near_peak", "с"},
                                                            {"max_heating_rate", "°C/с"},
                                                            {"max_cooling_rate", "°C/с"},
                                                            {"delta_channels", "°C"}}};

// The slope from the moment the curve last rose through `top` before the peak, to the peak. A
// curve that starts exactly on `top` rises from there at its first sample.
std::optional<double> RampToPeak(const std::vector<CycleSample>& samples, int channel, std::size_t peak, double top) {
  const double peakTemp = samples[peak].temps[channel];
  if (peakTemp <= top) return std::nullopt;
  std::optional<double> crossing;
  // Walking back from the peak finds the last upward crossing before it. If the curve dips below
  // top and rises again, the later rise is taken.
  for (std::size_t i = peak; i > 0 && !crossing; --i) {
    const double v0 = samples[i - 1].temps[channel], v1 = samples[i].temps[channel];
    if (v0 < top && v1 >= top) {
      const double t0 = samples[i - 1].Seconds(), t1 = samples[i].Seconds();
      // Linear interpolation: 190 °C at 10 s and 210 °C at 12 s with top 200 give a crossing at 11
      // s.
      crossing = t0 + (top - v0) / (v1 - v0) * (t1 - t0);
    }
  }
  // This is reached only when no sample pair rose through top. A curve that starts above top
  // yields nothing, unless its first sample equals top exactly.
  if (!crossing && samples.front().temps[channel] == top) crossing = samples.front().Seconds();
  if (!crossing) return std::nullopt;
  const double span = samples[peak].Seconds() - *crossing;
  // A zero span, with the peak at the crossing's time, gives no slope rather than dividing by
  // zero.
  return span > 0 ? std::optional((peakTemp - top) / span) : std::nullopt;
}

std::optional<double> DeltaChannels(const std::vector<CycleSample>& samples, const ProcessMetricSettings& s) {
  if (!s.secondChannel) return std::nullopt;
  std::optional<double> largest;
  // Only samples at or above the liquidus on the judged channel count; if there are none, the
  // result stays absent.
  for (const CycleSample& sample : samples)
    if (sample.temps[s.channel] >= s.liquidus)
      largest = std::max(largest.value_or(0),
                         std::abs(double(sample.temps[s.channel]) - double(sample.temps[*s.secondChannel])));
  return largest;
}
}  // namespace

const char* MetricKey(ProcessMetric metric) { return Names[static_cast<int>(metric)].key; }
const char* MetricUnit(ProcessMetric metric) { return Names[static_cast<int>(metric)].unit; }

std::optional<ProcessMetric> MetricFromKey(const std::string& key) {
  for (int m = 0; m < ProcessMetricCount; ++m)
    if (key == Names[m].key) return static_cast<ProcessMetric>(m);
  return std::nullopt;
}

bool IsSecondsMetric(ProcessMetric metric) {
  return metric == ProcessMetric::Tal || metric == ProcessMetric::Soak || metric == ProcessMetric::TimeToPeak ||
         metric == ProcessMetric::TimeNearPeak;
}

double RoundMetric(ProcessMetric metric, double value) {
  return IsSecondsMetric(metric) ? RoundSeconds(value) : RoundHundredths(value);
}

ProcessMetrics MeasureProcessMetrics(const std::vector<CycleSample>& samples, const ProcessMetricSettings& s) {
  ProcessMetrics m;
  if (samples.empty()) return m;
  const int c = s.channel;
  // max_element keeps the first of equal maxima, so TimeToPeak ends at the first sample at the
  // peak temperature.
  const auto peak = std::max_element(samples.begin(), samples.end(),
                                     [c](const auto& a, const auto& b) { return a.temps[c] < b.temps[c]; });
  const double peakTemp = peak->temps[c];
  auto at = [&m](ProcessMetric metric) -> std::optional<double>& { return m[static_cast<int>(metric)]; };
  at(ProcessMetric::Peak) = peakTemp;
  at(ProcessMetric::Tal) = SecondsAtOrAbove(samples, c, s.liquidus);
  at(ProcessMetric::Soak) = SecondsWithin(samples, c, s.soakLow, s.soakHigh);
  // Counted from the first sample's time, not from zero.
  at(ProcessMetric::TimeToPeak) = MsToSeconds(peak->ms - samples.front().ms);
  // The ramp starts at the soak band's top, soakHigh.
  at(ProcessMetric::RampToPeak) = RampToPeak(samples, c, static_cast<std::size_t>(peak - samples.begin()), s.soakHigh);
  // The band is [peak − 5, peak]: a peak of 245 counts the time between 240 and 245 °C.
  at(ProcessMetric::TimeNearPeak) = SecondsWithin(samples, c, peakTemp - NearPeakBand, peakTemp);
  // MaxRates may give nothing, as for a cycle shorter than the rate window; both rates then stay
  // absent.
  if (const auto rates = MaxRates(samples, c, SecondsToMs(s.rateWindowSeconds))) {
    at(ProcessMetric::MaxHeatingRate) = rates->maxHeating;
    at(ProcessMetric::MaxCoolingRate) = rates->maxCooling;
  }
  at(ProcessMetric::DeltaChannels) = DeltaChannels(samples, s);
  // Rounding comes last, so every calculation above works on unrounded values.
  for (int k = 0; k < ProcessMetricCount; ++k)
    if (m[k]) m[k] = RoundMetric(static_cast<ProcessMetric>(k), *m[k]);
  return m;
}
