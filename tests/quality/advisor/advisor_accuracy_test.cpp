// The advisor against the simulator's ovens and boards, which it does not know: predictions of
// changed settings from one cycle and from four, against the cycles those settings really give.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "quality/advisor/profile_parameters.h"
#include "quality/advisor/profile_search.h"
#include "tests/quality/advisor/simulated_cycles.h"

namespace {

// Measures every metric on the Te channel against the SAC305 window. Each fit and each measurement
// below uses this setup, so predictions and the simulated truth are judged on the same channel.
AdvisorSetup JudgedOnTe() {
  AdvisorSetup s{Sac305Window(), {}};
  s.metrics.channel = ChannelTe;
  return s;
}

// Names the plant "oven/board", for example "convection/thin", and takes the two presets by name.
PlantPhysics Preset(const char* oven, const char* board) {
  return {std::string(oven) + "/" + board, *OvenPreset(oven), *BoardPreset(board)};
}

// Holds the worst absolute error seen so far for each of the three metrics these tests bound. Each
// starts at 0 and only grows through std::max.
struct Error {
  double peak = 0, tal = 0, soak = 0;
};

// The largest errors of the predictions of each parameter moved ±10 °C or ±20 s from base.
Error WorstError(const ProfileAdvisor& advisor, const ThermalProfile& base, const PlantPhysics& plant) {
  Error worst;
  // Every moved setting gets its own seed, counting up from 101. The true cycles are therefore
  // never the ones the advisor was fitted on, which use seeds 1 to 4.
  int seed = 100;
  for (const ProfileParameter& p : ParametersOf(base.kind))
    for (const int dir : {-1, 1}) {
      ThermalProfile s = base;
      // Moves the parameter through its member pointer. A parameter whose unit is "с" moves by 20
      // and any other moves by 10. For a base melting temperature of 240, for example, the two
      // runs use 230 and 250.
      s.*p.field += dir * (p.unit == std::string("с") ? 20 : 10);
      const AdvisorCycle truth = SimulatedCycle(s, plant, ++seed);
      // Measured with the advisor's own metric settings, so the prediction and the truth differ
      // only in how the curve was obtained.
      const ProcessMetrics measured = MeasureProcessMetrics(truth.samples, advisor.Setup().metrics);
      const Prediction predicted = advisor.Predict(s);
      // If the prediction or the measurement lacks a metric, the error counts as 1e9. A missing
      // value then exceeds every bound below instead of being skipped.
      const auto err = [&](ProcessMetric m) {
        const auto& v = predicted.metrics[static_cast<int>(m)].value;
        const auto& t = measured[static_cast<int>(m)];
        return v && t ? std::abs(*v - *t) : 1e9;
      };
      worst.peak = std::max(worst.peak, err(ProcessMetric::Peak));
      worst.tal = std::max(worst.tal, err(ProcessMetric::Tal));
      worst.soak = std::max(worst.soak, err(ProcessMetric::Soak));
      std::printf("  %s%+d: peak %.2f tal %.2f soak %.2f\n", p.name, dir, err(ProcessMetric::Peak), err(ProcessMetric::Tal),
                  err(ProcessMetric::Soak));
    }
  return worst;
}

struct AccuracyCase {
  const char* oven;
  const char* board;
  // Each case has its own melting temperature and time. Without that, the liquidus-based metrics
  // could be missing on that oven and board.
  int meltingTemp, meltingTime;  // a base that reaches the liquidus on this oven and board
};

class AdvisorAccuracy : public ::testing::TestWithParam<AccuracyCase> {};

TEST_P(AdvisorAccuracy, PredictsChangedSettingsFromOneCycleAndBetterFromFour) {
  const PlantPhysics plant = Preset(GetParam().oven, GetParam().board);
  // The base holds Ta 150 for 60 s, uses the case's Tп and tп, and cools to 60. The single-cycle
  // fit and the fourth cycle of the wider fit both run this base with seed 1.
  const ThermalProfile base = StandardSettings(150, 60, GetParam().meltingTemp, GetParam().meltingTime, 60);
  std::string error;
  // Fit fills `error` when it returns nothing. The assertion prints that message and stops the
  // test.
  const auto one = ProfileAdvisor::Fit({SimulatedCycle(base, plant, 1)}, JudgedOnTe(), error);
  ASSERT_TRUE(one) << error;
  std::printf("%s one cycle: rms %.2f air %.1f board %.1f gain %.3f heat %.2f cool %.2f\n", plant.name.c_str(),
              one->FitSummary().curveRmsC, one->FitSummary().model.heatLagSec, one->FitSummary().model.boardLagSec,
              one->FitSummary().model.gain, one->FitSummary().model.maxHeatPerSec, one->FitSummary().model.coolLagSec);
  const Error e1 = WorstError(*one, base, plant);
  std::printf("%s one cycle worst: peak %.2f tal %.2f soak %.2f\n", plant.name.c_str(), e1.peak, e1.tal, e1.soak);
  // Bounds for one cycle: within 3 °C on the peak and 8 s on time above liquidus and soak, across
  // all moved parameters.
  EXPECT_LE(e1.peak, 3);
  EXPECT_LE(e1.tal, 8);
  EXPECT_LE(e1.soak, 8);

  const int tp = GetParam().meltingTemp, th = GetParam().meltingTime;
  // The four cycles spread the settings below, above and across the base: lower Ta and Tп with
  // shorter holds, higher with longer, and a mixed one. The advisor thus sees how the plant
  // answers changes and does not only extrapolate from one run.
  std::vector<AdvisorCycle> four{SimulatedCycle(StandardSettings(140, 40, tp - 5, th - 10, 60), plant, 2),
                                 SimulatedCycle(StandardSettings(160, 80, tp + 5, th + 10, 60), plant, 3),
                                 SimulatedCycle(StandardSettings(150, 80, tp - 5, th + 10, 60), plant, 4),
                                 SimulatedCycle(base, plant, 1)};
  const auto many = ProfileAdvisor::Fit(four, JudgedOnTe(), error);
  ASSERT_TRUE(many) << error;
  const Error e4 = WorstError(*many, base, plant);
  std::printf("%s four cycles worst: peak %.2f tal %.2f soak %.2f\n", plant.name.c_str(), e4.peak, e4.tal, e4.soak);
  // Four cycles must halve every bound of the single-cycle fit.
  EXPECT_LE(e4.peak, 1.5);
  EXPECT_LE(e4.tal, 4);
  EXPECT_LE(e4.soak, 4);
}

// The three plant presets each run the whole test, named by gtest as Presets/AdvisorAccuracy.
INSTANTIATE_TEST_SUITE_P(Presets, AdvisorAccuracy,
                         ::testing::Values(AccuracyCase{"convection", "thin", 240, 30},
                                           AccuracyCase{"benchtop", "thick", 265, 45},
                                           AccuracyCase{"convection", "bga", 270, 50}));

}  // namespace

namespace {

struct FailingCase {
  const char* oven;
  const char* board;
  ThermalProfile settings;
};

class AdvisorSuggestion : public ::testing::TestWithParam<FailingCase> {};

TEST_P(AdvisorSuggestion, SettingsForAFailingCycleMeetTheWindowWhenRun) {
  const PlantPhysics plant = Preset(GetParam().oven, GetParam().board);
  // The failing cycle runs with seed 7 and the suggested settings with seed 8, so the check runs
  // on a cycle the advisor never saw.
  const AdvisorCycle failing = SimulatedCycle(GetParam().settings, plant, 7);
  const WindowJudgement before = JudgeWindow(Sac305Window(), MeasureProcessMetrics(failing.samples, JudgedOnTe().metrics));
  std::string error;
  const auto advisor = ProfileAdvisor::Fit({failing}, JudgedOnTe(), error);
  ASSERT_TRUE(advisor) << error;
  const Suggestion s = SuggestSettings(*advisor);
  const AdvisorCycle after = SimulatedCycle(s.prediction.settings, plant, 8);
  const WindowJudgement judged = JudgeWindow(Sac305Window(), MeasureProcessMetrics(after.samples, JudgedOnTe().metrics));
  std::printf("%s/%s: PWI %.0f -> predicted %.1f, run %.1f; %s (%d changed, %d evaluated)\n", GetParam().oven, GetParam().board,
              before.pwi.value_or(-1), s.prediction.judgement.pwi.value_or(-1), judged.pwi.value_or(-1),
              ParameterText(s.prediction.settings).c_str(), s.changedParameters, s.evaluated);
  // The starting cycle must clearly miss the window, with a PWI above 115. A missing PWI counts as
  // 1000 and so also passes this check.
  EXPECT_GT(before.pwi.value_or(1000), 115);
  EXPECT_TRUE(s.meetsWindow);
  ASSERT_TRUE(judged.pwi);
  // The suggestion must bring the real run's PWI below 80, and the window verdict must be Pass.
  EXPECT_LT(*judged.pwi, 80);
  EXPECT_EQ(judged.verdict, Verdict::Pass);
}

INSTANTIATE_TEST_SUITE_P(Presets, AdvisorSuggestion,
                         ::testing::Values(FailingCase{"convection", "thin", StandardSettings(150, 60, 265, 30, 60)},
                                           FailingCase{"benchtop", "thick", StandardSettings(150, 60, 255, 60, 60)},
                                           FailingCase{"convection", "bga", StandardSettings(150, 60, 265, 50, 60)}));

TEST(AdvisorLimits, AWindowNoSettingsCanMeetNamesTheMetricAndWhy) {
  // No parameter of the standard profile sets the ramp's rate: heating at 0.5 °C/s at most cannot
  // be had on this oven.
  AdvisorSetup setup = JudgedOnTe();
  // Caps the maximum heating rate at 0.5 °C/s, which no standard setting can reach on this oven.
  setup.window.limits[static_cast<int>(ProcessMetric::MaxHeatingRate)].max = 0.5;
  const PlantPhysics plant = Preset("convection", "thin");
  std::string error;
  const auto advisor = ProfileAdvisor::Fit({SimulatedCycle(StandardSettings(150, 60, 245, 40, 60), plant, 3)}, setup, error);
  ASSERT_TRUE(advisor) << error;
  const Suggestion s = SuggestSettings(*advisor);
  EXPECT_FALSE(s.meetsWindow);
  EXPECT_EQ(s.blocking, ProcessMetric::MaxHeatingRate);
  // The reason must name the blocking metric and quote its limit as written in the window text.
  EXPECT_NE(s.reason.find("max_heating_rate"), std::string::npos) << s.reason;
  EXPECT_NE(s.reason.find("не больше 0.5"), std::string::npos) << s.reason;
  // Even when the window cannot be met, each suggested parameter stays within its own min and max.
  for (const ProfileParameter& p : ParametersOf(ProfileKind::Standard)) {
    EXPECT_GE(s.prediction.settings.*p.field, p.min);
    EXPECT_LE(s.prediction.settings.*p.field, p.max);
  }
}

}  // namespace
