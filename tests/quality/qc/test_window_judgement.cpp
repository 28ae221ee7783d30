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
      // A figure the cycle cannot show (too short for a rate) is out of the window by more than any
      // number: no PWI, that figure named worst, whatever the others give.
      {"cannot be shown", StubCycle(), Window("max_heating_rate=..3,peak=..62"), std::nullopt, M::MaxHeatingRate,
       Verdict::Fail},
      {"nothing shown", StubCycle(), Window("max_heating_rate=..3,ramp_to_peak=..3"), std::nullopt, M::RampToPeak,
       Verdict::Fail},
      {"not shown outweighs a number", StubCycle(), Window("max_heating_rate=..3,peak=..30"), std::nullopt,
       M::MaxHeatingRate, Verdict::Fail},
      {"empty window", CentredCycle(), Window(""), std::nullopt, std::nullopt, Verdict::Unknown},
  };
  for (const PwiCase& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowJudgement j = JudgeWindow(c.window, Measure(c.samples));
    ASSERT_EQ(j.pwi.has_value(), c.pwi.has_value());
    if (j.pwi) { EXPECT_EQ(*j.pwi, RoundHundredths(*c.pwi)); }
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
  EXPECT_EQ(*j.metrics[1].index, 66.67);
  EXPECT_EQ(j.metrics[2].metric, ProcessMetric::DeltaChannels);
  EXPECT_EQ(j.metrics[2].index, 125);  // Tr − Ti = 10 against at most 8
  EXPECT_EQ(j.metrics[2].verdict, Verdict::Fail);
  EXPECT_EQ(j.worst, ProcessMetric::DeltaChannels);
}

// Every kind of limit with a value exactly on it, just inside and just outside at the resolution
// the figure is shown (0.01 °C and °C/s, 0.001 s), and values whose binary noise reads as the limit.
TEST(WindowJudgement, AValueIsJudgedAsItIsShown) {
  using M = ProcessMetric;
  struct Case {
    M metric;
    const char* limits;
    double value;
    double shown;
    double index;
    Verdict verdict;
  };
  const Case cases[] = {
      // two-sided temperature: 235..250, centre 242.5, half-width 7.5
      {M::Peak, "peak=235..250", 250, 250, 100, Verdict::Pass},
      {M::Peak, "peak=235..250", 250.004, 250, 100, Verdict::Pass},
      {M::Peak, "peak=235..250", 249.99, 249.99, 99.87, Verdict::Pass},
      {M::Peak, "peak=235..250", 250.01, 250.01, 100.13, Verdict::Fail},
      {M::Peak, "peak=235..250", 235, 235, 100, Verdict::Pass},
      {M::Peak, "peak=235..250", 234.996, 235, 100, Verdict::Pass},
      {M::Peak, "peak=235..250", 234.99, 234.99, 100.13, Verdict::Fail},
      // upper-only rate: 3.0000000000000004 is 3 °C/s in binary noise
      {M::MaxHeatingRate, "max_heating_rate=..3", 3.0000000000000004, 3, 100, Verdict::Pass},
      {M::MaxHeatingRate, "max_heating_rate=..3", 3.004, 3, 100, Verdict::Pass},
      {M::MaxHeatingRate, "max_heating_rate=..3", 2.99, 2.99, 99.67, Verdict::Pass},
      {M::MaxHeatingRate, "max_heating_rate=..3", 3.01, 3.01, 100.33, Verdict::Fail},
      // upper-only time
      {M::TimeToPeak, "time_to_peak=..480", 480.0004, 480, 100, Verdict::Pass},
      {M::TimeToPeak, "time_to_peak=..480", 479.999, 479.999, 100, Verdict::Pass},
      {M::TimeToPeak, "time_to_peak=..480", 480.001, 480.001, 100, Verdict::Fail},
      // lower-only time: the index of 60 / 59.999 reads 100.00 % and still fails, decided on the limit
      {M::Tal, "tal=60..", 59.99967, 60, 100, Verdict::Pass},
      {M::Tal, "tal=60..", 60.001, 60.001, 100, Verdict::Pass},
      {M::Tal, "tal=60..", 59.999, 59.999, 100, Verdict::Fail},
      {M::Tal, "tal=60..", 30, 30, 200, Verdict::Fail},
      // lower-only temperature and rate
      {M::Peak, "peak=235..", 234.996, 235, 100, Verdict::Pass},
      {M::Peak, "peak=235..", 234.99, 234.99, 100, Verdict::Fail},
      {M::RampToPeak, "ramp_to_peak=0.5..", 0.49, 0.49, 102.04, Verdict::Fail},
      {M::RampToPeak, "ramp_to_peak=0.5..", 0.4999, 0.5, 100, Verdict::Pass},
      // two-sided time: 60..150, centre 105, half-width 45
      {M::Tal, "tal=60..150", 59.99967, 60, 100, Verdict::Pass},
      {M::Tal, "tal=60..150", 150.0004, 150, 100, Verdict::Pass},
      {M::Tal, "tal=60..150", 150.001, 150.001, 100, Verdict::Fail},
      {M::Tal, "tal=60..150", 149.9, 149.9, 99.78, Verdict::Pass},
      {M::Tal, "tal=60..150", 59.9, 59.9, 100.22, Verdict::Fail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.limits) + " with " + FormatNumber(c.value));
    ProcessMetrics metrics;
    metrics[static_cast<int>(c.metric)] = c.value;
    const WindowJudgement window = JudgeWindow(Window(c.limits), metrics);
    ASSERT_EQ(window.metrics.size(), 1u);
    const MetricJudgement& j = window.metrics[0];
    EXPECT_EQ(j, JudgeMetric(c.metric, c.value, Window(c.limits).limits[static_cast<int>(c.metric)]));
    EXPECT_EQ(j.value, c.shown);
    EXPECT_EQ(j.index, c.index);
    EXPECT_EQ(j.verdict, c.verdict);
    EXPECT_EQ(window.pwi, c.index);
    EXPECT_EQ(window.verdict, c.verdict);
  }
}

// While the cycle runs nothing fails that can still be met: only a growing figure past its maximum
// fails at once, a minimum-only one passes once reached, the rest (and the PWI) wait for the end.
TEST(WindowJudgement, WhileTheCycleRunsOnlyWhatCanNoLongerBeMetFails) {
  using M = ProcessMetric;
  struct Case {
    M metric;
    const char* limits;
    std::optional<double> value;
    Verdict verdict;
  };
  const Case cases[] = {
      {M::Peak, "peak=235..250", 250.01, Verdict::Fail},      {M::Peak, "peak=235..250", 250, Verdict::Pending},
      {M::Peak, "peak=235..250", 60, Verdict::Pending},       {M::Tal, "tal=60..", 60, Verdict::Pass},
      {M::Tal, "tal=60..", 0, Verdict::Pending},              {M::Tal, "tal=60..", std::nullopt, Verdict::Pending},
      {M::Tal, "tal=60..150", 100, Verdict::Pending},         {M::MaxHeatingRate, "max_heating_rate=..3", 3.01, Verdict::Fail},
      {M::MaxHeatingRate, "max_heating_rate=..3", 3, Verdict::Pending},
      {M::MaxHeatingRate, "max_heating_rate=..3", std::nullopt, Verdict::Pending},
      // the ramp and the time near the peak may still fall as the curve goes on
      {M::RampToPeak, "ramp_to_peak=..3", 5, Verdict::Pending},
      {M::TimeNearPeak, "time_near_peak=..20", 30, Verdict::Pending},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.limits) + " with " + (c.value ? FormatNumber(*c.value) : "none"));
    ProcessMetrics metrics;
    metrics[static_cast<int>(c.metric)] = c.value;
    const WindowJudgement j = JudgeWindow(Window(c.limits), metrics, true);
    EXPECT_TRUE(j.running);
    EXPECT_EQ(j.metrics.at(0).verdict, c.verdict);
    EXPECT_EQ(j.verdict, c.verdict == Verdict::Fail ? Verdict::Fail : Verdict::Pending);
    EXPECT_EQ(j.pwi, std::nullopt);
  }
  // The first few seconds of a cycle against SAC305: everything pending, nothing red.
  const WindowJudgement start = JudgeWindow(Sac305Window(), Measure(StubCycle()), true);
  EXPECT_EQ(start.verdict, Verdict::Pending);
  EXPECT_EQ(start.worst, std::nullopt);
  // The same cycle once it has ended: its figures are final.
  EXPECT_EQ(JudgeWindow(Sac305Window(), Measure(StubCycle())).verdict, Verdict::Fail);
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
