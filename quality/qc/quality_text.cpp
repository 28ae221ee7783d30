#include "quality/qc/quality_text.h"

#include <cmath>
#include <cstdio>

#include "quality/analysis/analysis_text.h"

namespace {
std::string WithUnit(ProcessMetric metric, double value) { return NumberText(value) + " " + MetricUnit(metric); }

std::string IndexText(const std::optional<double>& index) {
  if (!index) return "нет";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f %%", std::round(*index * 100) / 100);
  std::string s = text;
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}
}  // namespace

std::string MetricCaption(ProcessMetric metric) {
  switch (metric) {
    case ProcessMetric::Peak: return "Пик";
    case ProcessMetric::Tal: return "Время выше ликвидуса";
    case ProcessMetric::Soak: return "Время выдержки";
    case ProcessMetric::TimeToPeak: return "Время до пика";
    case ProcessMetric::RampToPeak: return "Подъем к пику";
    case ProcessMetric::TimeNearPeak: return "Время у пика";
    case ProcessMetric::MaxHeatingRate: return "Макс. скорость нагрева";
    case ProcessMetric::MaxCoolingRate: return "Макс. скорость охлаждения";
    case ProcessMetric::DeltaChannels: return "Разность каналов";
  }
  return MetricKey(metric);
}

std::string LimitsText(ProcessMetric metric, const MetricLimits& l) {
  if (l.min && l.max) return NumberText(*l.min) + ".." + WithUnit(metric, *l.max);
  if (l.max) return "не более " + WithUnit(metric, *l.max);
  if (l.min) return "не менее " + WithUnit(metric, *l.min);
  return {};
}

std::string PwiText(const std::optional<double>& pwi) { return IndexText(pwi); }

std::string PwiSummary(const WindowJudgement& j) {
  std::string text = "PWI " + PwiText(j.pwi);
  if (j.worst) text += " (хуже всего: " + MetricCaption(*j.worst) + ")";
  return text;
}

std::vector<std::string> WindowJudgementLines(const WindowJudgement& j) {
  std::vector<std::string> lines{"Окно процесса " + j.windowName + ": " + PwiSummary(j) + " — " + VerdictText(j.verdict)};
  for (const MetricJudgement& m : j.metrics) {
    const std::string value = m.value ? WithUnit(m.metric, *m.value) : "нет данных";
    lines.push_back(MetricCaption(m.metric) + ": " + value + " (" + LimitsText(m.metric, m.limits) + "), индекс " +
                    IndexText(m.index) + " — " + VerdictText(m.verdict));
  }
  return lines;
}

std::vector<std::pair<std::string, std::string>> TraceabilityFacts(const Traceability& v) {
  std::vector<std::pair<std::string, std::string>> facts;
  auto add = [&facts](const char* key, const std::string& value) {
    if (!value.empty()) facts.emplace_back(key, value);
  };
  add("Печь", v.oven);
  add("Изделие", v.product);
  add("Партия", v.lot);
  add("Оператор", v.operatorName);
  std::string codes;
  for (const std::string& code : v.barcodes) codes += (codes.empty() ? "" : ", ") + code;
  add("Штрихкоды", codes);
  return facts;
}

std::vector<std::pair<std::string, std::string>> WindowJudgementFacts(const WindowJudgement& j) {
  return {{"Окно процесса", j.windowName},
          {"PWI", PwiText(j.pwi)},
          {"Худший показатель", j.worst ? MetricKey(*j.worst) : ""},
          {"Итог по окну процесса", VerdictText(j.verdict)}};
}
