#pragma once
// A cycle's metrics against a process window, and the process window index (PWI): how centred
// the cycle sat in the window, 100 × the largest index over the window's metrics.
//   both limits:   |value − (min + max) / 2| / ((max − min) / 2)
//   only a max:    value / max
//   only a min:    min / value
// Up to 100 % the value is inside (a value on a limit is inside); above it is outside.
#include <optional>
#include <string>

#include "quality/analysis/conformance.h"
#include "quality/qc/process_window.h"

struct MetricJudgement {
  ProcessMetric metric{};
  std::optional<double> value;  // rounded as shown (RoundMetric); nullopt: the cycle cannot show it
  MetricLimits limits;
  std::optional<double> index;  // %, to 0.01; nullopt: no value, or a minimum-only limit on a value ≤ 0
  Verdict verdict = Verdict::Unknown;  // fail without a value
  friend bool operator==(const MetricJudgement&, const MetricJudgement&) = default;
};

struct WindowJudgement {
  std::string windowName;
  std::vector<MetricJudgement> metrics;  // the window's limited metrics, in their fixed order
  // The largest index; nullopt when no metric has one, or when a failing metric has none (a cycle
  // that cannot show a figure, or never reached a minimum-only one, is outside by more than any
  // number says: "> 100 %").
  std::optional<double> pwi;
  std::optional<ProcessMetric> worst;  // the metric with the largest index (the indexless failing one first)
  Verdict verdict = Verdict::Unknown;  // fail when any fails or cannot be shown, unknown without limits, else pass
  bool running = false;  // judged while the cycle runs: no PWI yet, the verdict fail or pending
  friend bool operator==(const WindowJudgement&, const WindowJudgement&) = default;
};

// One metric against its limits, as every view and record judges it: the value rounded as it is
// shown (RoundMetric), so a value that reads as on a limit is on it and inside; the index taken from
// that rounded value and itself kept to 0.01 %; the verdict decided on the rounded value against the
// limits, not on the index. Without a value the figure fails with no index.
//
// running: the cycle is still being recorded, and judged as the profile checks are meanwhile. A
// figure that only grows as the cycle goes on (all but ramp_to_peak and time_near_peak) fails at
// once when it is past its maximum, and a minimum-only one passes once reached; everything else
// is pending, since it can still be met.
MetricJudgement JudgeMetric(ProcessMetric metric, std::optional<double> value, const MetricLimits& limits,
                            bool running = false);

// running: the verdict is fail once a figure can no longer be met, else pending; the PWI (and the
// worst figure, unless one failed) waits for the end of the cycle.
WindowJudgement JudgeWindow(const ProcessWindow& window, const ProcessMetrics& metrics, bool running = false);
