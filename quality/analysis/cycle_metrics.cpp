#include "quality/analysis/cycle_metrics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double Infinity = std::numeric_limits<double>::infinity();

// The part of the segment from (t0, v0) to (t1, v1) whose linear value lies in [low, high], in seconds.
double SegmentWithin(double t0, double v0, double t1, double v1, double low, double high) {
  const double dt = t1 - t0;
  if (dt <= 0) return 0;
  if (v0 == v1) return (v0 >= low && v0 <= high) ? dt : 0;
  // Fractions of the segment at which the value meets each bound, ordered along the segment.
  const double a = (low - v0) / (v1 - v0);
  const double b = (high - v0) / (v1 - v0);
  const double from = std::max(0.0, std::min(a, b));
  const double to = std::min(1.0, std::max(a, b));
  return to > from ? (to - from) * dt : 0;
}

std::array<double, ProfileStageCount> StageSeconds(const std::vector<StageChange>& changes, std::int64_t endMs) {
  std::array<std::int64_t, ProfileStageCount> ms{};
  for (std::size_t k = 0; k < changes.size(); ++k) {
    const std::int64_t until = k + 1 < changes.size() ? changes[k + 1].ms : endMs;
    const int stage = changes[k].stage;
    if (stage >= 0 && stage < ProfileStageCount) ms[stage] += std::max<std::int64_t>(0, until - changes[k].ms);
  }
  std::array<double, ProfileStageCount> seconds{};
  for (int s = 0; s < ProfileStageCount; ++s) seconds[s] = RoundSeconds(MsToSeconds(ms[s]));
  return seconds;
}

// The least-squares fit of one channel over a window that slides forward: running sums of the
// times (whole milliseconds from the window's first sample) and of the whole-degree values. The sums
// are integers kept modulo 2^128, so adding or dropping a sample and moving the origin are exact
// and cost the same whatever the window holds; the slope is rounded once, at the end.
class SlidingFit {
 public:
  explicit SlidingFit(std::int64_t originMs) : origin_(originMs) {}

  void Add(const CycleSample& s, int channel) { Account(s, channel, 1); }
  void Drop(const CycleSample& s, int channel) { Account(s, channel, -1); }

  // Times are taken from `ms` on: every t becomes t - d.
  void MoveOriginTo(std::int64_t ms) {
    const Sum d = Since(ms);
    tt_ += d * d * n_ - 2 * d * t_;
    tv_ -= d * v_;
    t_ -= d * n_;
    origin_ = ms;
  }

  // °C/s; 0 when all the window's times are equal.
  double SlopePerSecond() const {
    const auto num = static_cast<__int128>(n_ * tv_ - t_ * v_);
    const auto den = static_cast<__int128>(n_ * tt_ - t_ * t_);
    if (den <= 0) return 0;
    return static_cast<double>(static_cast<long double>(num) * 1000 / static_cast<long double>(den));
  }

 private:
  using Sum = unsigned __int128;  // wraps instead of overflowing; exact whenever the results fit

  Sum Since(std::int64_t ms) const { return static_cast<Sum>(static_cast<__int128>(ms) - origin_); }

  void Account(const CycleSample& s, int channel, int sign) {
    const Sum t = Since(s.ms), v = static_cast<Sum>(static_cast<__int128>(s.temps[channel]));
    const Sum k = static_cast<Sum>(static_cast<__int128>(sign));
    n_ += k;
    t_ += k * t;
    tt_ += k * t * t;
    v_ += k * v;
    tv_ += k * t * v;
  }

  std::int64_t origin_;
  Sum n_ = 0, t_ = 0, tt_ = 0, v_ = 0, tv_ = 0;
};

std::optional<double> RoundedOptional(const std::optional<double>& value, double (*round)(double)) {
  return value ? std::optional<double>(round(*value)) : std::nullopt;
}

ChannelMetrics MeasureChannel(const CycleData& cycle, int channel, const std::optional<ThermalProfile>& profile,
                              const MetricsSettings& settings) {
  const std::vector<CycleSample>& samples = cycle.samples;
  ChannelMetrics m;
  const auto peak = std::max_element(samples.begin(), samples.end(), [channel](const auto& a, const auto& b) {
    return a.temps[channel] < b.temps[channel];
  });  // the first of equal maxima
  m.peak = peak->temps[channel];
  m.peakSeconds = RoundSeconds(peak->Seconds());
  if (profile && profile->meltingTemp > 0) m.secondsAboveMelting = SecondsAtOrAbove(samples, channel, profile->meltingTemp);
  if (profile && profile->activationTemp > 0)
    m.soakSeconds = SecondsWithin(samples, channel, profile->activationTemp - settings.activationBand,
                                  profile->activationTemp + settings.activationBand);
  if (profile && profile->kind == ProfileKind::Drying)
    m.secondsAtDrying = SecondsAtOrAbove(samples, channel, profile->dryingTemp - settings.dryingBand);
  m.secondsAboveMelting = RoundedOptional(m.secondsAboveMelting, RoundSeconds);
  m.soakSeconds = RoundedOptional(m.soakSeconds, RoundSeconds);
  m.secondsAtDrying = RoundedOptional(m.secondsAtDrying, RoundSeconds);
  if (const auto rates = MaxRates(samples, channel, SecondsToMs(settings.rateWindowSeconds))) {
    m.maxHeatingRate = RoundHundredths(rates->maxHeating);
    m.maxCoolingRate = RoundHundredths(rates->maxCooling);
  }
  return m;
}
}  // namespace

double RoundHundredths(double value) { return std::round(value * 100) / 100 + 0.0; }  // + 0.0: no "-0"
double RoundSeconds(double seconds) { return std::round(seconds * 1000) / 1000 + 0.0; }

double SecondsWithin(const std::vector<CycleSample>& samples, int channel, double low, double high) {
  double total = 0;
  for (std::size_t i = 1; i < samples.size(); ++i)
    total += SegmentWithin(samples[i - 1].Seconds(), samples[i - 1].temps[channel], samples[i].Seconds(),
                           samples[i].temps[channel], low, high);
  return total;
}

double SecondsAtOrAbove(const std::vector<CycleSample>& samples, int channel, double threshold) {
  return SecondsWithin(samples, channel, threshold, Infinity);
}

std::optional<RateExtremes> MaxRates(const std::vector<CycleSample>& samples, int channel, std::int64_t windowMs) {
  // Window membership is decided on whole milliseconds, so a span of exactly the window is one.
  // The start j moves forward only, and the fit follows both ends: linear in the samples.
  std::optional<RateExtremes> result;
  if (samples.empty()) return result;
  SlidingFit fit(samples[0].ms);
  fit.Add(samples[0], channel);
  std::size_t j = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    const std::int64_t t = samples[i].ms;
    fit.Add(samples[i], channel);
    while (j + 1 < i && t - samples[j + 1].ms >= windowMs) {
      fit.Drop(samples[j], channel);
      fit.MoveOriginTo(samples[++j].ms);
    }
    const std::int64_t span = t - samples[j].ms;
    if (span < windowMs || span <= 0) continue;
    const double rate = fit.SlopePerSecond();
    if (!result) result = RateExtremes{};
    result->maxHeating = std::max(result->maxHeating, rate);
    result->maxCooling = std::max(result->maxCooling, -rate);
  }
  return result;
}

std::vector<FrameGap> FindGaps(const std::vector<CycleSample>& samples, std::int64_t gapMs) {
  std::vector<FrameGap> gaps;
  for (std::size_t i = 1; i < samples.size(); ++i)
    if (samples[i].ms - samples[i - 1].ms > gapMs)
      gaps.push_back({RoundSeconds(samples[i - 1].Seconds()), RoundSeconds(samples[i].Seconds())});
  return gaps;
}

std::optional<CycleMetrics> ComputeMetrics(const CycleData& cycle, const MetricsSettings& settings) {
  if (cycle.samples.empty()) return std::nullopt;
  const std::optional<ThermalProfile> profile = cycle.ProfileInForce();
  CycleMetrics metrics;
  metrics.durationSeconds = RoundSeconds(MsToSeconds(cycle.samples.back().ms - cycle.samples.front().ms));
  for (int c = 0; c < ChannelCount; ++c) metrics.channels[c] = MeasureChannel(cycle, c, profile, settings);
  metrics.gaps = FindGaps(cycle.samples, SecondsToMs(settings.gapSeconds));
  if (!cycle.stageChanges.empty()) metrics.stageSeconds = StageSeconds(cycle.stageChanges, cycle.samples.back().ms);
  return metrics;
}
