// The rate definition against thermocouple noise: with fixed seeds, clean ramps with added jitter,
// sampled as the controller sends them, must get their true verdict against a 3 °C/s limit in at
// least 99 runs of 100 with the default window. A 4 s window is shown not to.
#include <gtest/gtest.h>

#include <random>

#include "quality/analysis/conformance.h"

namespace {

struct NoiseCase {
  double rate;       // °C/s of the clean ramp
  double jitter;     // ± °C, uniform
  bool irregular;    // frames 0.3 .. 3 s apart instead of 1 s
};

// 60 s at 25 °C, a ramp to 240 °C, 30 s there; whole °C as the controller sends them.
std::vector<CycleSample> NoisyRamp(const NoiseCase& c, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> jitter(-c.jitter, c.jitter);
  std::uniform_int_distribution<int> spacing(300, 3000);
  const double rampEnd = 60 + (240 - 25) / c.rate;
  std::vector<CycleSample> samples;
  for (std::int64_t ms = 0; ms <= SecondsToMs(rampEnd + 30); ms += c.irregular ? spacing(random) : 1000) {
    const double t = MsToSeconds(ms);
    const double clean = t < 60 ? 25 : t < rampEnd ? 25 + c.rate * (t - 60) : 240;
    const int measured = static_cast<int>(std::lround(clean + (c.jitter > 0 ? jitter(random) : 0)));
    samples.push_back({ms, {measured, measured, measured}});
  }
  return samples;
}

int RightVerdicts(const NoiseCase& c, double windowSeconds) {
  AnalysisSettings settings;
  settings.metrics.rateWindowSeconds = windowSeconds;
  ThermalProfile profile;
  profile.kind = ProfileKind::Accelerated;  // judged on peak, heating and cooling only
  profile.meltingTemp = 217;
  int right = 0;
  for (unsigned seed = 1; seed <= 100; ++seed) {
    CycleData cycle;
    cycle.samples = NoisyRamp(c, seed);
    cycle.profileAtStart = profile;
    const CycleAnalysis a = AnalyseCycle(cycle, settings);
    const bool passed = a.checks.at(1).verdict == Verdict::Pass;  // the heating check
    right += passed == (c.rate <= settings.conformance.maxHeatingRate);
  }
  return right;
}

const NoiseCase Cases[] = {
    {2.2, 0, false}, {2.2, 1, false}, {2.2, 2, false}, {2.6, 1, false}, {2.6, 2, false},
    {3.4, 0, false}, {3.4, 2, false}, {4.0, 2, false}, {2.2, 2, true},  {2.6, 2, true},
    {3.4, 2, true},  {4.0, 2, true},
};

TEST(RateNoise, DefaultWindowGivesTheTrueVerdictAtLeast99TimesIn100) {
  const double window = MetricsSettings{}.rateWindowSeconds;
  for (const NoiseCase& c : Cases)
    EXPECT_GE(RightVerdicts(c, window), 99)
        << c.rate << " °C/s ± " << c.jitter << (c.irregular ? " irregular" : "") << ", window " << window << " s";
}

TEST(RateNoise, AFourSecondWindowIsDecidedByTheNoise) {
  EXPECT_LT(RightVerdicts({2.2, 2, false}, 4), 90);
  EXPECT_EQ(RightVerdicts({2.2, 0, false}, 4), 100);
}

}  // namespace
