/*
 * Derives a cycle's metrics from its samples. Per channel it measures the peak, the time above
 * melting, the soak time in a band around activation, the time near the drying temperature and the
 * fastest heating and cooling rates; it also finds frame gaps and the time spent in each stage.
 * Temperature is taken as linear between consecutive samples, so durations are interpolated rather
 * than counted in rows. ComputeMetrics is the entry point, and its early return on an empty cycle
 * guards MeasureChannel's dereference of the peak.
 */
#include "analysis/cycle_metrics.h"

#include <algorithm>
#include <limits>

namespace {
constexpr double Infinity = std::numeric_limits<double>::infinity();

// The part of the segment from (t0, v0) to (t1, v1) whose linear value lies in [low, high], in seconds.
double SegmentWithin(double t0, double v0, double t1, double v1, double low, double high) {
  const double dt = t1 - t0;
  // Equal or backward times contribute nothing.
  if (dt <= 0) return 0;
  if (v0 == v1) return (v0 >= low && v0 <= high) ? dt : 0;
  // Fractions of the segment at which the value meets each bound, ordered along the segment.
  const double a = (low - v0) / (v1 - v0);
  const double b = (high - v0) / (v1 - v0);
  const double from = std::max(0.0, std::min(a, b));
  const double to = std::min(1.0, std::max(a, b));
  return to > from ? (to - from) * dt : 0;
}

std::array<double, ProfileStageCount> StageSeconds(const std::vector<StageChange>& changes, double endSeconds) {
  std::array<double, ProfileStageCount> seconds{};
  for (std::size_t k = 0; k < changes.size(); ++k) {
    // Each stage lasts until the next change, and the last one until the final sample. Stages
    // outside 0..5 are dropped, a stage that recurs adds up, and negative spans count as zero.
    const double until = k + 1 < changes.size() ? changes[k + 1].seconds : endSeconds;
    const int stage = changes[k].stage;
    if (stage >= 0 && stage < ProfileStageCount) seconds[stage] += std::max(0.0, until - changes[k].seconds);
  }
  return seconds;
}

ChannelMetrics MeasureChannel(const CycleData& cycle, int channel, const std::optional<ThermalProfile>& profile,
                              const MetricsSettings& settings) {
  const std::vector<CycleSample>& samples = cycle.samples;
  ChannelMetrics m;
  const auto peak = std::max_element(samples.begin(), samples.end(), [channel](const auto& a, const auto& b) {
    return a.temps[channel] < b.temps[channel];
  });  // the first of equal maxima
  // Never empty here: ComputeMetrics returns before measuring a cycle without samples.
  m.peak = peak->temps[channel];
  m.peakSeconds = peak->seconds;
  // A profile temperature of 0 or less leaves the metric empty, which CheckConformance then judges
  // Unknown.
  if (profile && profile->meltingTemp > 0) m.secondsAboveMelting = SecondsAtOrAbove(samples, channel, profile->meltingTemp);
  if (profile && profile->activationTemp > 0)
    m.soakSeconds = SecondsWithin(samples, channel, profile->activationTemp - settings.activationBand,
                                  profile->activationTemp + settings.activationBand);
  if (profile && profile->kind == ProfileKind::Drying)
    m.secondsAtDrying = SecondsAtOrAbove(samples, channel, profile->dryingTemp - settings.dryingBand);
  if (const auto rates = MaxRates(samples, channel, settings.rateWindowSeconds)) {
    m.maxHeatingRate = rates->maxHeating;
    m.maxCoolingRate = rates->maxCooling;
  }
  return m;
}
}  // namespace

double SecondsWithin(const std::vector<CycleSample>& samples, int channel, double low, double high) {
  double total = 0;
  for (std::size_t i = 1; i < samples.size(); ++i)
    total += SegmentWithin(samples[i - 1].seconds, samples[i - 1].temps[channel], samples[i].seconds,
                           samples[i].temps[channel], low, high);
  return total;
}

double SecondsAtOrAbove(const std::vector<CycleSample>& samples, int channel, double threshold) {
  // An infinite upper bound turns the band into a threshold; SegmentWithin's fractions then become
  // infinite and are clipped to the segment.
  return SecondsWithin(samples, channel, threshold, Infinity);
}

std::optional<RateExtremes> MaxRates(const std::vector<CycleSample>& samples, int channel, double windowSeconds) {
  // For every sample i, the rate from the latest sample j that lies at least the window before it:
  // a span of real time, whatever the spacing of the rows. Both ends move forward only: O(n).
  std::optional<RateExtremes> result;
  std::size_t j = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    const double t = samples[i].seconds;
    while (j + 1 < i && t - samples[j + 1].seconds >= windowSeconds) ++j;
    const double span = t - samples[j].seconds;
    // Samples less than one window after the first give no rate; if no sample qualifies, the
    // result stays nullopt.
    if (span < windowSeconds || span <= 0) continue;
    // In double: crafted temperatures far apart overflow an int difference.
    const double rate = (static_cast<double>(samples[i].temps[channel]) - samples[j].temps[channel]) / span;
    if (!result) result = RateExtremes{};
    result->maxHeating = std::max(result->maxHeating, rate);
    // Cooling is kept as the largest fall, expressed as a positive number.
    result->maxCooling = std::max(result->maxCooling, -rate);
  }
  return result;
}

std::vector<FrameGap> FindGaps(const std::vector<CycleSample>& samples, double gapSeconds) {
  std::vector<FrameGap> gaps;
  for (std::size_t i = 1; i < samples.size(); ++i)
    if (samples[i].seconds - samples[i - 1].seconds > gapSeconds) gaps.push_back({samples[i - 1].seconds, samples[i].seconds});
  return gaps;
}

std::optional<CycleMetrics> ComputeMetrics(const CycleData& cycle, const MetricsSettings& settings) {
  if (cycle.samples.empty()) return std::nullopt;
  const std::optional<ThermalProfile> profile = cycle.ProfileInForce();
  CycleMetrics metrics;
  metrics.durationSeconds = cycle.samples.back().seconds - cycle.samples.front().seconds;
  for (int c = 0; c < ChannelCount; ++c) metrics.channels[c] = MeasureChannel(cycle, c, profile, settings);
  metrics.gaps = FindGaps(cycle.samples, settings.gapSeconds);
  if (!cycle.stageChanges.empty()) metrics.stageSeconds = StageSeconds(cycle.stageChanges, cycle.samples.back().seconds);
  return metrics;
}
