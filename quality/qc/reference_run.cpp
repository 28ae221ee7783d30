/*
 * Provides the curve arithmetic behind reference comparison, with curves treated as straight
 * segments between samples. ValueAt interpolates one curve at a time. FirstRiseTo finds the first
 * upward crossing of a threshold for alignment. CompareWithReference collects every sample time of
 * either curve inside the common span, evaluates ΔT at each, keeps the largest |ΔT| and integrates
 * ΔT² piece by piece for the RMS.
 */
#include "quality/qc/reference_run.h"

#include <algorithm>
#include <cmath>

namespace {

// The curve's temperature at `ms`, inside its span.
double ValueAt(const std::vector<CurvePoint>& curve, std::int64_t ms) {
  // lower_bound finds the first sample at or after ms; a time past the end returns the last
  // temperature, and one before the start returns the first.
  auto after = std::lower_bound(curve.begin(), curve.end(), ms,
                                [](const CurvePoint& p, std::int64_t t) { return p.ms < t; });
  if (after == curve.end()) return curve.back().temp;
  if (after->ms == ms || after == curve.begin()) return after->temp;
  const CurvePoint& before = *(after - 1);
  // E.g. samples (1000 ms, 100 °C) and (2000 ms, 110 °C) at 1500 ms give f = 0.5 and 105 °C.
  const double f = static_cast<double>(ms - before.ms) / static_cast<double>(after->ms - before.ms);
  return before.temp + f * (after->temp - before.temp);
}

}  // namespace

std::optional<std::int64_t> FirstRiseTo(const std::vector<CurvePoint>& curve, double threshold) {
  if (curve.empty()) return std::nullopt;
  if (curve.front().temp >= threshold) return curve.front().ms;
  for (std::size_t i = 1; i < curve.size(); ++i) {
    const CurvePoint& a = curve[i - 1];
    const CurvePoint& b = curve[i];
    if (b.temp < threshold) continue;
    // Here a is below the threshold (the first sample was checked, later ones were skipped by
    // continue) and b is at or above it, so the divisor is positive. E.g. a (10000, 140), b
    // (12000, 160), threshold 150 gives f = 0.5, so the result is 11000 ms.
    const double f = (threshold - a.temp) / (b.temp - a.temp);
    return a.ms + std::llround(f * static_cast<double>(b.ms - a.ms));
  }
  return std::nullopt;
}

std::optional<ReferenceDeviation> CompareWithReference(const std::vector<CurvePoint>& cycle,
                                                       const std::vector<CurvePoint>& reference,
                                                       std::int64_t shiftMs) {
  if (cycle.empty() || reference.empty()) return std::nullopt;
  // The reference's times are moved by shiftMs onto the cycle's clock before the two spans are
  // intersected.
  const std::int64_t from = std::max(cycle.front().ms, reference.front().ms + shiftMs);
  const std::int64_t to = std::min(cycle.back().ms, reference.back().ms + shiftMs);
  if (to <= from) return std::nullopt;

  // The breakpoints of ΔT: every sample of either curve inside the common span, on the cycle's time.
  std::vector<std::int64_t> times{from, to};
  for (const CurvePoint& p : cycle)
    if (p.ms > from && p.ms < to) times.push_back(p.ms);
  for (const CurvePoint& p : reference)
    if (p.ms + shiftMs > from && p.ms + shiftMs < to) times.push_back(p.ms + shiftMs);
  std::sort(times.begin(), times.end());
  // Samples of both curves falling on the same instant would otherwise repeat a breakpoint and add
  // a zero-length piece.
  times.erase(std::unique(times.begin(), times.end()), times.end());

  ReferenceDeviation result;
  result.commonSeconds = static_cast<double>(to - from) / 1000.0;
  double integral = 0, previous = 0;
  for (std::size_t i = 0; i < times.size(); ++i) {
    const double delta = ValueAt(cycle, times[i]) - ValueAt(reference, times[i] - shiftMs);
    // The first breakpoint always sets the maximum and later ones only when strictly larger, so
    // among equal maxima the earliest time is kept.
    if (i == 0 || std::fabs(delta) > result.maxAbsDelta) {
      result.maxAbsDelta = std::fabs(delta);
      result.maxAtSeconds = static_cast<double>(times[i]) / 1000.0;
    }
    if (i > 0) {
      const double h = static_cast<double>(times[i] - times[i - 1]) / 1000.0;
      // This is the exact integral of the square of a linear piece: d0 = 1, d1 = 2, h = 2 s adds
      // 2·(1 + 2 + 4)/3 = 14/3.
      integral += h * (previous * previous + previous * delta + delta * delta) / 3.0;
    }
    previous = delta;
  }
  // commonSeconds is positive here because to > from was checked above.
  result.rmsDelta = std::sqrt(integral / result.commonSeconds);
  return result;
}
