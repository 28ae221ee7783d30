#include "archive/spc/spc_report.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

SpcStatistics ComputeSpcStatistics(const std::vector<SeriesCycle>& cycles, const std::optional<ProcessWindow>& window) {
  SpcStatistics statistics;
  statistics.cycles = cycles.size();
  if (!cycles.empty()) {
    statistics.from = StampIso(cycles.front().name);
    statistics.to = StampIso(cycles.back().name);
  }
  for (int m = 0; m < SeriesMetricCount; ++m) {
    MetricStatistics& metric = statistics.metrics[m];
    if (window && m == PwiMetric) metric.limits.usl = 100;
    else if (window) metric.limits = {window->limits[m].min, window->limits[m].max};
    metric.series = SeriesOf(cycles, m);
    metric.chart = ComputeControlChart(metric.series.values, metric.limits);
  }
  return statistics;
}

std::string StampIso(const std::string& stamp) {
  int y, mo, d, h, mi, s;
  char tail;
  if (stamp.size() != 19 ||
      std::sscanf(stamp.c_str(), "%4d.%2d.%2d %2d.%2d.%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
    return stamp;
  char iso[32];
  std::snprintf(iso, sizeof iso, "%04d-%02d-%02dT%02d:%02d:%02d", y, mo, d, h, mi, s);
  return iso;
}

namespace {

QJsonValue Number(const std::optional<double>& value) { return value ? QJsonValue(*value) : QJsonValue(); }
QJsonValue Text(const std::optional<std::string>& value) {
  return value ? QJsonValue(QString::fromStdString(*value)) : QJsonValue();
}

QJsonObject MetricJson(const MetricStatistics& metric, const std::vector<SeriesCycle>& cycles) {
  const ControlChart& c = metric.chart;
  QJsonArray violations;
  for (const RuleViolation& v : c.violations)
    violations.append(QJsonObject{{"report", QString::fromStdString(cycles[metric.series.cycles[v.index]].name)},
                                  {"rule", static_cast<int>(v.rule)}});
  return QJsonObject{{"n", static_cast<double>(c.n)},  {"mean", Number(c.mean)},
                     {"min", Number(c.min)},           {"max", Number(c.max)},
                     {"sigmaWithin", Number(c.sigmaWithin)}, {"sigmaOverall", Number(c.sigmaOverall)},
                     {"ucl", Number(c.ucl)},           {"lcl", Number(c.lcl)},
                     {"mrBar", Number(c.mrBar)},       {"mrUcl", Number(c.mrUcl)},
                     {"lsl", Number(metric.limits.lsl)}, {"usl", Number(metric.limits.usl)},
                     {"cp", Number(c.cp)},             {"cpk", Number(c.cpk)},
                     {"pp", Number(c.pp)},             {"ppk", Number(c.ppk)},
                     {"violations", violations}};
}

std::string Figure(const std::optional<double>& value) {
  if (!value) return "—";
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", *value);
  return text;
}

}  // namespace

std::string SpcJson(const SpcStatistics& statistics, const std::vector<SeriesCycle>& cycles) {
  QJsonObject metrics;
  for (int m = 0; m < SeriesMetricCount; ++m) metrics[SeriesMetricKey(m)] = MetricJson(statistics.metrics[m], cycles);
  const QJsonObject object{{"cycles", static_cast<double>(statistics.cycles)},
                           {"from", Text(statistics.from)},
                           {"to", Text(statistics.to)},
                           {"metrics", metrics}};
  return QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString();
}

std::string SpcText(const SpcStatistics& statistics, const std::vector<SeriesCycle>& cycles) {
  std::string text = "Циклов:  " + std::to_string(statistics.cycles) + "\n";
  if (statistics.from) text += "С " + *statistics.from + " по " + *statistics.to + "\n";
  for (int m = 0; m < SeriesMetricCount; ++m) {
    const MetricStatistics& metric = statistics.metrics[m];
    const ControlChart& c = metric.chart;
    if (c.n == 0) continue;
    text += std::string("\n") + SeriesMetricKey(m) + ": n " + std::to_string(c.n) + ", среднее " + Figure(c.mean) +
            ", мин " + Figure(c.min) + ", макс " + Figure(c.max) + "\n";
    text += "  НКГ " + Figure(c.lcl) + ", ВКГ " + Figure(c.ucl) + ", MR ср. " + Figure(c.mrBar) + ", ВКГ MR " +
            Figure(c.mrUcl) + ", σ внутр. " + Figure(c.sigmaWithin) + ", σ общ. " + Figure(c.sigmaOverall) + "\n";
    if (metric.limits.lsl || metric.limits.usl)
      text += "  НГД " + Figure(metric.limits.lsl) + ", ВГД " + Figure(metric.limits.usl) + ": Cp " + Figure(c.cp) +
              ", Cpk " + Figure(c.cpk) + ", Pp " + Figure(c.pp) + ", Ppk " + Figure(c.ppk) + "\n";
    for (const RuleViolation& v : c.violations)
      text += "  " + cycles[metric.series.cycles[v.index]].name + ": правило " + std::to_string(static_cast<int>(v.rule)) +
              "\n";
  }
  return text;
}
