/*
 * Judges a cycle against its profile. AnalyseCycle computes the metrics and takes the profile in
 * force. When both exist, CheckConformance builds the checks for that profile's kind on the judged
 * channel, each through JudgeCheck, and OverallVerdict folds them into one verdict. AddCheck
 * appends a check measured elsewhere and updates that verdict.
 */
#include "quality/analysis/conformance.h"

#include <algorithm>

// Values come rounded from the metrics; limits are rounded the same way, so the comparison is the
// one a reader of the record would make.
Check JudgeCheck(CheckKind kind, std::optional<double> value, double limit, bool atLeast, bool running) {
  const bool seconds = kind == CheckKind::TimeAboveMelting || kind == CheckKind::Soak || kind == CheckKind::DryingTime;
  // Hold-time limits are rounded as seconds and all others to hundredths before the comparison, so
  // the value and the limit carry the same precision.
  Check c{kind, value, seconds ? RoundSeconds(limit) : RoundHundredths(limit), atLeast, Verdict::Unknown};
  // While running, a heating rate of 2.5 against ≤ 3 passes now but could still be exceeded, so it
  // becomes Pending, while 3.2 stays Fail. A peak of 200 against ≥ 217 becomes Pending, while 220
  // stays Pass. A missing value while running is also Pending.
  if (value) {
    const bool ok = atLeast ? *value >= c.limit : *value <= c.limit;
    c.verdict = ok ? Verdict::Pass : Verdict::Fail;
  }
  // A minimum reached stays reached and a maximum exceeded stays exceeded; the rest may change.
  if (running && c.verdict != (atLeast ? Verdict::Pass : Verdict::Fail)) c.verdict = Verdict::Pending;
  return c;
}

namespace {
// The heating limit of an accelerated profile: its fastest own rate (°C/min) plus the tolerance;
// the general limit when the profile gives no rate.
double AcceleratedHeatingLimit(const ThermalProfile& p, const ConformanceSettings& s) {
  // Rates come in °C/min: Vн 60, Va 90 and Vп 120 give 120/60 + 0.5 = 2.5 °C/s with the default
  // tolerance, and all zero falls back to maxHeatingRate.
  const int fastest = std::max({p.initialRate, p.activationRate, p.meltingRate});
  return fastest > 0 ? fastest / 60.0 + s.profileRateTolerance : s.maxHeatingRate;
}
}  // namespace

std::vector<Check> CheckConformance(const ThermalProfile& profile, const CycleMetrics& metrics,
                                    const ConformanceSettings& s, bool running) {
  const auto Judge = [running](CheckKind kind, std::optional<double> value, double limit, bool atLeast) {
    return JudgeCheck(kind, value, limit, atLeast, running);
  };
  // The channel is clamped, so an out-of-range setting reads a real channel rather than past the
  // array.
  const ChannelMetrics& m = metrics.channels[std::clamp(s.channel, 0, ChannelCount - 1)];
  const double peak = m.peak;
  std::vector<Check> checks;
  switch (profile.kind) {
    case ProfileKind::Standard:
      checks.push_back(Judge(CheckKind::PeakReached, peak, profile.meltingTemp - s.temperatureTolerance, true));
      checks.push_back(Judge(CheckKind::TimeAboveMelting, m.secondsAboveMelting, profile.meltingTime - s.timeTolerance, true));
      checks.push_back(Judge(CheckKind::Soak, m.soakSeconds, profile.activationTime - s.timeTolerance, true));
      checks.push_back(Judge(CheckKind::HeatingRate, m.maxHeatingRate, s.maxHeatingRate, false));
      checks.push_back(Judge(CheckKind::CoolingRate, m.maxCoolingRate, s.maxCoolingRate, false));
      break;
    case ProfileKind::Accelerated:
      checks.push_back(Judge(CheckKind::PeakReached, peak, profile.meltingTemp - s.temperatureTolerance, true));
      checks.push_back(Judge(CheckKind::HeatingRate, m.maxHeatingRate, AcceleratedHeatingLimit(profile, s), false));
      checks.push_back(Judge(CheckKind::CoolingRate, m.maxCoolingRate, s.maxCoolingRate, false));
      break;
    case ProfileKind::Drying:
      checks.push_back(Judge(CheckKind::PeakReached, peak, profile.dryingTemp - s.temperatureTolerance, true));
      checks.push_back(Judge(CheckKind::PeakNotOver, peak, profile.dryingTemp + s.dryingOverheat, false));
      checks.push_back(Judge(CheckKind::DryingTime, m.secondsAtDrying, profile.dryingTime - s.timeTolerance, true));
      break;
    // An unknown profile gives no checks, which OverallVerdict turns into Unknown.
    case ProfileKind::Unknown:
      break;
  }
  return checks;
}

Verdict OverallVerdict(const std::vector<Check>& checks) {
  if (checks.empty()) return Verdict::Unknown;
  bool pending = false, unknown = false;
  for (const Check& c : checks) {
    // A Fail anywhere wins at once; Pending outranks Unknown, so a running cycle with an
    // unmeasured check reads Pending.
    if (c.verdict == Verdict::Fail) return Verdict::Fail;
    pending = pending || c.verdict == Verdict::Pending;
    unknown = unknown || c.verdict == Verdict::Unknown;
  }
  if (pending) return Verdict::Pending;
  return unknown ? Verdict::Unknown : Verdict::Pass;
}

CycleAnalysis AnalyseCycle(const CycleData& cycle, const AnalysisSettings& settings) {
  CycleAnalysis a;
  a.channel = std::clamp(settings.conformance.channel, 0, ChannelCount - 1);
  a.metrics = ComputeMetrics(cycle, settings.metrics);
  a.profile = cycle.ProfileInForce();
  // Checks need both metrics and a profile; otherwise they stay empty and the verdict is Unknown.
  if (a.metrics && a.profile) a.checks = CheckConformance(*a.profile, *a.metrics, settings.conformance, cycle.running);
  a.verdict = OverallVerdict(a.checks);
  return a;
}

void AddCheck(CycleAnalysis& analysis, const Check& check) {
  analysis.checks.push_back(check);
  if (analysis.profile) analysis.verdict = OverallVerdict(analysis.checks);
  else if (check.verdict == Verdict::Fail) analysis.verdict = Verdict::Fail;
}
