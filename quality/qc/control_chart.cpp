/*
 * Computes the figures of an individuals and moving-range chart for a series of values.
 * ComputeControlChart derives the mean and moving ranges, then uses MR̄ for the control limits,
 * σwithin and FindRuleViolations. Both σ go to ComputeCapability, which gives Cp/Cpk and Pp/Ppk.
 * The rule checks share SideBeyond and test each point as the possible end of a run, so a
 * violation is reported at the point that completes the pattern.
 */
#include "quality/qc/control_chart.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr double kD2 = 1.128;        // mean range of two normal values, in σ
constexpr double kIFactor = 2.66;    // 3 / d2, rounded as control-chart tables give it
constexpr double kMrFactor = 3.267;  // D4 for ranges of two

// +1 above the centre by more than k σ, −1 below by more, 0 within.
int SideBeyond(double value, double centre, double sigma, double k) {
  // Comparisons are strict: a value exactly on centre ± kσ counts as within.
  if (value > centre + k * sigma) return 1;
  if (value < centre - k * sigma) return -1;
  return 0;
}

// Rule "m of n beyond k σ on one side", checked at the point `i` that completes the run. At the
// start of the series the run is the points there are: the first two beyond 2σ already break "2 of 3".
bool CompletesRun(const std::vector<double>& values, std::size_t i, double centre, double sigma, double k,
                  std::size_t needed, std::size_t window) {
  const int side = SideBeyond(values[i], centre, sigma, k);
  if (side == 0) return false;
  std::size_t count = 0;
  // The window is the last `window` points up to and including i, shorter at the start. For i = 1
  // and window 3 it holds points 0 and 1.
  for (std::size_t j = i + 1 >= window ? i + 1 - window : 0; j <= i; ++j)
    if (SideBeyond(values[j], centre, sigma, k) == side) ++count;
  return count >= needed;
}

bool EndsEightOnOneSide(const std::vector<double>& values, std::size_t i, double centre) {
  constexpr std::size_t run = 8;
  // Unlike the zone rules, this one needs all eight points, so a series of seven values never
  // breaks it.
  if (i + 1 < run) return false;
  // A point exactly on the centre line belongs to neither side and breaks the run.
  const int side = values[i] > centre ? 1 : values[i] < centre ? -1 : 0;
  if (side == 0) return false;
  for (std::size_t j = i + 1 - run; j <= i; ++j) {
    const int s = values[j] > centre ? 1 : values[j] < centre ? -1 : 0;
    if (s != side) return false;
  }
  return true;
}

}  // namespace

Capability ComputeCapability(double mean, std::optional<double> sigma, const SpecLimits& limits) {
  Capability result;
  // The negated comparison also rejects a NaN σ.
  if (!sigma || !(*sigma > 0)) return result;
  if (limits.lsl && limits.usl) result.c = (*limits.usl - *limits.lsl) / (6 * *sigma);
  std::optional<double> upper, lower;
  if (limits.usl) upper = (*limits.usl - mean) / (3 * *sigma);
  if (limits.lsl) lower = (mean - *limits.lsl) / (3 * *sigma);
  // With one limit, Cpk is that side's index alone: mean 240, σ 2 and only USL 250 give (250 −
  // 240) / 6 ≈ 1.67.
  if (upper && lower) result.ck = std::min(*upper, *lower);
  else result.ck = upper ? upper : lower;
  return result;
}

std::vector<RuleViolation> FindRuleViolations(const std::vector<double>& values, double centre, double mrBar) {
  std::vector<RuleViolation> found;
  // A zero or NaN MR̄, as in a constant series, leaves no σ to measure the zones by.
  if (!(mrBar > 0)) return found;
  const double sigma = mrBar / kD2;
  // The limits use 2.66·MR̄, which is close to, but not exactly, 3·MR̄ / 1.128 ≈ 2.6596·MR̄.
  const double ucl = centre + kIFactor * mrBar, lcl = centre - kIFactor * mrBar;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i] > ucl || values[i] < lcl) found.push_back({i, ControlRule::BeyondThreeSigma});
    if (CompletesRun(values, i, centre, sigma, 2, 2, 3)) found.push_back({i, ControlRule::TwoOfThreeBeyondTwo});
    if (CompletesRun(values, i, centre, sigma, 1, 4, 5)) found.push_back({i, ControlRule::FourOfFiveBeyondOne});
    if (EndsEightOnOneSide(values, i, centre)) found.push_back({i, ControlRule::EightOnOneSide});
  }
  return found;
}

ControlChart ComputeControlChart(const std::vector<double>& values, const SpecLimits& limits) {
  ControlChart chart;
  chart.n = values.size();
  // There is one slot per value, the first always nullopt. It is sized before the early returns so
  // callers can index it for any n.
  chart.movingRanges.assign(values.size(), std::nullopt);
  if (values.empty()) return chart;

  const double sum = std::accumulate(values.begin(), values.end(), 0.0);
  const double mean = sum / static_cast<double>(values.size());
  chart.mean = mean;
  chart.min = *std::min_element(values.begin(), values.end());
  chart.max = *std::max_element(values.begin(), values.end());
  // A single value has a mean but no range, so σ, limits and capability stay absent.
  if (values.size() < 2) return chart;

  double rangeSum = 0, squares = 0;
  for (std::size_t i = 1; i < values.size(); ++i) {
    chart.movingRanges[i] = std::fabs(values[i] - values[i - 1]);
    rangeSum += *chart.movingRanges[i];
  }
  for (double v : values) squares += (v - mean) * (v - mean);
  const double mrBar = rangeSum / static_cast<double>(values.size() - 1);
  chart.mrBar = mrBar;
  chart.mrUcl = kMrFactor * mrBar;
  chart.ucl = mean + kIFactor * mrBar;
  chart.lcl = mean - kIFactor * mrBar;
  chart.sigmaWithin = mrBar / kD2;
  // Example: values 1 and 3 give mean 2 and squares 2, so σoverall = √2 ≈ 1.41. Their MR̄ is 2, so
  // σwithin ≈ 1.77.
  chart.sigmaOverall = std::sqrt(squares / static_cast<double>(values.size() - 1));

  const Capability within = ComputeCapability(mean, chart.sigmaWithin, limits);
  const Capability overall = ComputeCapability(mean, chart.sigmaOverall, limits);
  chart.cp = within.c;
  chart.cpk = within.ck;
  chart.pp = overall.c;
  chart.ppk = overall.ck;
  chart.violations = FindRuleViolations(values, mean, mrBar);
  return chart;
}
