#include "quality/advisor/profile_advisor.h"

#include <algorithm>
#include <cmath>

#include "quality/advisor/profile_parameters.h"
#include "quality/advisor/small_linear.h"

namespace {

constexpr std::size_t MaxCurvesFitted = 12;  // the latest cycles are enough to fit five figures
constexpr double SlopePenalty = 1;   // a correction of a slope costs as much as one cycle one step away
constexpr double PriorWeight = 2;    // cycles' worth of the physical model's own error in each metric's
constexpr double MinRiseC = 20;      // a judged channel that rises less shows no probe on the board

// The physical model's error in a metric for a curve error of rmsC: a temperature carries it as
// it is, a time at a crossing divides it by the curve's slope there (about 1 °C/s; twice for a time
// between two crossings), a rate by the rate window. Never below what whole degrees and seconds allow.
double PriorError(ProcessMetric m, double rmsC) {
  switch (m) {
    case ProcessMetric::Peak:
    case ProcessMetric::DeltaChannels: return std::max(0.5, rmsC);
    case ProcessMetric::Tal:
    case ProcessMetric::Soak: return std::max(1.0, 2 * rmsC);
    case ProcessMetric::TimeNearPeak: return std::max(2.0, 4 * rmsC);
    case ProcessMetric::TimeToPeak: return std::max(3.0, 10 * rmsC);
    case ProcessMetric::RampToPeak:
    case ProcessMetric::MaxHeatingRate:
    case ProcessMetric::MaxCoolingRate: return std::max(0.05, 0.1 * rmsC);
  }
  return rmsC;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

std::optional<double> PwiOf(const ProcessWindow& window, ProcessMetric m, double value) {
  ProcessWindow one{window.name, {}};
  one.limits[static_cast<int>(m)] = window.limits[static_cast<int>(m)];
  ProcessMetrics values{};
  values[static_cast<int>(m)] = value;
  return JudgeWindow(one, values).pwi;
}

}  // namespace

std::optional<ProfileAdvisor> ProfileAdvisor::Fit(const std::vector<AdvisorCycle>& basis, const AdvisorSetup& setup,
                                                  std::string& error) {
  if (basis.empty()) {
    error = "нет циклов для подбора";
    return std::nullopt;
  }
  ProfileAdvisor a;
  a.setup_ = setup;
  a.setup_.metrics.secondChannel.reset();  // the model predicts the judged channel alone
  a.current_ = basis.back().settings;
  if (ParametersOf(a.current_.kind).empty()) {
    error = "профиль последнего цикла неизвестен";
    return std::nullopt;
  }
  const int channel = setup.metrics.channel;
  std::vector<const AdvisorCycle*> used;
  std::vector<ProgramRules> rules;
  for (const AdvisorCycle& c : basis) {
    if (c.settings.kind != a.current_.kind) {
      a.fit_.notes.push_back(c.name + ": другой тип профиля");
      continue;
    }
    int low = 1 << 20, high = -(1 << 20);
    for (const CycleSample& s : c.samples) low = std::min(low, s.temps[channel]), high = std::max(high, s.temps[channel]);
    const auto learned = LearnProgramRules(c.settings, c.samples, c.stageChanges);
    if (!learned) {
      a.fit_.notes.push_back(c.name + ": нет смен стадий в записи цикла");
      continue;
    }
    if (high - low < MinRiseC) {
      a.fit_.notes.push_back(c.name + ": оцениваемый канал не нагревался (нет датчика)");
      continue;
    }
    used.push_back(&c);
    rules.push_back(*learned);
  }
  if (used.empty()) {
    error = "ни один цикл не подходит для подбора";
    return std::nullopt;
  }
  a.fit_.rules = CombineRules(rules);
  std::vector<double> starts;
  for (const AdvisorCycle* c : used) {
    a.fit_.cycles.push_back(c->name);
    starts.push_back(c->samples.front().temps[channel]);
  }
  a.startC_ = Median(starts);

  std::vector<FitCurve> curves;
  for (std::size_t i = used.size() > MaxCurvesFitted ? used.size() - MaxCurvesFitted : 0; i < used.size(); ++i) {
    FitCurve curve;
    for (const CycleSample& s : used[i]->samples) {
      curve.seconds.push_back(s.Seconds());
      curve.tr.push_back(s.temps[ChannelTr]);
      curve.channel.push_back(s.temps[channel]);
    }
    curves.push_back(std::move(curve));
  }
  const LagFit lag = FitLagModel(curves, a.fit_.rules.ambientC);
  a.fit_.model = lag.model;
  a.fit_.curveRmsC = lag.rmsC;
  a.fit_.curveRmsPerCycle = lag.rmsPerCurve;

  // Each metric's correction of the physical prediction: a ridge least-squares fit of the residuals
  // (measured − physical) on the settings' offsets from today's. The intercept is free; each slope
  // is pulled towards zero (the physical model's own sensitivity) by SlopePenalty.
  const std::vector<ProfileParameter>& params = ParametersOf(a.current_.kind);
  const std::size_t k = params.size();
  std::vector<std::vector<double>> rows;
  std::vector<ProcessMetrics> measured, physical;
  for (const AdvisorCycle* c : used) {
    rows.push_back(a.Offsets(c->settings));
    rows.back().insert(rows.back().begin(), 1.0);
    measured.push_back(MeasureProcessMetrics(c->samples, a.setup_.metrics));
    ProfileAdvisor own = a;
    own.fit_.rules.startC = c->samples.front().temps[ChannelTr];
    own.startC_ = c->samples.front().temps[channel];
    const Prediction p = own.Run(c->settings, false);
    ProcessMetrics values{};
    for (int m = 0; m < ProcessMetricCount; ++m) values[m] = p.metrics[m].value;
    physical.push_back(values);
  }
  for (int m = 0; m < ProcessMetricCount; ++m) {
    std::vector<std::vector<double>> x;
    std::vector<double> r;
    for (std::size_t i = 0; i < used.size(); ++i)
      if (measured[i][m] && physical[i][m]) x.push_back(rows[i]), r.push_back(*measured[i][m] - *physical[i][m]);
    if (r.empty()) continue;
    std::vector<std::vector<double>> normal(k + 1, std::vector<double>(k + 1, 0));
    std::vector<double> rhs(k + 1, 0);
    for (std::size_t i = 0; i < r.size(); ++i)
      for (std::size_t p = 0; p <= k; ++p) {
        rhs[p] += x[i][p] * r[i];
        for (std::size_t q = 0; q <= k; ++q) normal[p][q] += x[i][p] * x[i][q];
      }
    for (std::size_t p = 1; p <= k; ++p) normal[p][p] += SlopePenalty;
    Correction& c = a.corrections_[m];
    c.inverse = InvertMatrix(normal);
    if (c.inverse.empty()) continue;
    c.coefficients = MultiplyMatrix(c.inverse, rhs);
    double left = 0;
    for (std::size_t i = 0; i < r.size(); ++i) {
      double fitted = 0;
      for (std::size_t p = 0; p <= k; ++p) fitted += x[i][p] * c.coefficients[p];
      left += (r[i] - fitted) * (r[i] - fitted);
    }
    const double prior = PriorError(static_cast<ProcessMetric>(m), lag.rmsC);
    c.sigma = std::sqrt((left + PriorWeight * prior * prior) / (static_cast<double>(r.size()) + PriorWeight));
    a.fit_.metricError[m] = c.sigma;
  }
  // The sensitivities as they stand now: the physical model's (one step either side of today's
  // settings) and the correction's slope, per unit of each parameter.
  for (std::size_t j = 0; j < k; ++j) {
    ThermalProfile up = a.current_, down = a.current_;
    up.*params[j].field += static_cast<int>(params[j].step);
    down.*params[j].field -= static_cast<int>(params[j].step);
    const Prediction pu = a.Run(up, false), pd = a.Run(down, false);
    for (int m = 0; m < ProcessMetricCount; ++m) {
      double slope = 0;
      if (pu.metrics[m].value && pd.metrics[m].value) slope = (*pu.metrics[m].value - *pd.metrics[m].value) / (2 * params[j].step);
      if (!a.corrections_[m].coefficients.empty()) slope += a.corrections_[m].coefficients[j + 1] / params[j].step;
      a.fit_.sensitivity[m].push_back(slope);
    }
  }
  return a;
}

std::vector<double> ProfileAdvisor::Offsets(const ThermalProfile& settings) const {
  std::vector<double> z;
  for (const ProfileParameter& p : ParametersOf(current_.kind)) z.push_back((settings.*p.field - current_.*p.field) / p.step);
  return z;
}

Prediction ProfileAdvisor::Predict(const ThermalProfile& settings) const { return Run(settings, true); }
Prediction ProfileAdvisor::PredictPhysical(const ThermalProfile& settings) const { return Run(settings, false); }

Prediction ProfileAdvisor::Run(const ThermalProfile& settings, bool corrected) const {
  Prediction p;
  p.settings = settings;
  const SetpointProgram program(settings, fit_.rules);
  std::vector<double> seconds;
  for (double t = 0; t <= program.EndSeconds() + 1e-9; t += 1) seconds.push_back(t);
  const auto tr = [&program](double t) { return program.At(t); };
  p.curve = RunLagModel(fit_.model, tr, startC_, seconds);
  // Measured as a cycle of whole degrees, by the same code as every recorded cycle.
  std::vector<CycleSample> samples(seconds.size());
  for (std::size_t i = 0; i < seconds.size(); ++i) {
    p.setpoint.push_back(program.At(seconds[i]));
    samples[i].ms = SecondsToMs(seconds[i]);
    samples[i].temps.fill(static_cast<int>(std::lround(p.setpoint[i])));
    samples[i].temps[setup_.metrics.channel] = static_cast<int>(std::lround(p.curve[i]));
  }
  const ProcessMetrics values = MeasureProcessMetrics(samples, setup_.metrics);
  std::vector<double> x = Offsets(settings);
  x.insert(x.begin(), 1.0);
  ProcessMetrics shown{};
  for (int m = 0; m < ProcessMetricCount; ++m) {
    MetricPrediction& out = p.metrics[m];
    out.value = values[m];
    const Correction& c = corrections_[m];
    if (!out.value || c.coefficients.empty()) continue;
    double spread = 1;
    for (std::size_t i = 0; i < x.size(); ++i)
      for (std::size_t j = 0; j < x.size(); ++j) spread += x[i] * c.inverse[i][j] * x[j];
    out.halfWidth = 2 * c.sigma * std::sqrt(spread);
    if (corrected)
      for (std::size_t i = 0; i < x.size(); ++i) *out.value += c.coefficients[i] * x[i];
  }
  for (int m = 0; m < ProcessMetricCount; ++m) shown[m] = p.metrics[m].value;
  p.judgement = JudgeWindow(setup_.window, shown);
  // The PWI over the intervals: each metric's index at the ends of its interval (and at the middle
  // of a two-sided window when the interval holds it).
  for (int m = 0; m < ProcessMetricCount; ++m) {
    const MetricLimits& limits = setup_.window.limits[m];
    const MetricPrediction& mp = p.metrics[m];
    if (!limits.IsSet() || !mp.value) continue;
    std::vector<double> at{*mp.value - mp.halfWidth, *mp.value + mp.halfWidth};
    if (limits.min && limits.max) {
      const double middle = (*limits.min + *limits.max) / 2;
      if (std::abs(middle - *mp.value) <= mp.halfWidth) at.push_back(middle);
    }
    std::optional<double> low, high;
    for (const double v : at)
      if (const auto index = PwiOf(setup_.window, static_cast<ProcessMetric>(m), v)) {
        low = std::min(low.value_or(*index), *index);
        high = std::max(high.value_or(*index), *index);
      }
    if (low) p.pwiLow = std::max(p.pwiLow.value_or(*low), *low);
    if (high) p.pwiHigh = std::max(p.pwiHigh.value_or(*high), *high);
  }
  return p;
}
