/*
 * Learns from one recorded cycle how the controller really drove Tr against its settings: ramp
 * rates, extra hold time, overshoot, cooling constant and end point. Several cycles' rules are
 * combined by median, and `SetpointProgram` rebuilds from them a piecewise curve for any settings.
 * The curve is made of linear ramps and holds followed by one exponential cooling segment, and
 * `At` samples it at any second.
 */
#include "quality/advisor/setpoint_program.h"

#include <algorithm>
#include <cmath>

namespace {

// Slopes at or below this are discarded when learning, and ramp rates are raised to it, so a zero
// rate still ends: 100 °C at 0.05 °C/s takes 2000 s.
constexpr double MinRatePerSec = 0.05;
constexpr int CoolingStage = 4;

struct StageSpan {
  double from = 0, to = 0;  // seconds
  bool seen = false;
};

// A stage spans from its first change to the next change, or to the end of the record. Later
// repeats of the stage and out-of-range indices are skipped. Example: changes at 0 s (stage 0), 90
// s (1) and 150 s (2) give stage 1 the span 90..150.
std::array<StageSpan, ProfileStageCount> StageSpans(const std::vector<StageChange>& stages, double endSec) {
  std::array<StageSpan, ProfileStageCount> spans{};
  for (std::size_t i = 0; i < stages.size(); ++i) {
    const int s = stages[i].stage;
    if (s < 0 || s >= ProfileStageCount || spans[s].seen) continue;
    spans[s] = {MsToSeconds(stages[i].ms), i + 1 < stages.size() ? MsToSeconds(stages[i + 1].ms) : endSec, true};
  }
  return spans;
}

// Least-squares slope of Tr (°C/s) over the samples within [from, to].
std::optional<double> Slope(const std::vector<CycleSample>& samples, double from, double to) {
  double n = 0, st = 0, sy = 0, stt = 0, sty = 0;
  for (const CycleSample& s : samples) {
    const double t = s.Seconds();
    if (t < from || t > to) continue;
    const double y = s.temps[ChannelTr];
    n += 1, st += t, sy += y, stt += t * t, sty += t * y;
  }
  // d is n times the sum of squared deviations of t; it is zero when every sample shares one time.
  const double d = n * stt - st * st;
  if (n < 3 || d <= 0) return std::nullopt;
  return (n * sty - st * sy) / d;
}

double Median(std::vector<double> v, double fallback) {
  if (v.empty()) return fallback;
  std::sort(v.begin(), v.end());
  const std::size_t h = v.size() / 2;
  // An even count averages the two middle values: {3,1,4,2} sorts to 1,2,3,4 and gives 2.5.
  return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
}

int RateOfStage(const ThermalProfile& p, int stage) {
  if (p.kind != ProfileKind::Accelerated) return 0;
  return stage == 0 ? p.initialRate : stage == 1 ? p.activationRate : p.meltingRate;
}

}  // namespace

std::optional<ProgramRules> LearnProgramRules(const ThermalProfile& p, const std::vector<CycleSample>& samples,
                                              const std::vector<StageChange>& stages) {
  // Needs a record of some length, stage changes and a known kind.
  if (samples.size() < 10 || stages.empty() || p.kind == ProfileKind::Unknown) return std::nullopt;
  ProgramRules r;
  const double end = samples.back().Seconds();
  const auto spans = StageSpans(stages, end);
  r.startC = samples.front().temps[ChannelTr];
  // Ramps: stages 0 and 2 of every kind, and stage 1 of the accelerated profile.
  for (int stage = 0; stage < 3; ++stage) {
    const bool ramp = stage != 1 || p.kind == ProfileKind::Accelerated;
    if (!ramp || !spans[stage].seen) continue;
    const auto slope = Slope(samples, spans[stage].from, spans[stage].to);
    if (!slope || *slope <= MinRatePerSec) continue;
    // With a controller rate, the factor is measured over set: 60 °C/min is 1 °C/s, so a measured
    // 0.8 °C/s gives 0.8. Kinds without a rate setting keep the measured rate itself.
    if (const int set = RateOfStage(p, stage); set > 0) r.rateFactor[stage] = *slope / (set / 60.0);
    else r.freeRatePerSec[stage] = *slope;
  }
  // Holds: stage 1 (flux activation, drying) and stage 3 (melting) against their settings.
  const int setHold1 = p.kind == ProfileKind::Drying ? p.dryingTime : p.kind == ProfileKind::Standard ? p.activationTime : 0;
  const int setHold3 = p.kind == ProfileKind::Standard ? p.meltingTime : 0;
  // The extra is how much longer the stage lasted than its setting: ta=60 with stage 1 from 90 to
  // 165 s gives 15 s. The accelerated stage 1 is a ramp, so it is skipped.
  if (p.kind != ProfileKind::Accelerated && spans[1].seen) r.holdExtraSec[0] = spans[1].to - spans[1].from - setHold1;
  if (spans[3].seen) r.holdExtraSec[1] = spans[3].to - spans[3].from - setHold3;
  int peak = 0;
  for (const CycleSample& s : samples) peak = std::max(peak, s.temps[ChannelTr]);
  // Overshoot of the highest Tr over the top set temperature: a peak of 245 with Tп=240 gives 5.
  r.peakOffsetC = peak - (p.kind == ProfileKind::Drying ? p.dryingTemp : p.meltingTemp);
  // Cooling: dT/dt = (ambient − T)/τ, a straight line of the rate against the temperature, fitted
  // on rates taken over 10 s so that whole degrees do not decide them.
  if (spans[CoolingStage].seen) {
    std::vector<const CycleSample*> cool;
    for (const CycleSample& s : samples)
      if (s.Seconds() >= spans[CoolingStage].from) cool.push_back(&s);
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    // For each sample i, j advances to the first sample at least 10 s later; the pair gives the
    // rate y at the mean temperature x.
    for (std::size_t i = 0, j = 0; i < cool.size(); ++i) {
      while (j < cool.size() && cool[j]->Seconds() - cool[i]->Seconds() < 10) ++j;
      if (j >= cool.size()) break;
      const double dt = cool[j]->Seconds() - cool[i]->Seconds();
      const double x = (cool[i]->temps[ChannelTr] + cool[j]->temps[ChannelTr]) / 2.0;
      const double y = (cool[j]->temps[ChannelTr] - cool[i]->temps[ChannelTr]) / dt;
      n += 1, sx += x, sy += y, sxx += x * x, sxy += x * y;
    }
    const double d = n * sxx - sx * sx;
    if (n >= 5 && d > 0) {
      // The fit is rate = a·T + b, which with a<0 is zero at the ambient −b/a, and τ = −1/a.
      // Example: a=−0.02, b=1 gives τ=50 s and ambient 50 °C. It is kept only when that ambient
      // lies below the peak.
      const double a = (n * sxy - sx * sy) / d, b = (sy - a * sx) / n;
      if (a < 0 && -b / a < peak) r.coolingTauSec = -1 / a, r.ambientC = -b / a;
    }
  }
  const double endC = samples.back().temps[ChannelTr];
  // Where the record stopped against To, or against the start temperature for drying.
  r.endOffsetC = endC - (p.kind == ProfileKind::Drying ? r.startC : p.coolingTemp);
  return r;
}

ProgramRules CombineRules(const std::vector<ProgramRules>& rules) {
  ProgramRules c;
  // A cycle whose learning skipped a field still contributes that field's default to the median;
  // with no rules the default is returned.
  const auto median = [&rules](auto get, double fallback) {
    std::vector<double> v;
    for (const ProgramRules& r : rules) v.push_back(get(r));
    return Median(std::move(v), fallback);
  };
  c.startC = median([](const ProgramRules& r) { return r.startC; }, c.startC);
  for (int i = 0; i < 3; ++i) {
    c.freeRatePerSec[i] = median([i](const ProgramRules& r) { return r.freeRatePerSec[i]; }, c.freeRatePerSec[i]);
    c.rateFactor[i] = median([i](const ProgramRules& r) { return r.rateFactor[i]; }, c.rateFactor[i]);
  }
  for (int i = 0; i < 2; ++i)
    c.holdExtraSec[i] = median([i](const ProgramRules& r) { return r.holdExtraSec[i]; }, c.holdExtraSec[i]);
  c.peakOffsetC = median([](const ProgramRules& r) { return r.peakOffsetC; }, c.peakOffsetC);
  c.ambientC = median([](const ProgramRules& r) { return r.ambientC; }, c.ambientC);
  c.coolingTauSec = median([](const ProgramRules& r) { return r.coolingTauSec; }, c.coolingTauSec);
  c.endOffsetC = median([](const ProgramRules& r) { return r.endOffsetC; }, c.endOffsetC);
  return c;
}

SetpointProgram::SetpointProgram(const ThermalProfile& p, const ProgramRules& r)
    : ambient_(r.ambientC), tau_(std::max(r.coolingTauSec, 1.0)) {
  double t = 0, temp = r.startC;
  const auto ramp = [&](double target, double ratePerSec) {
    // A target at or below the current temperature adds no segment and no time, as when Tн is
    // below the start.
    if (temp >= target) return;
    const double d = (target - temp) / std::max(ratePerSec, MinRatePerSec);
    segments_.push_back({t, t + d, temp, target, false});
    t += d, temp = target;
  };
  const auto hold = [&](double seconds) {
    if (seconds <= 0) return;
    segments_.push_back({t, t + seconds, temp, temp, false});
    t += seconds;
  };
  // Converts the controller's °C/min to °C/s and scales it by the learned factor: 120 °C/min with
  // factor 0.8 gives 1.6 °C/s.
  const auto setRate = [&r](int stage, int perMinute) { return perMinute / 60.0 * r.rateFactor[stage]; };
  double endC = 0;
  switch (p.kind) {
    case ProfileKind::Standard:
      ramp(p.activationTemp, r.freeRatePerSec[0]);
      hold(p.activationTime + r.holdExtraSec[0]);
      ramp(p.meltingTemp + r.peakOffsetC, r.freeRatePerSec[2]);
      hold(p.meltingTime + r.holdExtraSec[1]);
      endC = p.coolingTemp + r.endOffsetC;
      break;
    case ProfileKind::Accelerated:
      ramp(p.initialTemp, setRate(0, p.initialRate));
      ramp(p.activationTemp, setRate(1, p.activationRate));
      ramp(p.meltingTemp + r.peakOffsetC, setRate(2, p.meltingRate));
      // The accelerated profile has no hold setting, so only the learned extra dwell at the peak
      // is added.
      hold(r.holdExtraSec[1]);
      endC = p.coolingTemp + r.endOffsetC;
      break;
    case ProfileKind::Drying:
      ramp(p.dryingTemp + r.peakOffsetC, r.freeRatePerSec[0]);
      hold(p.dryingTime + r.holdExtraSec[0]);
      endC = r.startC + r.endOffsetC;
      break;
    case ProfileKind::Unknown: break;
  }
  // Cooling runs until Tr is down at the cycle's end temperature (never below the ambient).
  endC = std::max(endC, ambient_ + 1);
  double cool = 0;
  // This is the time for the exponential to fall from temp to endC. Example: τ=50, ambient 50,
  // from 240 to 100 gives 50·ln(190/50) ≈ 66.8 s. When temp ≤ endC the segment has zero length.
  if (temp > endC) cool = tau_ * std::log((temp - ambient_) / (endC - ambient_));
  segments_.push_back({t, t + cool, temp, endC, true});
  end_ = t + cool;
}

double SetpointProgram::At(double seconds) const {
  // Segments are in time order, and the first one ending at or after the time is used; times
  // before a segment's start count as its start.
  for (const Segment& s : segments_) {
    if (seconds > s.to) continue;
    const double into = std::max(seconds - s.from, 0.0);
    if (s.cooling) return ambient_ + (s.startC - ambient_) * std::exp(-into / tau_);
    // A zero-length segment gives its end temperature.
    return s.to > s.from ? s.startC + (s.endC - s.startC) * into / (s.to - s.from) : s.endC;
  }
  return segments_.empty() ? ambient_ : segments_.back().endC;
}
