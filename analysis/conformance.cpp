/*
 * Turns a cycle's measured metrics into checks against the thermal profile in force. AnalyseCycle
 * computes the metrics and picks the profile with ProfileInForce, and it runs CheckConformance
 * only when both exist. The checks chosen depend on the profile kind. Each check compares one
 * optional value with one limit, as a floor or as a ceiling, with a small slack. OverallVerdict
 * then folds the list into a single verdict.
 */
#include "analysis/conformance.h"

#include <algorithm>

namespace {
// Rates and interpolated times carry rounding; a value this close to its limit meets it.
constexpr double Epsilon = 1e-9;

// A missing value leaves the check Unknown rather than failing it; atLeast makes limit a floor,
// otherwise a ceiling.
Check Judge(CheckKind kind, std::optional<double> value, double limit, bool atLeast) {
  Check c{kind, value, limit, atLeast, Verdict::Unknown};
  if (value) {
    const bool ok = atLeast ? *value >= limit - Epsilon : *value <= limit + Epsilon;
    c.verdict = ok ? Verdict::Pass : Verdict::Fail;
  }
  return c;
}

// The heating limit of an accelerated profile: its fastest own rate (°C/min) plus the tolerance;
// the general limit when the profile gives no rate.
double AcceleratedHeatingLimit(const ThermalProfile& p, const ConformanceSettings& s) {
  // Profile rates are per minute and the metrics per second: a fastest rate of 120 gives 120 / 60
  // = 2 °C/s plus the tolerance. When none of the three rates is above zero, the general heating
  // limit applies.
  const int fastest = std::max({p.initialRate, p.activationRate, p.meltingRate});
  return fastest > 0 ? fastest / 60.0 + s.profileRateTolerance : s.maxHeatingRate;
}
}  // namespace

std::vector<Check> CheckConformance(const ThermalProfile& profile, const CycleMetrics& metrics,
                                    const ConformanceSettings& s) {
  // An out-of-range channel setting is clamped instead of rejected: 5 judges channel 2 (Te), and
  // -1 judges channel 0 (Tr).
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
    // No checks at all, which OverallVerdict reports as Unknown.
    case ProfileKind::Unknown:
      break;
  }
  return checks;
}

// Any Fail decides at once. Otherwise a single Unknown makes the whole Unknown, and only all Pass
// gives Pass. An empty list is Unknown, never Pass.
Verdict OverallVerdict(const std::vector<Check>& checks) {
  if (checks.empty()) return Verdict::Unknown;
  bool unknown = false;
  for (const Check& c : checks) {
    if (c.verdict == Verdict::Fail) return Verdict::Fail;
    unknown = unknown || c.verdict == Verdict::Unknown;
  }
  return unknown ? Verdict::Unknown : Verdict::Pass;
}

CycleAnalysis AnalyseCycle(const CycleData& cycle, const AnalysisSettings& settings) {
  CycleAnalysis a;
  a.channel = std::clamp(settings.conformance.channel, 0, ChannelCount - 1);
  a.metrics = ComputeMetrics(cycle, settings.metrics);
  a.profile = cycle.ProfileInForce();
  // Without samples or without a profile of known kind, checks stays empty, so the verdict is
  // Unknown.
  if (a.metrics && a.profile) a.checks = CheckConformance(*a.profile, *a.metrics, settings.conformance);
  a.verdict = OverallVerdict(a.checks);
  return a;
}
