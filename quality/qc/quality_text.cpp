/*
 * Turns process-window judgements and the lot's values into Russian text lines and key/value
 * facts. Limits and values go through FormatNumber, the same formatter as window text, and then
 * get a decimal comma for display. The CSV facts instead keep the decimal point through
 * PointIndexText and use metric keys rather than captions. WindowJudgementLines is built from
 * PwiSummary, LimitsText, MetricValueText and IndexText, so the headline and the per-metric lines
 * share one notation.
 */
#include "quality/qc/quality_text.h"

#include <cmath>
#include <cstdio>

#include "quality/analysis/analysis_text.h"

namespace {
// Each '.' becomes ','; every caller passes an already formatted number.
std::string Comma(std::string text) {
  for (char& c : text)
    if (c == '.') c = ',';
  return text;
}

// "106.11 %": two decimals, as the record keeps it; "нет" without a figure.
std::string PointIndexText(const std::optional<double>& index) {
  if (!index) return "нет";
  char text[32];
  // The index is rounded to hundredths before printing so the text matches the record's two
  // decimals: 106.114 gives round(10611.4)/100 = 106.11, printed "106.11 %".
  std::snprintf(text, sizeof text, "%.2f %%", std::round(*index * 100) / 100);
  return text;
}
std::string IndexText(const std::optional<double>& index) { return Comma(PointIndexText(index)); }

// A limit as it was written: the shortest decimal that reads back to it.
std::string LimitText(double limit) { return Comma(FormatNumber(limit)); }
std::string WithUnit(ProcessMetric metric, double limit) { return LimitText(limit) + " " + MetricUnit(metric); }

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
  // Reached only for a value outside the listed enumerators; it falls back to the metric's key.
  return MetricKey(metric);
}

std::string LimitsText(ProcessMetric metric, const MetricLimits& l) {
  // With both limits the unit is written once, after the upper one: "235..250 °C". Only one limit
  // gives "не более"/"не менее" with its unit. No limit gives an empty string.
  if (l.min && l.max) return LimitText(*l.min) + ".." + WithUnit(metric, *l.max);
  if (l.max) return "не более " + WithUnit(metric, *l.max);
  if (l.min) return "не менее " + WithUnit(metric, *l.min);
  return {};
}

std::string MetricValueText(ProcessMetric metric, double value) {
  // RoundMetric leaves the nearest double to a decimal of at most 2 (3) places: its shortest form.
  return Comma(FormatNumber(RoundMetric(metric, value))) + " " + MetricUnit(metric);
}

std::string PwiText(const std::optional<double>& pwi) { return IndexText(pwi); }

std::string PwiHeadline(const WindowJudgement& j) {
  // While running, the PWI figure is replaced by "ожидается" because it is not final yet; the
  // verdict is printed either way.
  return std::string("PWI ") + (j.running ? "ожидается" : PwiText(j.pwi)) + " — " + VerdictText(j.verdict);
}

std::string PwiSummary(const WindowJudgement& j) {
  std::string text = "PWI " + PwiText(j.pwi);
  if (j.worst) text += " (хуже всего: " + MetricCaption(*j.worst) + ")";
  return text;
}

std::vector<std::string> WindowJudgementLines(const WindowJudgement& j) {
  std::vector<std::string> lines{"Окно процесса " + j.windowName + ": " + PwiSummary(j) + " — " + VerdictText(j.verdict)};
  for (const MetricJudgement& m : j.metrics) {
    // A metric without a value still gets its limits, index and verdict on the line.
    const std::string value = m.value ? MetricValueText(m.metric, *m.value) : "нет данных";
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
  // Codes are joined with ", "; no barcodes leaves an empty string, which add then drops.
  for (const std::string& code : v.barcodes) codes += (codes.empty() ? "" : ", ") + code;
  add("Штрихкоды", codes);
  return facts;
}

std::vector<std::pair<std::string, std::string>> WindowJudgementFacts(const WindowJudgement& j) {
  // Unlike TraceabilityFacts, an empty value is kept here: without a worst metric the key still
  // appears with "". The PWI uses the point form for the CSV.
  return {{"Окно процесса", j.windowName},
          {"PWI", PointIndexText(j.pwi)},
          {"Худший показатель", j.worst ? MetricKey(*j.worst) : ""},
          {"Итог по окну процесса", VerdictText(j.verdict)}};
}
