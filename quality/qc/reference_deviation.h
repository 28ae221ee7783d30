#pragma once
// A cycle's deviation from the reference run ("Эталон") of its product or process window: which
// reference, how the two were aligned, the figures of CompareWithReference on the judged channel,
// and the limit of the largest |ΔT| that makes it a check of the analysis. Kept in the record.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quality/analysis/conformance.h"
#include "quality/analysis/cycle_data.h"
#include "quality/qc/reference_run.h"

enum class ReferenceTarget { Product, Window };  // what a reference stands for
enum class ReferenceAlignment { CycleStart, SoakBottom };

struct ReferenceSettings {
  int channel = ChannelTr;                  // the judged channel
  ReferenceAlignment alignment = ReferenceAlignment::CycleStart;
  double soakBottom = 150;                  // °C, the soak band's bottom (SoakBottom alignment)
  std::optional<double> limit;              // °C, the largest |ΔT| allowed; none: no check
};

struct ReferenceComparison {
  ReferenceTarget target = ReferenceTarget::Product;
  std::string targetName;    // the product's or the process window's name
  std::string report;        // the reference's report file name
  ReferenceAlignment alignment = ReferenceAlignment::CycleStart;
  int channel = ChannelTr;
  // Added to the reference's times to lay it on the cycle's clock; nullopt when the curves could
  // not be aligned (one of them never reaches the soak band's bottom).
  std::optional<std::int64_t> shiftMs;
  // At 0.01 °C and 0.001 s; nullopt without a shift or without a common span.
  std::optional<ReferenceDeviation> deviation;
  std::optional<double> limit;  // °C, as it was when the cycle was compared
  friend bool operator==(const ReferenceComparison&, const ReferenceComparison&) = default;
};

// One channel's curve of a cycle's samples.
std::vector<CurvePoint> ChannelCurve(const std::vector<CycleSample>& samples, int channel);

// The shift that lines the reference up with the cycle: 0 at the start; at the soak band's bottom
// the difference of the two first rises to it, nullopt while either curve has not reached it.
std::optional<std::int64_t> AlignmentShift(const std::vector<CurvePoint>& cycle, const std::vector<CurvePoint>& reference,
                                           const ReferenceSettings& settings);

// The cycle laid over the reference (target, targetName and report left for the caller to fill).
ReferenceComparison CompareCycleWithReference(const std::vector<CycleSample>& cycle,
                                              const std::vector<CycleSample>& reference,
                                              const ReferenceSettings& settings);

// The analysis's check of the largest |ΔT| against the comparison's limit (nullopt without a limit);
// while the cycle runs it fails once the limit is exceeded and passes only at the end.
std::optional<Check> DeviationCheck(const ReferenceComparison& comparison, bool running);
