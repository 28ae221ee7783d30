// The I-MR figures against values worked out by hand, the capability formulas against a textbook
// case, and each Western Electric rule with a run that just breaks it and one that just does not.
#include "quality/qc/control_chart.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(ControlChart, FiguresOfASmallSeriesAsWorkedByHand) {
  // mean 12; moving ranges 2, 1, 3, 1 → MR̄ 1.75; σwithin 1.75/1.128; squares 4+0+1+4+1 = 10 → σoverall √2.5.
  const ControlChart c = ComputeControlChart({10, 12, 11, 14, 13}, {5.0, 20.0});
  EXPECT_EQ(c.n, 5u);
  EXPECT_DOUBLE_EQ(*c.mean, 12);
  EXPECT_DOUBLE_EQ(*c.min, 10);
  EXPECT_DOUBLE_EQ(*c.max, 14);
  EXPECT_DOUBLE_EQ(*c.mrBar, 1.75);
  EXPECT_NEAR(*c.ucl, 16.655, 1e-12);
  EXPECT_NEAR(*c.lcl, 7.345, 1e-12);
  EXPECT_NEAR(*c.mrUcl, 5.71725, 1e-12);
  EXPECT_NEAR(*c.sigmaWithin, 1.5514184, 1e-7);
  EXPECT_NEAR(*c.sigmaOverall, 1.5811388, 1e-7);
  EXPECT_NEAR(*c.cp, 1.6114286, 1e-7);   // 15 / (6 · 1.5514184)
  EXPECT_NEAR(*c.cpk, 1.504, 1e-7);      // 7 / (3 · 1.5514184): the lower limit is nearer
  EXPECT_NEAR(*c.pp, 1.5811388, 1e-7);   // 15 / (6 · 1.5811388)
  EXPECT_NEAR(*c.ppk, 1.4757296, 1e-7);  // 7 / (3 · 1.5811388)
  ASSERT_EQ(c.movingRanges.size(), 5u);
  EXPECT_FALSE(c.movingRanges[0]);
  EXPECT_DOUBLE_EQ(*c.movingRanges[3], 3);
  EXPECT_TRUE(c.violations.empty());
}

TEST(ControlChart, CapabilityOfTheTextbookProcess) {
  // NIST/SEMATECH e-Handbook of Statistical Methods, 6.1.6: USL 20, LSL 8, μ 16, σ 2 → Cp 1, Cpk 0.6667.
  const Capability both = ComputeCapability(16, 2.0, {8.0, 20.0});
  EXPECT_DOUBLE_EQ(*both.c, 1.0);
  EXPECT_NEAR(*both.ck, 0.6667, 1e-4);
  const Capability upperOnly = ComputeCapability(16, 2.0, {std::nullopt, 20.0});
  EXPECT_FALSE(upperOnly.c);
  EXPECT_NEAR(*upperOnly.ck, 0.6667, 1e-4);
  const Capability lowerOnly = ComputeCapability(16, 2.0, {8.0, std::nullopt});
  EXPECT_FALSE(lowerOnly.c);
  EXPECT_NEAR(*lowerOnly.ck, 4.0 / 3.0, 1e-12);
  const Capability none = ComputeCapability(16, 2.0, {});
  EXPECT_FALSE(none.c);
  EXPECT_FALSE(none.ck);
}

TEST(ControlChart, FiguresThatAreNotDefined) {
  const ControlChart empty = ComputeControlChart({}, {0.0, 1.0});
  EXPECT_EQ(empty.n, 0u);
  EXPECT_FALSE(empty.mean);

  const ControlChart single = ComputeControlChart({240}, {235.0, 250.0});
  EXPECT_DOUBLE_EQ(*single.mean, 240);
  EXPECT_DOUBLE_EQ(*single.min, 240);
  EXPECT_FALSE(single.mrBar);
  EXPECT_FALSE(single.sigmaOverall);
  EXPECT_FALSE(single.ucl);
  EXPECT_FALSE(single.cpk);

  // No spread: the limits sit on the mean, but no capability and no rule can be had from σ = 0.
  const ControlChart flat = ComputeControlChart({240, 240, 240, 240, 240, 240, 240, 240, 240}, {235.0, 250.0});
  EXPECT_DOUBLE_EQ(*flat.ucl, 240);
  EXPECT_FALSE(flat.cp);
  EXPECT_FALSE(flat.ppk);
  EXPECT_TRUE(flat.violations.empty());
}

struct RuleCase {
  const char* what;
  std::vector<double> values;
  std::vector<RuleViolation> expected;
};

TEST(ControlChart, WesternElectricRulesAtTheirEdges) {
  // Centre 0 and MR̄ 1.128, so σ is 1 and the control limits are ±3.00048.
  using R = ControlRule;
  const std::vector<RuleCase> cases = {
      {"1: one point beyond the upper limit", {0, 3.01}, {{1, R::BeyondThreeSigma}}},
      {"1: one point beyond the lower limit", {0, -3.01}, {{1, R::BeyondThreeSigma}}},
      {"1: just inside", {0, 3.0, -3.0}, {}},
      {"2: two of three beyond 2σ above", {2.1, 0, 2.1}, {{2, R::TwoOfThreeBeyondTwo}}},
      {"2: two of three beyond 2σ below", {-2.1, -2.1}, {{1, R::TwoOfThreeBeyondTwo}}},
      {"2: two of four is not two of three", {2.1, 0, 0, 2.1}, {}},
      {"2: opposite sides do not count", {2.1, 0, -2.1}, {}},
      {"2: on 2σ is not beyond it", {2.0, 0, 2.1}, {}},
      {"3: four of five beyond 1σ", {1.1, 1.1, 0, 1.1, 1.1}, {{4, R::FourOfFiveBeyondOne}}},
      {"3: three of five is not enough", {1.1, 1.1, 0, 0, 1.1, 1.1}, {}},
      {"3: the completing point must itself be beyond", {1.1, 1.1, 1.1, 1.1, 0.5}, {{3, R::FourOfFiveBeyondOne}}},
      {"4: eight in a row above", {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5}, {{7, R::EightOnOneSide}}},
      {"4: seven then the centre line", {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0}, {}},
      {"4: seven then the other side", {-0.5, -0.5, -0.5, -0.5, -0.5, -0.5, -0.5, 0.5}, {}},
      {"several rules on one point, in rule order",
       {2.5, 2.5, 2.5, 2.5, 2.5, 2.5, 2.5, 3.5},
       {{1, R::TwoOfThreeBeyondTwo}, {2, R::TwoOfThreeBeyondTwo}, {3, R::TwoOfThreeBeyondTwo},
        {3, R::FourOfFiveBeyondOne}, {4, R::TwoOfThreeBeyondTwo}, {4, R::FourOfFiveBeyondOne},
        {5, R::TwoOfThreeBeyondTwo}, {5, R::FourOfFiveBeyondOne}, {6, R::TwoOfThreeBeyondTwo},
        {6, R::FourOfFiveBeyondOne}, {7, R::BeyondThreeSigma}, {7, R::TwoOfThreeBeyondTwo},
        {7, R::FourOfFiveBeyondOne}, {7, R::EightOnOneSide}}},
  };
  for (const RuleCase& c : cases) EXPECT_EQ(FindRuleViolations(c.values, 0, 1.128), c.expected) << c.what;
}

TEST(ControlChart, ADriftIsFlaggedByTheRunAboveTheCentreLine) {
  // A peak that creeps up by 0.5 °C a cycle after ten steady ones: the moving ranges stay small
  // (MR̄ 0.737, UCL 244.085), so the last points leave the control limits, and the eight last stay
  // above the centre line (242.125); the drifted mean puts the steady ones below the lower limit.
  std::vector<double> peaks = {240, 241, 240, 241, 240, 241, 240, 241, 240, 241};
  for (int i = 1; i <= 10; ++i) peaks.push_back(241 + 0.5 * i);
  const ControlChart c = ComputeControlChart(peaks, {235.0, 250.0});
  EXPECT_DOUBLE_EQ(*c.mean, 242.125);
  for (const RuleViolation expected : {RuleViolation{19, ControlRule::EightOnOneSide},
                                        RuleViolation{19, ControlRule::BeyondThreeSigma}})
    EXPECT_NE(std::find(c.violations.begin(), c.violations.end(), expected), c.violations.end());
}

}  // namespace
