/*
 * Runs the advise command: it checks the folder, settles the process window, gathers the cycles of
 * the folder and fits a ProfileAdvisor to them. The fitted advisor then predicts the current
 * profile, the suggested one and, with --set, a profile tried by hand. The helpers turn a
 * Prediction and the fit summary into JSON or text lines, rounding every number to a fixed unit
 * for output. Files that cannot be read are reported as they are found, and they decide the exit
 * code only after the output is written.
 */
#include "archive/report_tool/advise_command.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "platform/core/system_files.h"
#include "quality/advisor/profile_parameters.h"
#include "quality/advisor/profile_search.h"
#include "quality/record/record_json.h"
#include "archive/advice/advice_basis.h"

namespace {

// Indexed by advisor.Setup().metrics.channel, so that channel must be 0, 1 or 2.
const char* const ChannelNames[] = {"Tr", "Ti", "Te"};

QString Text(const std::string& s) { return QString::fromStdString(s); }
QJsonValue Optional(const std::optional<double>& v) { return v ? QJsonValue(*v) : QJsonValue(); }
// Rounds to the nearest multiple of unit, e.g. Round(3.14159, 0.01) = round(314.159) * 0.01 =
// 3.14.
double Round(double v, double unit) { return std::round(v / unit) * unit; }

QJsonObject ParametersJson(const ThermalProfile& s) {
  QJsonObject o;
  o["kind"] = Text(ProfileKindName(s.kind));
  // Each parameter of the profile kind reads its member through the member pointer p.field and is
  // stored under p.key, so the keys follow ParametersOf for that kind.
  for (const ProfileParameter& p : ParametersOf(s.kind)) o[p.key] = s.*p.field;
  return o;
}

QJsonObject PredictionJson(const Prediction& p) {
  QJsonObject metrics;
  for (const MetricJudgement& j : p.judgement.metrics) {
    // The judgement lists the metrics, while the half-widths come from p.metrics, indexed by the
    // metric's enum value.
    const MetricPrediction& m = p.metrics[static_cast<int>(j.metric)];
    // Absent values and indices become JSON null rather than a number. Present values are rounded
    // to 0.01 and indices to 0.1.
    QJsonObject o{{"value", Optional(j.value ? std::optional(Round(*j.value, 0.01)) : std::nullopt)},
                  {"halfWidth", Round(m.halfWidth, 0.01)},
                  {"min", Optional(j.limits.min)},
                  {"max", Optional(j.limits.max)},
                  {"index", Optional(j.index ? std::optional(Round(*j.index, 0.1)) : std::nullopt)},
                  {"verdict", Text(std::string(VerdictJsonName(j.verdict)))}};
    metrics[MetricKey(j.metric)] = o;
  }
  // pwiInterval is written only when both bounds exist. durationSeconds counts the gaps between
  // curve points, e.g. 301 points give 300, and an empty curve gives 0.
  return {{"parameters", ParametersJson(p.settings)},
          {"metrics", metrics},
          {"pwi", Optional(p.judgement.pwi ? std::optional(Round(*p.judgement.pwi, 0.1)) : std::nullopt)},
          {"pwiInterval", p.pwiLow && p.pwiHigh ? QJsonValue(QJsonArray{Round(*p.pwiLow, 0.1), Round(*p.pwiHigh, 0.1)}) : QJsonValue()},
          {"worst", p.judgement.worst ? QJsonValue(MetricKey(*p.judgement.worst)) : QJsonValue()},
          {"verdict", Text(std::string(VerdictJsonName(p.judgement.verdict)))},
          {"durationSeconds", static_cast<double>(p.curve.empty() ? 0 : p.curve.size() - 1)}};
}

// Describes what the fit rests on: the cycles used, what was skipped (the basis's skips followed
// by the fit's notes), the fitted model and its errors.
QJsonObject BasisJson(const ProfileAdvisor& advisor, const AdviceBasis& basis) {
  const AdvisorFit& fit = advisor.FitSummary();
  const ProgramRules& r = fit.rules;
  const LagModel& m = fit.model;
  QJsonArray reports, skipped, perCycle;
  for (const std::string& name : fit.cycles) reports.append(Text(name));
  for (const std::string& s : basis.skipped) skipped.append(Text(s));
  for (const std::string& s : fit.notes) skipped.append(Text(s));
  for (const double v : fit.curveRmsPerCycle) perCycle.append(Round(v, 0.01));
  QJsonObject metricErrors, sensitivity;
  const std::vector<ProfileParameter>& params = ParametersOf(advisor.Current().kind);
  // Metric errors and sensitivities are written only for metrics whose window limit is set.
  // Sensitivities pair parameters with columns by position and stop at the shorter of the two
  // lists.
  for (int k = 0; k < ProcessMetricCount; ++k) {
    if (!advisor.Setup().window.limits[k].IsSet()) continue;
    metricErrors[MetricKey(static_cast<ProcessMetric>(k))] = Round(fit.metricError[k], 0.01);
    QJsonObject per;
    for (std::size_t j = 0; j < params.size() && j < fit.sensitivity[k].size(); ++j) per[params[j].key] = Round(fit.sensitivity[k][j], 0.001);
    sensitivity[MetricKey(static_cast<ProcessMetric>(k))] = per;
  }
  const QJsonObject program{{"startC", Round(r.startC, 0.1)},
                            {"freeRampPerSec", QJsonArray{Round(r.freeRatePerSec[0], 0.01), Round(r.freeRatePerSec[1], 0.01), Round(r.freeRatePerSec[2], 0.01)}},
                            {"rateFactor", QJsonArray{Round(r.rateFactor[0], 0.001), Round(r.rateFactor[1], 0.001), Round(r.rateFactor[2], 0.001)}},
                            {"holdExtraSeconds", QJsonArray{Round(r.holdExtraSec[0], 0.1), Round(r.holdExtraSec[1], 0.1)}},
                            {"peakOffsetC", Round(r.peakOffsetC, 0.1)},
                            {"ambientC", Round(r.ambientC, 0.1)},
                            {"coolingTauSeconds", Round(r.coolingTauSec, 0.1)},
                            {"endOffsetC", Round(r.endOffsetC, 0.1)}};
  const QJsonObject model{{"program", program},
                          {"heatLagSeconds", Round(m.heatLagSec, 0.01)},
                          {"coolLagSeconds", Round(m.coolLagSec, 0.01)},
                          {"boardLagSeconds", Round(m.boardLagSec, 0.01)},
                          {"probeLagSeconds", Round(m.probeLagSec, 0.01)},
                          {"gain", Round(m.gain, 0.001)},
                          {"coolGain", Round(m.coolGain, 0.001)},
                          {"maxHeatPerSec", Round(m.maxHeatPerSec, 0.001)},
                          {"heaterCeilingC", Round(m.heaterCeilingC, 0.1)},
                          {"roomC", Round(m.roomC, 0.1)}};
  return {{"reports", reports},
          {"skipped", skipped},
          {"channel", ChannelNames[advisor.Setup().metrics.channel]},
          {"window", Text(advisor.Setup().window.name)},
          {"model", model},
          {"fitError", QJsonObject{{"curveRmsC", Round(fit.curveRmsC, 0.01)}, {"perCycle", perCycle}, {"metrics", metricErrors}}},
          {"sensitivities", sensitivity}};
}

// One text block per prediction. PWI is printed with one decimal, or "нет" when absent, and its
// interval is printed as whole numbers. The same buffer is reused for both.
std::string Line(const char* label, const Prediction& p) {
  char pwi[64];
  std::snprintf(pwi, sizeof pwi, "%.1f", p.judgement.pwi.value_or(-1));
  std::string text = std::string(label) + ": " + ParameterText(p.settings) + "; PWI " + (p.judgement.pwi ? pwi : "нет");
  if (p.pwiLow && p.pwiHigh) {
    std::snprintf(pwi, sizeof pwi, " (%.0f..%.0f)", *p.pwiLow, *p.pwiHigh);
    text += pwi;
  }
  text += "\n";
  for (const MetricJudgement& j : p.judgement.metrics) {
    char row[160];
    std::snprintf(row, sizeof row, "  %-16s %8.2f ± %.2f %s\n", MetricKey(j.metric), j.value.value_or(0),
                  p.metrics[static_cast<int>(j.metric)].halfWidth, MetricUnit(j.metric));
    // A metric without a value gets a "нет значения" row, so the 0 formatted into row is never
    // shown.
    text += j.value ? row : "  " + std::string(MetricKey(j.metric)) + " нет значения\n";
  }
  return text;
}

}  // namespace

// The steps run in a fixed order: the folder check, the window, gathering, fitting, the optional
// --set prediction and then the output. Any failure before the output returns at once with an
// error on err.
int RunAdviseTool(const ToolArgs& args, std::ostream& out, std::ostream& err, const QualitySettings& quality) {
  std::error_code error;
  if (!std::filesystem::is_directory(args.target, error)) {
    err << "lorn-report: " << Utf8Text(args.target) << ": нет такой папки\n";
    return ExitFileFailed;
  }
  std::optional<ProcessWindow> window;
  if (!ChosenWindow(args, quality, window, err)) return ExitFileFailed;
  // With neither --limits nor --window given, the window in force from the quality settings
  // replaces whatever ChosenWindow set.
  if (!args.limits && !args.window) window = WindowInForce(quality.qc, quality.windowFolder);
  if (!window) {
    err << "lorn-report: окно процесса в силе не читается\n";
    return ExitFileFailed;
  }
  const AdviceBasis basis = GatherAdviceBasis(args.target, args.filter);
  // Unreadable files do not stop the advice. They only change the exit code at the end.
  for (const std::string& file : basis.unreadable) err << "lorn-report: " << file << ": файл не читается\n";
  std::string why;
  const auto advisor = ProfileAdvisor::Fit(basis.cycles, {*window, quality.metrics}, why);
  if (!advisor) {
    err << "lorn-report: подбор невозможен: " << why << "\n";
    return ExitFileFailed;
  }
  std::optional<Prediction> whatIf;
  if (args.set) {
    ThermalProfile tried = advisor->Current();
    // --set edits a copy of the current profile. A bad parameter text is a usage error and is
    // reported before anything is written to out.
    if (const auto bad = ApplyParameterText(*args.set, tried)) {
      err << "lorn-report: --set: " << *bad << "\n";
      return ExitUsage;
    }
    whatIf = advisor->Predict(tried);
  }
  const Prediction current = advisor->Predict(advisor->Current());
  const Suggestion suggestion = SuggestSettings(*advisor);
  if (args.json) {
    QJsonObject suggested = PredictionJson(suggestion.prediction);
    suggested["changedParameters"] = suggestion.changedParameters;
    suggested["meetsWindow"] = suggestion.meetsWindow;
    suggested["blocking"] = suggestion.blocking ? QJsonValue(MetricKey(*suggestion.blocking)) : QJsonValue();
    suggested["reason"] = suggestion.reason.empty() ? QJsonValue() : QJsonValue(Text(suggestion.reason));
    // whatIf is null in the JSON when --set was not given.
    const QJsonObject root{{"basis", BasisJson(*advisor, basis)},
                           {"current", PredictionJson(current)},
                           {"suggested", suggested},
                           {"whatIf", whatIf ? QJsonValue(PredictionJson(*whatIf)) : QJsonValue()}};
    out << QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
  } else {
    char fit[160];
    std::snprintf(fit, sizeof fit, "Циклов: %zu; модель расходится с записанной кривой в среднем на %.1f °C\n",
                  advisor->FitSummary().cycles.size(), advisor->FitSummary().curveRmsC);
    out << fit << Line("Сейчас", current) << Line("Предлагается", suggestion.prediction);
    // The reason is printed only when the suggestion cannot meet the window.
    if (!suggestion.meetsWindow) out << "Окно недостижимо: " << suggestion.reason << "\n";
    if (whatIf) out << Line("Проба", *whatIf);
  }
  // A complete output still ends with ExitFileFailed if any report was unreadable.
  return basis.unreadable.empty() ? ExitDone : ExitFileFailed;
}
