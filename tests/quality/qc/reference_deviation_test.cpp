// A cycle against the reference of its product on shaped cycles worked out by hand, and the check
// the deviation adds to the cycle's verdict.
#include "quality/qc/reference_deviation.h"

#include <gtest/gtest.h>

#include "tests/quality/analysis/synthetic_curves.h"

namespace {

// The reference: 15 s idle at 25 °C less than the cycle, then 5 °C/s up to a plateau of 175 °C.
// It first reaches the soak band's bottom (150 °C) at 35 s.
std::vector<CycleSample> Reference() { return SampleCurve({{0, 25}, {10, 25}, {40, 175}, {100, 175}}, EvenTimes(100)); }
// The cycle: the same after 15 s more idling (150 °C at 50 s), its plateau 4 °C hotter from 56 s.
std::vector<CycleSample> Cycle() {
  return SampleCurve({{0, 25}, {25, 25}, {55, 175}, {56, 179}, {115, 179}}, EvenTimes(115));
}

ReferenceSettings Settings(ReferenceAlignment alignment, std::optional<double> limit = std::nullopt) {
  ReferenceSettings s;
  s.alignment = alignment;
  s.soakBottom = 150;
  s.limit = limit;
  return s;
}

TEST(ReferenceDeviation, AlignedAtTheSoakBandsBottom) {
  const ReferenceComparison c = CompareCycleWithReference(Cycle(), Reference(), Settings(ReferenceAlignment::SoakBottom));
  EXPECT_EQ(c.shiftMs, 15000);
  ASSERT_TRUE(c.deviation);
  // Common span 15..115 s; ΔT is 0 up to 55 s, 4 from 56 s: ∫ΔT² = 16/3 + 59·16 = 949.33 → √9.4933 = 3.08.
  EXPECT_EQ(c.deviation->commonSeconds, 100);
  EXPECT_EQ(c.deviation->maxAbsDelta, 4);
  EXPECT_EQ(c.deviation->maxAtSeconds, 56);
  EXPECT_EQ(c.deviation->rmsDelta, 3.08);
}

TEST(ReferenceDeviation, AlignedAtTheStartTheIdleTimeCounts) {
  const ReferenceComparison c = CompareCycleWithReference(Cycle(), Reference(), Settings(ReferenceAlignment::CycleStart));
  EXPECT_EQ(c.shiftMs, 0);
  ASSERT_TRUE(c.deviation);
  // From 25 to 40 s the cycle lies 75 °C under the reference: the largest |ΔT|, first at 25 s.
  EXPECT_EQ(c.deviation->commonSeconds, 100);
  EXPECT_EQ(c.deviation->maxAbsDelta, 75);
  EXPECT_EQ(c.deviation->maxAtSeconds, 25);
}

TEST(ReferenceDeviation, NoFigureBeforeTheCycleReachesTheSoakBand) {
  std::vector<CycleSample> early = Cycle();
  early.resize(40);  // up to 39 s: 95 °C
  const ReferenceComparison c =
      CompareCycleWithReference(early, Reference(), Settings(ReferenceAlignment::SoakBottom, 5));
  EXPECT_FALSE(c.shiftMs);
  EXPECT_FALSE(c.deviation);
  EXPECT_EQ(DeviationCheck(c, true)->verdict, Verdict::Pending);
  EXPECT_EQ(DeviationCheck(c, false)->verdict, Verdict::Unknown);
  EXPECT_FALSE(DeviationCheck(CompareCycleWithReference(early, {}, Settings(ReferenceAlignment::CycleStart, 5)), false)->value);
}

TEST(ReferenceDeviation, TheLimitIsACheckOfTheVerdict) {
  const auto compare = [](std::optional<double> limit) {
    return CompareCycleWithReference(Cycle(), Reference(), Settings(ReferenceAlignment::SoakBottom, limit));
  };
  EXPECT_FALSE(DeviationCheck(compare(std::nullopt), false));  // no limit, no check
  struct Case {
    double limit;
    bool running;
    Verdict verdict;
  } cases[] = {{4, false, Verdict::Pass},   {5, false, Verdict::Pass},    {3.99, false, Verdict::Fail},
               {3.99, true, Verdict::Fail}, {5, true, Verdict::Pending}};
  for (const Case& k : cases) {
    const std::optional<Check> check = DeviationCheck(compare(k.limit), k.running);
    ASSERT_TRUE(check);
    EXPECT_EQ(check->kind, CheckKind::ReferenceDeviation);
    EXPECT_EQ(check->value, 4);
    EXPECT_EQ(check->verdict, k.verdict) << k.limit << (k.running ? " running" : "");
  }

  // It counts as the profile's checks do; without a profile a pass tells nothing, a failure does.
  const Check failed = *DeviationCheck(compare(3), false), passed = *DeviationCheck(compare(5), false);
  CycleAnalysis judged;
  judged.profile = ThermalProfile{};
  judged.checks = {Check{CheckKind::PeakReached, 240, 217, true, Verdict::Pass}};
  judged.verdict = Verdict::Pass;
  CycleAnalysis withFailure = judged, withPass = judged;
  AddCheck(withFailure, failed);
  AddCheck(withPass, passed);
  EXPECT_EQ(withFailure.verdict, Verdict::Fail);
  EXPECT_EQ(withPass.verdict, Verdict::Pass);
  CycleAnalysis unjudged;
  AddCheck(unjudged, passed);
  EXPECT_EQ(unjudged.verdict, Verdict::Unknown);
  AddCheck(unjudged, failed);
  EXPECT_EQ(unjudged.verdict, Verdict::Fail);
}

}  // namespace
