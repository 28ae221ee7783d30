#include <gtest/gtest.h>

#include "quality/qc/window_judgement.h"
#include "tests/quality/qc/qc_cycles.h"

namespace {

ProcessMetrics Measure(const std::vector<CycleSample>& samples) {
  ProcessMetricSettings s;
  s.secondChannel = ChannelTi;
  return MeasureProcessMetrics(samples, s);
}

ProcessWindow Window(const std::string& limits) {
  const LimitsParse parsed = ParseLimits(limits);
  EXPECT_TRUE(parsed.limits) << limits << ": " << parsed.error;
  return {"w", parsed.limits.value_or(WindowLimits{})};
}

struct PwiCase {
  const char* name;
  std::vector<CycleSample> samples;
  ProcessWindow window;
  std::optional<double> pwi;
  std::optional<ProcessMetric> worst;
  Verdict verdict;
};

TEST(WindowJudgement, PwiOfShapedCycles) {
  using M = ProcessMetric;
  const PwiCase cases[] = {
      // SAC305: peak |240 − 242.5| / 7.5 = 33.3; tal |67.25 − 105| / 45 = 83.9; soak |97.5 − 90| / 30 = 25;
      // time_to_peak 170 / 480 = 35.4; heating 2 / 3, cooling 4 / 6 = 66.7.
      {"inside", CentredCycle(), Sac305Window(), 100 * 37.75 / 45, M::Tal, Verdict::Pass},
      // tal 57.25 is short of 60: |57.25 − 105| / 45 = 106.1.
      {"outside by the time above liquidus", ShortTalCycle(), Sac305Window(), 100 * 47.75 / 45, M::Tal, Verdict::Fail},
      // Peak exactly on 250 and heating exactly on 2: both 100 %, still inside; the first named.
      {"on the edges", EdgeCycle(), Window("peak=235..250,max_heating_rate=..2,max_cooling_rate=..8"), 100, M::Peak,
       Verdict::Pass},
      {"just outside", EdgeCycle(), Window("peak=230..249"), 100 * 10.5 / 9.5, M::Peak, Verdict::Fail},
      // One-sided minimum: 50 / 64.75 inside, 80 / 64.75 outside.
      {"minimum only, inside", EdgeCycle(), Window("tal=50.."), 100 * 50 / 64.75, M::Tal, Verdict::Pass},
      {"minimum only, outside", EdgeCycle(), Window("tal=80..,peak=..300"), 100 * 80 / 64.75, M::Tal, Verdict::Fail},
      // Never at the liquidus against a minimum-only tal: outside by more than any figure.
      {"minimum only on zero", StubCycle(), Window("tal=60..,peak=..300"), std::nullopt, M::Tal, Verdict::Fail},
      // Rates the cycle is too short to show leave the verdict open, the rest still counts.
      {"cannot be shown", StubCycle(), Window("max_heating_rate=..3,peak=..62"), 50, M::Peak, Verdict::Unknown},
      {"nothing shown", StubCycle(), Window("max_heating_rate=..3,ramp_to_peak=..3"), std::nullopt, std::nullopt,
       Verdict::Unknown},
      {"unknown does not hide a failure", StubCycle(), Window("max_heating_rate=..3,peak=..30"), 100 * 31 / 30.0, M::Peak,
       Verdict::Fail},
      {"empty window", CentredCycle(), Window(""), std::nullopt, std::nullopt, Verdict::Unknown},
  };
  for (const PwiCase& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowJudgement j = JudgeWindow(c.window, Measure(c.samples));
    ASSERT_EQ(j.pwi.has_value(), c.pwi.has_value());
    if (j.pwi) { EXPECT_NEAR(*j.pwi, *c.pwi, 1e-9); }
    EXPECT_EQ(j.worst, c.worst);
    EXPECT_EQ(j.verdict, c.verdict);
  }
}

TEST(WindowJudgement, EachMetricCarriesItsValueLimitsIndexAndVerdict) {
  const WindowJudgement j = JudgeWindow(Window("peak=235..250,max_heating_rate=..3,delta_channels=..8"), Measure(CentredCycle()));
  ASSERT_EQ(j.metrics.size(), 3u);  // in the fixed order of the metrics, whatever the text's order
  EXPECT_EQ(j.metrics[0].metric, ProcessMetric::Peak);
  EXPECT_EQ(j.metrics[0].value, 240);
  EXPECT_EQ(j.metrics[0].limits, (MetricLimits{235, 250}));
  EXPECT_EQ(j.metrics[0].verdict, Verdict::Pass);
  EXPECT_EQ(j.metrics[1].metric, ProcessMetric::MaxHeatingRate);
  EXPECT_NEAR(*j.metrics[1].index, 200 / 3.0, 1e-9);
  EXPECT_EQ(j.metrics[2].metric, ProcessMetric::DeltaChannels);
  EXPECT_EQ(j.metrics[2].index, 125);  // Tr − Ti = 10 against at most 8
  EXPECT_EQ(j.metrics[2].verdict, Verdict::Fail);
  EXPECT_EQ(j.worst, ProcessMetric::DeltaChannels);
}

TEST(LimitsText, ReadsOneSidedAndTwoSidedLimitsAndWritesThemBack) {
  const LimitsParse p = ParseLimits(" peak=235..250, tal = 60..150 ,max_heating_rate=..3,soak=60.5..,");
  ASSERT_TRUE(p.limits) << p.error;
  EXPECT_EQ((*p.limits)[int(ProcessMetric::Peak)], (MetricLimits{235, 250}));
  EXPECT_EQ((*p.limits)[int(ProcessMetric::MaxHeatingRate)], (MetricLimits{std::nullopt, 3}));
  EXPECT_EQ((*p.limits)[int(ProcessMetric::Soak)], (MetricLimits{60.5, std::nullopt}));
  EXPECT_FALSE((*p.limits)[int(ProcessMetric::RampToPeak)].IsSet());
  EXPECT_EQ(FormatLimits(*p.limits), "peak=235..250,tal=60..150,soak=60.5..,max_heating_rate=..3");
  EXPECT_EQ(ParseLimits(FormatLimits(Sac305Window().limits)).limits, Sac305Window().limits);
}

TEST(LimitsText, RefusesWhatWouldGiveNoIndex) {
  for (const char* bad : {"peak", "peak=235", "Peak=1..2", "peak=1..2,peak=3..4", "peak=..", "peak=a..3", "peak=1..2x",
                          "peak=250..235", "peak=240..240", "max_heating_rate=..0", "tal=-5..", "peak=nan..3",
                          "peak=inf..", "peak=1e999.."}) {
    const LimitsParse p = ParseLimits(bad);
    EXPECT_FALSE(p.limits) << bad;
    EXPECT_FALSE(p.error.empty()) << bad;
  }
}

}  // namespace
