/*
 * Compares a recorded cycle with a reference run on one channel. Each run's samples become a
 * curve, and AlignmentShift picks the time offset between them. CompareWithReference measures the
 * gap over the span both cover, and the figures are rounded to the record's precision.
 * DeviationCheck turns the largest |ΔT| into an analysis check when a limit is set.
 */
#include "quality/qc/reference_deviation.h"

#include <algorithm>

std::vector<CurvePoint> ChannelCurve(const std::vector<CycleSample>& samples, int channel) {
  // An out-of-range channel is clamped, e.g. 5 becomes ChannelCount − 1, so temps is always
  // indexed inside its bounds.
  const int c = std::clamp(channel, 0, ChannelCount - 1);
  std::vector<CurvePoint> curve;
  curve.reserve(samples.size());
  for (const CycleSample& s : samples) curve.push_back({s.ms, static_cast<double>(s.temps[c])});
  return curve;
}

std::optional<std::int64_t> AlignmentShift(const std::vector<CurvePoint>& cycle, const std::vector<CurvePoint>& reference,
                                           const ReferenceSettings& settings) {
  if (cycle.empty() || reference.empty()) return std::nullopt;
  // Start alignment: the shift is the cycle's first time minus the reference's first time, 0 when
  // both start at 0 ms.
  if (settings.alignment == ReferenceAlignment::CycleStart) return cycle.front().ms - reference.front().ms;
  const std::optional<std::int64_t> cycleRise = FirstRiseTo(cycle, settings.soakBottom);
  const std::optional<std::int64_t> referenceRise = FirstRiseTo(reference, settings.soakBottom);
  if (!cycleRise || !referenceRise) return std::nullopt;
  // E.g. the cycle reaches 150 °C at 95000 ms and the reference at 80000 ms, giving a shift of
  // 15000, so the reference is laid 15 s later.
  return *cycleRise - *referenceRise;
}

ReferenceComparison CompareCycleWithReference(const std::vector<CycleSample>& cycle,
                                              const std::vector<CycleSample>& reference,
                                              const ReferenceSettings& settings) {
  ReferenceComparison result;
  result.alignment = settings.alignment;
  result.channel = std::clamp(settings.channel, 0, ChannelCount - 1);
  result.limit = settings.limit;
  const std::vector<CurvePoint> cycleCurve = ChannelCurve(cycle, result.channel);
  const std::vector<CurvePoint> referenceCurve = ChannelCurve(reference, result.channel);
  result.shiftMs = AlignmentShift(cycleCurve, referenceCurve, settings);
  // Without a shift no deviation is computed, but alignment, channel and limit are still filled,
  // so the texts can say why figures are missing.
  if (!result.shiftMs) return result;
  result.deviation = CompareWithReference(cycleCurve, referenceCurve, *result.shiftMs);
  // Rounding happens after the comparison, on the stored figures only, so the check and every text
  // read the same rounded numbers.
  if (ReferenceDeviation* d = result.deviation ? &*result.deviation : nullptr) {
    // At the record's precision, so the window, the record and lorn-report give the same figures.
    d->maxAbsDelta = RoundHundredths(d->maxAbsDelta);
    d->rmsDelta = RoundHundredths(d->rmsDelta);
    d->maxAtSeconds = RoundSeconds(d->maxAtSeconds);
    d->commonSeconds = RoundSeconds(d->commonSeconds);
  }
  return result;
}

std::optional<Check> DeviationCheck(const ReferenceComparison& comparison, bool running) {
  if (!comparison.limit) return std::nullopt;
  std::optional<double> value;
  // Without a deviation, JudgeCheck gets an empty value.
  if (comparison.deviation) value = comparison.deviation->maxAbsDelta;
  return JudgeCheck(CheckKind::ReferenceDeviation, value, *comparison.limit, false, running);
}
