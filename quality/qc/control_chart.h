#pragma once
// Statistics of one metric across many cycles, as a QC engineer reads them off an individuals and
// moving-range chart (I-MR): centre line, control limits, capability and the Western Electric rules.
//
// For values x1..xn in time order:
//   MRi  = |xi − xi−1| (i ≥ 2), MR̄ their mean;
//   σwithin  = MR̄ / 1.128 (d2 for ranges of two), σoverall = the sample standard deviation (n − 1);
//   UCL, LCL = mean ± 2.66·MR̄ (three σwithin), MR chart's upper limit 3.267·MR̄;
//   Cp  = (USL − LSL) / 6σwithin,  Cpk = min(USL − mean, mean − LSL) / 3σwithin (the side a limit exists
//         for when only one does), Pp and Ppk the same with σoverall.
// A figure is absent (nullopt) where it is not defined: fewer than two values, a limit missing, or a
// zero σ.
#include <cstddef>
#include <optional>
#include <vector>

struct SpecLimits {
  std::optional<double> lsl, usl;
};

// The four Western Electric rules, numbered as QC staff name them.
enum class ControlRule : int {
  BeyondThreeSigma = 1,      // one point beyond UCL or LCL
  TwoOfThreeBeyondTwo = 2,   // 2 of 3 consecutive points beyond 2σ on the same side
  FourOfFiveBeyondOne = 3,   // 4 of 5 consecutive points beyond 1σ on the same side
  EightOnOneSide = 4,        // 8 consecutive points on the same side of the centre line
};

// A point that completes a rule's pattern: it lies itself in the zone the rule speaks of, and the
// points before it in the rule's run make the count. A point may break several rules.
struct RuleViolation {
  std::size_t index = 0;  // into the values
  ControlRule rule = ControlRule::BeyondThreeSigma;
  friend bool operator==(const RuleViolation&, const RuleViolation&) = default;
};

struct ControlChart {
  std::size_t n = 0;
  std::optional<double> mean, min, max;
  std::optional<double> sigmaWithin, sigmaOverall;
  std::optional<double> ucl, lcl, mrBar, mrUcl;
  std::optional<double> cp, cpk, pp, ppk;
  std::vector<std::optional<double>> movingRanges;  // one per value; the first has none
  std::vector<RuleViolation> violations;            // by index, then rule
};

ControlChart ComputeControlChart(const std::vector<double>& values, const SpecLimits& limits);

// Capability of a process with this mean and σ against the limits: {Cp, Cpk}; absent where not defined.
struct Capability {
  std::optional<double> c, ck;
};
Capability ComputeCapability(double mean, std::optional<double> sigma, const SpecLimits& limits);

// The rules over values with this centre line and average moving range: 3σ is the control limit
// (2.66·MR̄), 2σ and 1σ are multiples of σwithin = MR̄ / 1.128. None when MR̄ is zero.
std::vector<RuleViolation> FindRuleViolations(const std::vector<double>& values, double centre, double mrBar);
