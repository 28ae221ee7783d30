#pragma once
// A cycle laid over a reference ("golden") run of the same product: how far its curve strays.
//
// Both curves are taken as straight segments between samples. The reference is shifted in time so
// that the two line up (at the cycle's start, or at the first upward crossing of a temperature such
// as the soak band's bottom, which removes different idle times), then over the span both cover:
//   ΔT(t) = cycle(t) − reference(t − shift);
//   the largest |ΔT| and the time it occurs (exact: between breakpoints ΔT is linear, so its extremes
//   lie at the samples of either curve);
//   the RMS of ΔT weighted by time: sqrt(∫ΔT² dt / span), each straight piece from d0 to d1 over h
//   seconds adding h·(d0² + d0·d1 + d1²)/3.
#include <cstdint>
#include <optional>
#include <vector>

struct CurvePoint {
  std::int64_t ms = 0;  // elapsed milliseconds since the cycle's first sample
  double temp = 0;      // °C
};

struct ReferenceDeviation {
  double maxAbsDelta = 0;   // °C
  double maxAtSeconds = 0;  // on the cycle's own time
  double rmsDelta = 0;      // °C
  double commonSeconds = 0; // length of the span both curves cover
  friend bool operator==(const ReferenceDeviation&, const ReferenceDeviation&) = default;
};

// The time at which the curve first rises to `threshold` or above, interpolated between samples and
// brought to the nearest millisecond; nullopt when it never does. A curve that starts at or above
// the threshold crosses it at its first sample.
std::optional<std::int64_t> FirstRiseTo(const std::vector<CurvePoint>& curve, double threshold);

// nullopt when the shifted curves share no span of positive length.
std::optional<ReferenceDeviation> CompareWithReference(const std::vector<CurvePoint>& cycle,
                                                       const std::vector<CurvePoint>& reference,
                                                       std::int64_t shiftMs);
