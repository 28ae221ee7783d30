/*
 * Gathers, for each metric, the values of the cycles that show it, computes its control chart and
 * the share within the spec limits, and renders the result as indented JSON or as text.
 * ComputeSpcStatistics fills SpcStatistics. SpcJson and SpcText then read it together with the
 * CycleSeries it came from, because series indices and violation indices point into that cycle
 * list. A window, if given, supplies each metric's spec limits, and PWI gets only an upper limit
 * of 100.
 */
#include "archive/spc/spc_report.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>

#include "archive/listing/file_name_text.h"

namespace {
std::optional<double> YieldOf(const MetricSeries& series, const SpecLimits& limits) {
  // The denominator counts charted values and cycles beyond their window, but the numerator counts
  // only values, so beyond cycles count as out. Example: 8 values with 6 inside, plus 2 beyond,
  // gives 6/10 = 60 %.
  const std::size_t all = series.values.size() + series.beyond.size();
  // A missing side of the limits is unbounded; with neither side there is nothing to measure
  // against.
  if (all == 0 || (!limits.lsl && !limits.usl)) return std::nullopt;
  const auto inside = std::count_if(series.values.begin(), series.values.end(), [&limits](double v) {
    // Both bounds are inclusive, so a value equal to a limit counts as inside.
    return (!limits.lsl || v >= *limits.lsl) && (!limits.usl || v <= *limits.usl);
  });
  return 100.0 * static_cast<double>(inside) / static_cast<double>(all);
}
}  // namespace

SpcStatistics ComputeSpcStatistics(const std::vector<SeriesCycle>& cycles, const std::optional<ProcessWindow>& window) {
  SpcStatistics statistics;
  statistics.cycles = cycles.size();
  if (!cycles.empty()) {
    // from and to are the first and last cycles in the order given, and they are always set
    // together.
    statistics.from = StampIso(cycles.front().name);
    statistics.to = StampIso(cycles.back().name);
  }
  for (int m = 0; m < SeriesMetricCount; ++m) {
    MetricStatistics& metric = statistics.metrics[m];
    // PWI's upper limit is 100 whatever the window says about it. Without a window the limits stay
    // empty, so no capability figures and no yield.
    if (window && m == PwiMetric) metric.limits.usl = 100;
    else if (window) metric.limits = {window->limits[m].min, window->limits[m].max};
    metric.series = SeriesOf(cycles, m);
    // The chart is computed over series.values only; cycles beyond their window are not charted.
    metric.chart = ComputeControlChart(metric.series.values, metric.limits);
    metric.yield = YieldOf(metric.series, metric.limits);
  }
  return statistics;
}

std::string StampIso(const std::string& stamp) {
  int y, mo, d, h, mi, s;
  char tail;
  // Accepts a name that is exactly the 19-character stamp, or the stamp followed by a space and a
  // suffix such as " (2)". sscanf must fill all six numbers from the first 19 characters. Anything
  // else is returned unchanged.
  if (stamp.size() < 19 || (stamp.size() > 19 && stamp[19] != ' ') ||
      std::sscanf(stamp.substr(0, 19).c_str(), "%4d.%2d.%2d %2d.%2d.%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
    return stamp;
  char iso[32];
  std::snprintf(iso, sizeof iso, "%04d-%02d-%02dT%02d:%02d:%02d", y, mo, d, h, mi, s);
  return iso;
}

namespace {

// An absent figure becomes JSON null, so every key is present in each metric and the shape stays
// fixed.
QJsonValue Number(const std::optional<double>& value) { return value ? QJsonValue(*value) : QJsonValue(); }
QJsonValue Text(const std::optional<std::string>& value) { return value ? QJsonValue(FileNameText(*value)) : QJsonValue(); }

QJsonObject MetricJson(const MetricStatistics& metric, const std::vector<SeriesCycle>& cycles) {
  const ControlChart& c = metric.chart;
  QJsonArray violations;
  for (const RuleViolation& v : c.violations)
    violations.append(QJsonObject{{"report", FileNameText(cycles[metric.series.cycles[v.index]].name)},
                                  {"rule", static_cast<int>(v.rule)}});
  QJsonArray beyond;
  for (const std::size_t cycle : metric.series.beyond) beyond.append(FileNameText(cycles[cycle].name));
  // Counts are passed as doubles because JSON numbers are doubles.
  return QJsonObject{{"n", static_cast<double>(c.n)},  {"mean", Number(c.mean)},
                     {"min", Number(c.min)},           {"max", Number(c.max)},
                     {"sigmaWithin", Number(c.sigmaWithin)}, {"sigmaOverall", Number(c.sigmaOverall)},
                     {"ucl", Number(c.ucl)},           {"lcl", Number(c.lcl)},
                     {"mrBar", Number(c.mrBar)},       {"mrUcl", Number(c.mrUcl)},
                     {"lsl", Number(metric.limits.lsl)}, {"usl", Number(metric.limits.usl)},
                     {"cp", Number(c.cp)},             {"cpk", Number(c.cpk)},
                     {"pp", Number(c.pp)},             {"ppk", Number(c.ppk)},
                     {"yield", Number(metric.yield)}, {"beyondWindow", beyond},
                     {"violations", violations}};
}

std::string Figure(const std::optional<double>& value) {
  // A missing figure shows as a dash; all others have three decimals.
  if (!value) return "—";
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", *value);
  return text;
}

}  // namespace

std::string SpcJson(const SpcStatistics& statistics, const CycleSeries& series) {
  QJsonObject metrics;
  for (int m = 0; m < SeriesMetricCount; ++m)
    metrics[SeriesMetricKey(m)] = MetricJson(statistics.metrics[m], series.cycles);
  QJsonArray unfinished, unreadable;
  for (const std::string& name : series.unfinished) unfinished.append(FileNameText(name));
  for (const UnreadableReport& report : series.unreadable)
    unreadable.append(QJsonObject{{"file", FileNameText(report.file)}, {"reason", QString::fromStdString(report.reason)}});
  const QJsonObject object{{"cycles", static_cast<double>(statistics.cycles)},
                           {"from", Text(statistics.from)},
                           {"to", Text(statistics.to)},
                           {"metrics", metrics},
                           {"unfinished", unfinished},
                           {"unreadable", unreadable}};
  return QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString();
}

std::string SpcText(const SpcStatistics& statistics, const CycleSeries& series) {
  const std::vector<SeriesCycle>& cycles = series.cycles;
  std::string text = "Циклов:  " + std::to_string(statistics.cycles) + "\n";
  // to is set whenever from is, so dereferencing it here is sound.
  if (statistics.from) text += "С " + *statistics.from + " по " + *statistics.to + "\n";
  if (!series.unfinished.empty())
    text += "Не взяты (запись не завершена или оборвана): " + std::to_string(series.unfinished.size()) + "\n";
  for (int m = 0; m < SeriesMetricCount; ++m) {
    const MetricStatistics& metric = statistics.metrics[m];
    const ControlChart& c = metric.chart;
    // A metric with no charted values and no cycles beyond the window is left out of the text
    // entirely.
    if (c.n == 0 && metric.series.beyond.empty()) continue;
    text += std::string("\n") + SeriesMetricKey(m) + ": n " + std::to_string(c.n) + ", среднее " + Figure(c.mean) +
            ", мин " + Figure(c.min) + ", макс " + Figure(c.max) + "\n";
    text += "  НКГ " + Figure(c.lcl) + ", ВКГ " + Figure(c.ucl) + ", MR ср. " + Figure(c.mrBar) + ", ВКГ MR " +
            Figure(c.mrUcl) + ", σ внутр. " + Figure(c.sigmaWithin) + ", σ общ. " + Figure(c.sigmaOverall) + "\n";
    // The capability line appears only when at least one limit exists.
    if (metric.limits.lsl || metric.limits.usl)
      text += "  НГД " + Figure(metric.limits.lsl) + ", ВГД " + Figure(metric.limits.usl) + ": Cp " + Figure(c.cp) +
              ", Cpk " + Figure(c.cpk) + ", Pp " + Figure(c.pp) + ", Ppk " + Figure(c.ppk) + "\n";
    if (metric.yield) text += "  В пределах: " + Figure(metric.yield) + " %\n";
    // Here names are written raw, unlike the JSON, which passes them through FileNameText.
    for (const std::size_t cycle : metric.series.beyond) text += "  " + cycles[cycle].name + ": за окном (> 100 %)\n";
    for (const RuleViolation& v : c.violations)
      text += "  " + cycles[metric.series.cycles[v.index]].name + ": правило " + std::to_string(static_cast<int>(v.rule)) +
              "\n";
  }
  return text;
}
