// A cycle against its reference run on shaped curves whose deviation can be worked out by hand.
#include "quality/qc/reference_run.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

std::vector<CurvePoint> Curve(std::initializer_list<std::pair<std::int64_t, double>> points) {
  std::vector<CurvePoint> curve;
  for (auto [ms, temp] : points) curve.push_back({ms, temp});
  return curve;
}

TEST(ReferenceRun, FirstRiseToFallsBetweenSamples) {
  const auto ramp = Curve({{0, 100}, {10000, 200}, {20000, 120}});
  EXPECT_EQ(FirstRiseTo(ramp, 150), 5000);
  EXPECT_EQ(FirstRiseTo(ramp, 200), 10000);
  EXPECT_EQ(FirstRiseTo(ramp, 100), 0);  // already there at the first sample
  EXPECT_EQ(FirstRiseTo(ramp, 200.5), std::nullopt);
  EXPECT_EQ(FirstRiseTo({}, 150), std::nullopt);
}

TEST(ReferenceRun, DeviationOfShapedCurves) {
  const auto flat = Curve({{0, 100}, {10000, 100}});
  // The same curve: nothing.
  auto same = CompareWithReference(flat, flat, 0);
  ASSERT_TRUE(same);
  EXPECT_EQ(same->maxAbsDelta, 0);
  EXPECT_EQ(same->rmsDelta, 0);
  EXPECT_EQ(same->commonSeconds, 10);

  // 3 °C hotter all through: largest and RMS both 3, the largest first seen at the start.
  auto hotter = CompareWithReference(Curve({{0, 103}, {4000, 103}, {10000, 103}}), flat, 0);
  EXPECT_DOUBLE_EQ(hotter->maxAbsDelta, 3);
  EXPECT_DOUBLE_EQ(hotter->rmsDelta, 3);
  EXPECT_EQ(hotter->maxAtSeconds, 0);

  // A triangle of 6 °C at 5 s: ∫ΔT² = 2 · 5 · 36/3 = 120 over 10 s → RMS √12; the reference's own
  // breakpoint (at 2 s) changes nothing.
  auto bump = CompareWithReference(Curve({{0, 100}, {5000, 106}, {10000, 100}}),
                                   Curve({{0, 100}, {2000, 100}, {10000, 100}}), 0);
  EXPECT_DOUBLE_EQ(bump->maxAbsDelta, 6);
  EXPECT_DOUBLE_EQ(bump->maxAtSeconds, 5);
  EXPECT_NEAR(bump->rmsDelta, std::sqrt(12.0), 1e-12);

  // The largest difference at a breakpoint of the reference, and cooler counts as much as hotter.
  auto dip = CompareWithReference(flat, Curve({{0, 100}, {8000, 110}, {10000, 100}}), 0);
  EXPECT_DOUBLE_EQ(dip->maxAbsDelta, 10);
  EXPECT_DOUBLE_EQ(dip->maxAtSeconds, 8);
}

TEST(ReferenceRun, AlignedAtTheSoakBandItsIdleTimeNoLongerCounts) {
  // The same profile after 15 s more idling: aligned at the start they differ, aligned where each
  // first reaches 150 °C they are the same over the 30 s they share.
  const auto reference = Curve({{0, 25}, {10000, 25}, {40000, 175}});
  const auto cycle = Curve({{0, 25}, {25000, 25}, {55000, 175}});
  const auto atStart = CompareWithReference(cycle, reference, 0);
  EXPECT_GT(atStart->maxAbsDelta, 70);

  const std::int64_t shift = *FirstRiseTo(cycle, 150) - *FirstRiseTo(reference, 150);
  EXPECT_EQ(shift, 15000);
  const auto aligned = CompareWithReference(cycle, reference, shift);
  ASSERT_TRUE(aligned);
  EXPECT_NEAR(aligned->maxAbsDelta, 0, 1e-12);
  EXPECT_DOUBLE_EQ(aligned->commonSeconds, 40);
}

TEST(ReferenceRun, NoCommonSpanNoFigure) {
  const auto early = Curve({{0, 100}, {5000, 110}});
  EXPECT_FALSE(CompareWithReference(early, early, 5000));  // they only touch at one instant
  EXPECT_FALSE(CompareWithReference(early, {}, 0));
}

}  // namespace
