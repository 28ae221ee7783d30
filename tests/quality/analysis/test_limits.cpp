// Hand-shaped cycles at the exact limits of the analysis: the answers a QC engineer computes by hand.
#include <gtest/gtest.h>

#include "quality/analysis/analysis_text.h"
#include "quality/analysis/conformance.h"
#include "quality/analysis/cycle_collector.h"
#include "quality/analysis/report_times.h"
#include "synthetic_curves.h"

namespace {

using V = Verdict;

std::vector<CycleSample> OneSecondApart(const std::vector<int>& tr) {
  std::vector<CycleSample> samples;
  for (std::size_t k = 0; k < tr.size(); ++k) samples.push_back({static_cast<std::int64_t>(k) * 1000, {tr[k], 20, 20}});
  return samples;
}

const Check& CheckOf(const CycleAnalysis& a, CheckKind kind) {
  for (const Check& c : a.checks)
    if (c.kind == kind) return c;
  throw std::logic_error("no such check");
}

TEST(AtTheLimits, FastestHeatingOfExactlyTheLimitPasses) {
  // Over a 4 s window the fastest heating is exactly 3.0 °C/s (104..116 and 100..112 over 4 s).
  AnalysisSettings settings;
  settings.metrics.rateWindowSeconds = 4;
  const CycleData cycle = CycleOf(OneSecondApart({100, 100, 100, 100, 100, 100, 100, 104, 106, 110, 112, 116, 116}),
                                  StandardProfile(100, 0, 100, 0));
  const CycleAnalysis a = AnalyseCycle(cycle, settings);
  const Check& heating = CheckOf(a, CheckKind::HeatingRate);
  EXPECT_EQ(heating.value, 3.0);
  EXPECT_EQ(heating.limit, 3.0);
  EXPECT_EQ(heating.verdict, V::Pass);
  settings.conformance.maxHeatingRate = 2.99;
  EXPECT_EQ(CheckOf(AnalyseCycle(cycle, settings), CheckKind::HeatingRate).verdict, V::Fail);
}

TEST(AtTheLimits, OnlyAStepLongerThanThePauseIsAGap) {
  struct Case {
    std::int64_t stepMs;
    double pauseSeconds;
    std::size_t gaps;
  } cases[] = {{3000, 3, 0}, {3001, 3, 1}, {2999, 3, 0}, {1500, 1.5, 0}, {1501, 1.5, 1}, {3000, 2.999, 1}};
  for (const Case& c : cases) {
    AnalysisSettings settings;
    settings.metrics.gapSeconds = c.pauseSeconds;
    const CycleData cycle = CycleOf({{0, {20, 20, 20}}, {1000, {20, 20, 20}}, {1000 + c.stepMs, {20, 20, 20}}});
    EXPECT_EQ(AnalyseCycle(cycle, settings).metrics->gaps.size(), c.gaps) << c.stepMs << " ms at " << c.pauseSeconds;
  }
}

TEST(AtTheLimits, HourWrapOrClockStep) {
  const std::int64_t m = 60'000;
  struct Case {
    const char* name;
    std::vector<std::int64_t> wrapped, continuous;
    std::vector<ClockStep> steps;
  } cases[] = {
      {"wrap from 59:59 to 00:00", {59 * m + 58'000, 59 * m + 59'000, 0, 1000}, {59 * m + 58'000, 59 * m + 59'000, 60 * m, 60 * m + 1000}, {}},
      {"wrap after a short silence", {55 * m, 5 * m}, {55 * m, 65 * m}, {}},
      {"two wraps", {59 * m, 1000, 59 * m, 2000}, {59 * m, 60 * m + 1000, 119 * m, 120 * m + 2000}, {}},
      // 30:00 -> 20:00 is the clock set back ten minutes: time goes on by the step before it.
      {"clock set back mid-hour", {29 * m + 59'000, 30 * m, 20 * m, 20 * m + 1000},
       {29 * m + 59'000, 30 * m, 30 * m + 1000, 30 * m + 2000}, {{30 * m + 1000, -10 * m}}},
      {"back from the hour's end to its middle", {59 * m, 30 * m}, {59 * m, 59 * m + 1000}, {{59 * m + 1000, -29 * m}}},
      {"times already continuous", {0, 3600'000, 7300'000}, {0, 3600'000, 7300'000}, {}},
  };
  for (const Case& c : cases) {
    const ContinuousTimes t = ContinueReportTimes(c.wrapped);
    EXPECT_EQ(t.ms, c.continuous) << c.name;
    EXPECT_EQ(t.clockSteps, c.steps) << c.name;
  }
}

TEST(AtTheLimits, ProfileOfAnEarlierReadingSessionJudgesNoCycle) {
  CycleCollector collector;
  collector.OnProfile(StandardProfile());
  collector.NewReadingSession();  // reading switched off and on again
  collector.StartCycle();
  for (int k = 0; k <= 20; ++k) collector.AddSample(k * 1000, 20 + k, 20, 20, 1);
  collector.EndCycle();
  const CycleAnalysis a = AnalyseCycle(collector.Data(), {});
  EXPECT_FALSE(a.profile);
  EXPECT_EQ(a.verdict, V::Unknown);
  EXPECT_EQ(OverallVerdictText(a), "Соответствие профилю оценить нельзя: профиль не получен");

  collector.OnProfile(DryingProfile(120, 60));  // received in this session: in force for the next cycle
  collector.StartCycle();
  EXPECT_EQ(collector.Data().profileAtStart, DryingProfile(120, 60));
}

TEST(AtTheLimits, ChecksMidCycleArePendingUntilTheyCanNoLongerBeMet) {
  // The first minute of a standard cycle: 1 °C/s from 20 °C, the peak and holds not reached yet.
  std::vector<Corner> corners{{0, 20}, {60, 80}};
  CycleData cycle = CycleOf(SampleCurve(corners, EvenTimes(60)), StandardProfile());
  cycle.running = true;
  CycleAnalysis a = AnalyseCycle(cycle, {});
  EXPECT_EQ(CheckOf(a, CheckKind::PeakReached).verdict, V::Pending);
  EXPECT_EQ(CheckOf(a, CheckKind::TimeAboveMelting).verdict, V::Pending);
  EXPECT_EQ(CheckOf(a, CheckKind::HeatingRate).verdict, V::Pending);  // within its limit so far
  EXPECT_EQ(a.verdict, V::Pending);
  EXPECT_EQ(VerdictText(V::Pending), "ожидается");

  // A rate beyond its limit fails at once, while the cycle still runs.
  cycle = CycleOf(SampleCurve({{0, 20}, {30, 20}, {50, 120}}, EvenTimes(50)), StandardProfile());
  cycle.running = true;
  a = AnalyseCycle(cycle, {});
  EXPECT_EQ(CheckOf(a, CheckKind::HeatingRate).verdict, V::Fail);
  EXPECT_EQ(a.verdict, V::Fail);

  // A minimum once reached passes mid-cycle; at the end, what was not reached fails.
  cycle = CycleOf(SampleCurve({{0, 20}, {110, 240}}, EvenTimes(110)), StandardProfile());
  cycle.running = true;
  a = AnalyseCycle(cycle, {});
  EXPECT_EQ(CheckOf(a, CheckKind::PeakReached).verdict, V::Pass);
  EXPECT_EQ(CheckOf(a, CheckKind::TimeAboveMelting).verdict, V::Pending);
  cycle.running = false;
  a = AnalyseCycle(cycle, {});
  EXPECT_EQ(CheckOf(a, CheckKind::TimeAboveMelting).verdict, V::Fail);
  EXPECT_EQ(a.verdict, V::Fail);
}

}  // namespace
