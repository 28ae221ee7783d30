#include "quality/advisor/profile_search.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "quality/advisor/profile_parameters.h"

namespace {

// The search's score of a prediction: its PWI at the unfavourable end of the metrics' intervals,
// so that settings far from every cycle tried (where the intervals widen) win only when they are
// clearly better; for a cycle the window cannot index (a metric without a value, or never reaching
// a minimum-only figure), a number above any PWI.
double Score(const Prediction& p) {
  if (p.judgement.pwi) return std::max(*p.judgement.pwi, p.pwiHigh.value_or(0));
  return 1e4;
}

// How far settings are from today's: the number of parameters changed, then the steps, each
// parameter's change in its typical step.
std::pair<int, double> Distance(const ThermalProfile& a, const ThermalProfile& b) {
  int changed = 0;
  double steps = 0;
  for (const ProfileParameter& p : ParametersOf(a.kind)) {
    const int d = a.*p.field - b.*p.field;
    changed += d != 0;
    steps += std::abs(d) / p.step;
  }
  return {changed, steps};
}

class Search {
 public:
  explicit Search(const ProfileAdvisor& advisor) : advisor_(advisor), params_(ParametersOf(advisor.Current().kind)) {}

  // The score of settings, predicted once; nullopt for settings the controller cannot run.
  std::optional<double> Evaluate(const ThermalProfile& s) {
    if (!SettingsRunnable(s)) return std::nullopt;
    const auto key = Key(s);
    if (const auto it = seen_.find(key); it != seen_.end()) return it->second.first;
    const double score = Score(advisor_.Predict(s));
    seen_[key] = {score, s};
    return score;
  }

  // Coordinate pattern search from `start`: each parameter a step up and down, the steps halving
  // from the typical step to one unit.
  ThermalProfile Descend(ThermalProfile best) {
    double bestScore = Evaluate(best).value_or(1e9);
    for (double scale = 2; scale >= 1.0 / 16; scale /= 2) {
      bool moved = true;
      while (moved) {
        moved = false;
        for (const ProfileParameter& p : params_) {
          const int step = std::max(1, static_cast<int>(std::lround(p.step * scale)));
          for (const int dir : {-1, 1}) {
            ThermalProfile next = best;
            next.*p.field = std::clamp(next.*p.field + dir * step, p.min, p.max);
            const auto score = Evaluate(next);
            if (score && *score < bestScore - 1e-6) best = next, bestScore = *score, moved = true;
          }
        }
      }
    }
    return best;
  }

  // From the best settings back towards today's: each parameter returned to today's value, or as
  // near it as keeps the PWI within the tolerance of the best.
  ThermalProfile Retreat(ThermalProfile s, double limit) {
    const ThermalProfile& today = advisor_.Current();
    for (const ProfileParameter& p : params_) {
      int from = s.*p.field, to = today.*p.field;
      while (from != to) {  // bisection between the nearest good value and today's
        ThermalProfile trial = s;
        trial.*p.field = to;
        const auto score = Evaluate(trial);
        if (score && *score <= limit) {
          s = trial;
          break;
        }
        const int middle = from + (to - from) / 2;
        if (middle == from) break;
        trial.*p.field = middle;
        const auto mid = Evaluate(trial);
        if (mid && *mid <= limit) s = trial, from = middle;
        else to = middle;
      }
    }
    return s;
  }

  double BestScore() const {
    double b = 1e9;
    for (const auto& [key, v] : seen_) b = std::min(b, v.first);
    return b;
  }
  // The settings closest to today's among those scoring at most limit.
  ThermalProfile Closest(double limit) const {
    const ThermalProfile* chosen = nullptr;
    for (const auto& [key, v] : seen_)
      if (v.first <= limit && (!chosen || Distance(v.second, advisor_.Current()) < Distance(*chosen, advisor_.Current())))
        chosen = &v.second;
    return chosen ? *chosen : advisor_.Current();
  }
  int Evaluated() const { return static_cast<int>(seen_.size()); }

 private:
  std::vector<int> Key(const ThermalProfile& s) const {
    std::vector<int> k;
    for (const ProfileParameter& p : params_) k.push_back(s.*p.field);
    return k;
  }
  const ProfileAdvisor& advisor_;
  const std::vector<ProfileParameter>& params_;
  std::map<std::vector<int>, std::pair<double, ThermalProfile>> seen_;
};

std::string Number(double v, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

// Why the metric stays outside its window at the best settings the controller allows.
std::string Reason(const ProfileAdvisor& advisor, const Prediction& best, ProcessMetric m) {
  const MetricLimits& limits = advisor.Setup().window.limits[static_cast<int>(m)];
  const auto& value = best.metrics[static_cast<int>(m)].value;
  const LagModel& model = advisor.FitSummary().model;
  std::string text = std::string(MetricKey(m)) + ": ";
  if (!value) return text + "при любых допустимых настройках не достигается (нет значения)";
  text += "в лучшем случае " + Number(*value, 1) + " " + MetricUnit(m);
  if (limits.max && *value > *limits.max) text += " при пределе не больше " + Number(*limits.max, 1);
  else if (limits.min && *value < *limits.min) text += " при пределе не меньше " + Number(*limits.min, 1);
  switch (m) {
    case ProcessMetric::Peak:
    case ProcessMetric::Tal:
    case ProcessMetric::RampToPeak:
    case ProcessMetric::TimeToPeak:
    case ProcessMetric::MaxHeatingRate:
      text += "; печь показала нагрев воздуха не быстрее " + Number(model.maxHeatPerSec, 2) + " °C/с, плата отстает от него на " +
              Number(model.boardLagSec, 0) + " с";
      break;
    case ProcessMetric::MaxCoolingRate:
      text += "; воздух печи остывает с постоянной времени " + Number(model.coolLagSec, 0) + " с";
      break;
    default:
      text += "; другие показатели окна не позволяют изменить его дальше";
  }
  return text;
}

}  // namespace

Suggestion SuggestSettings(const ProfileAdvisor& advisor) {
  Search search(advisor);
  const ThermalProfile best = search.Descend(advisor.Current());
  const double limit = search.BestScore() + NearlyAsGoodPwi;
  search.Retreat(best, limit);
  ThermalProfile chosen = search.Closest(limit);
  Suggestion s;
  s.prediction = advisor.Predict(chosen);
  s.changedParameters = Distance(chosen, advisor.Current()).first;
  s.meetsWindow = s.prediction.judgement.verdict == Verdict::Pass;
  s.evaluated = search.Evaluated();
  if (!s.meetsWindow) {
    const Prediction atBest = advisor.Predict(best);
    s.blocking = atBest.judgement.worst;
    if (s.blocking) s.reason = Reason(advisor, atBest, *s.blocking);
  }
  return s;
}
