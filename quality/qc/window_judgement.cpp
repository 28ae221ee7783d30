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

namespace {
// Figures that never fall as more of the cycle is recorded.
bool OnlyGrows(ProcessMetric metric) { return metric != ProcessMetric::RampToPeak && metric != ProcessMetric::TimeNearPeak; }

// While the cycle runs: fail once past a maximum it can never come back under, pass once a
// minimum-only figure is reached, else pending.
Verdict RunningVerdict(const MetricJudgement& j) {
  if (!j.value || !OnlyGrows(j.metric)) return Verdict::Pending;
  if (j.limits.max && *j.value > *j.limits.max) return Verdict::Fail;
  if (!j.limits.max && j.verdict == Verdict::Pass) return Verdict::Pass;
  return Verdict::Pending;
}
}  // namespace

MetricJudgement JudgeMetric(ProcessMetric metric, std::optional<double> value, const MetricLimits& limits, bool running) {
  // A figure the window limits and the cycle cannot show (never at the liquidus, no crossing for
  // the ramp, too short for a rate) is out of the window, by more than any index says.
  MetricJudgement j{metric, std::nullopt, limits, std::nullopt, Verdict::Fail};
  if (value) {
    j.value = RoundMetric(metric, *value);
    if (const auto index = IndexOf(*j.value, limits)) j.index = RoundHundredths(*index);
    j.verdict = VerdictOf(*j.value, limits);
  }
  if (running) j.verdict = RunningVerdict(j);
  return j;
}

WindowJudgement JudgeWindow(const ProcessWindow& window, const ProcessMetrics& metrics, bool running) {
  if (running) {
    WindowJudgement judgement{window.name, {}, std::nullopt, std::nullopt, Verdict::Pending, true};
    for (int m = 0; m < ProcessMetricCount; ++m) {
      if (!window.limits[m].IsSet()) continue;
      const MetricJudgement& j =
          judgement.metrics.emplace_back(JudgeMetric(static_cast<ProcessMetric>(m), metrics[m], window.limits[m], true));
      if (j.verdict == Verdict::Fail && judgement.verdict != Verdict::Fail) {
        judgement.verdict = Verdict::Fail;
        judgement.worst = j.metric;
      }
    }
    return judgement;
  }
  WindowJudgement judgement{window.name, {}, std::nullopt, std::nullopt, Verdict::Pass};
  bool anyFail = false, failWithoutIndex = false;
  for (int m = 0; m < ProcessMetricCount; ++m) {
    const MetricLimits& limits = window.limits[m];
    if (!limits.IsSet()) continue;
    const MetricJudgement j = JudgeMetric(static_cast<ProcessMetric>(m), metrics[m], limits);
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
  judgement.verdict = anyFail ? Verdict::Fail : judgement.metrics.empty() ? Verdict::Unknown : Verdict::Pass;
  return judgement;
}
