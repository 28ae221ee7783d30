#include "quality/qc/window_judgement.h"

#include <cmath>

namespace {
std::optional<double> IndexOf(double value, const MetricLimits& l) {
  if (l.min && l.max) return 100 * std::abs(value - (*l.min + *l.max) / 2) / ((*l.max - *l.min) / 2);
  if (l.max) return 100 * value / *l.max;
  if (value <= 0) return std::nullopt;
  return 100 * *l.min / value;
}

// Inside or outside is decided on the limits themselves, not on the index, whose division may
// land a value exactly on a limit a hair beyond 100 %.
Verdict VerdictOf(double value, const MetricLimits& l) {
  const bool inside = (!l.min || value >= *l.min) && (!l.max || value <= *l.max);
  return inside ? Verdict::Pass : Verdict::Fail;
}
}  // namespace

WindowJudgement JudgeWindow(const ProcessWindow& window, const ProcessMetrics& metrics) {
  WindowJudgement judgement{window.name, {}, std::nullopt, std::nullopt, Verdict::Pass};
  bool anyUnknown = false, anyFail = false, failWithoutIndex = false;
  for (int m = 0; m < ProcessMetricCount; ++m) {
    const MetricLimits& limits = window.limits[m];
    if (!limits.IsSet()) continue;
    MetricJudgement j{static_cast<ProcessMetric>(m), metrics[m], limits, std::nullopt, Verdict::Unknown};
    if (j.value) {
      j.index = IndexOf(*j.value, limits);
      j.verdict = VerdictOf(*j.value, limits);
    }
    anyUnknown |= j.verdict == Verdict::Unknown;
    anyFail |= j.verdict == Verdict::Fail;
    if (j.verdict == Verdict::Fail && !j.index) {
      if (!failWithoutIndex) judgement.worst = j.metric;
      failWithoutIndex = true;
    } else if (j.index && !failWithoutIndex && (!judgement.pwi || *j.index > *judgement.pwi)) {
      judgement.pwi = j.index;
      judgement.worst = j.metric;
    }
    judgement.metrics.push_back(j);
  }
  if (failWithoutIndex) judgement.pwi.reset();
  const bool judged = !judgement.metrics.empty() && !anyUnknown;
  judgement.verdict = anyFail ? Verdict::Fail : judged ? Verdict::Pass : Verdict::Unknown;
  return judgement;
}
