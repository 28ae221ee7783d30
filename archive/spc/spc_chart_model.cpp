#include "archive/spc/spc_chart_model.h"

#include <cstdio>

#include "quality/format/display_format.h"
#include "quality/qc/quality_text.h"

namespace {

std::string Number(double value) { return DecimalText(value, 2); }

// Every metric charted is a time, a temperature, a rate's size, a difference's size or an index:
// none can be negative, so a limit computed below zero is drawn at zero and its name says so.
void AddLine(std::vector<ChartLine>& lines, const char* label, const std::optional<double>& value, bool control) {
  if (!value) return;
  if (*value < 0) lines.push_back({label, 0, control, *value});
  else lines.push_back({label, *value, control, std::nullopt});
}

std::string FullNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

// A CSV field, quoted when it holds a separator, a quote or a line break.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + '"';
}

}  // namespace

SpcChartModel MakeSpcChartModel(const SpcStatistics& statistics, int metric) {
  const MetricStatistics& m = statistics.metrics[metric];
  SpcChartModel model;
  model.metricKey = SeriesMetricKey(metric);
  for (std::size_t i = 0; i < m.series.values.size(); ++i) {
    model.individuals.push_back({m.series.cycles[i], m.series.values[i], {}});
    if (const auto range = m.chart.movingRanges[i]) model.movingRanges.push_back({m.series.cycles[i], *range, {}});
  }
  for (const RuleViolation& v : m.chart.violations) model.individuals[v.index].rules.push_back(static_cast<int>(v.rule));
  AddLine(model.individualLines, "Среднее", m.chart.mean, true);
  AddLine(model.individualLines, "ВКГ", m.chart.ucl, true);
  AddLine(model.individualLines, "НКГ", m.chart.lcl, true);
  AddLine(model.individualLines, "НГД", m.limits.lsl, false);
  AddLine(model.individualLines, "ВГД", m.limits.usl, false);
  AddLine(model.rangeLines, "MR̄", m.chart.mrBar, true);
  AddLine(model.rangeLines, "ВКГ", m.chart.mrUcl, true);
  const ControlChart& c = m.chart;
  const std::pair<const char*, const char*> labels[] = {
      {"mean", "среднее"}, {"min", "мин"}, {"max", "макс"}, {"sigmaWithin", "σ внутр."}, {"sigmaOverall", "σ общ."},
      {"cp", "Cp"},        {"cpk", "Cpk"}, {"pp", "Pp"},    {"ppk", "Ppk"}};
  const std::optional<double> values[] = {c.mean, c.min, c.max, c.sigmaWithin, c.sigmaOverall, c.cp, c.cpk, c.pp, c.ppk};
  model.figures.push_back({"n", "n", static_cast<double>(c.n)});
  for (std::size_t i = 0; i < std::size(values); ++i)
    if (values[i]) model.figures.push_back({labels[i].first, labels[i].second, *values[i]});
  return model;
}

std::string SeriesMetricTitle(const std::string& key) {
  if (const auto metric = MetricFromKey(key)) return MetricCaption(*metric) + ", " + MetricUnit(*metric);
  return key == "pwi" ? "PWI, %" : key;
}

ChartPanel IndividualsPanel(const SpcChartModel& model) {
  return {SeriesMetricTitle(model.metricKey), model.individuals, model.individualLines, 0};
}

ChartPanel RangesPanel(const SpcChartModel& model) {
  return {"Скользящий размах: " + SeriesMetricTitle(model.metricKey), model.movingRanges, model.rangeLines, 1};
}

const char* RuleName(int rule) {
  switch (rule) {
    case 1: return "1 точка за пределами 3σ";
    case 2: return "2 из 3 точек за 2σ с одной стороны";
    case 3: return "4 из 5 точек за 1σ с одной стороны";
    case 4: return "8 точек подряд с одной стороны от среднего";
    default: return "";
  }
}

std::vector<std::string> RuleBreakLines(const SpcChartModel& model, const std::vector<SeriesCycle>& cycles) {
  std::vector<std::string> lines;
  for (const ChartPoint& point : model.individuals)
    for (const int rule : point.rules)
      lines.push_back(ReportTimeText(cycles[point.cycle].name) + ": правило " + std::to_string(rule) + " (" + RuleName(rule) +
                      ")");
  return lines;
}

std::string FiguresLine(const SpcChartModel& model) {
  std::string line;
  for (const ShownFigure& f : model.figures)
    line += (line.empty() ? "" : ", ") + f.label + " " + (f.key == "n" ? std::to_string(static_cast<long>(f.value)) : Number(f.value));
  return line;
}

std::string PointCaption(const SeriesCycle& cycle, double value) {
  return ReportTimeText(cycle.name) + ", партия " + (cycle.lot ? *cycle.lot : std::string("—")) + ": " + Number(value);
}

std::string CycleTableCsv(const std::vector<SeriesCycle>& cycles) {
  std::string csv = "report,start,oven,product,lot";
  for (int m = 0; m < SeriesMetricCount; ++m) csv += std::string(",") + SeriesMetricKey(m);
  csv += "\r\n";
  for (const SeriesCycle& c : cycles) {
    csv += CsvField(c.name) + ',' + StampIso(c.name) + ',' + CsvField(c.oven.value_or("")) + ',' +
           CsvField(c.product.value_or("")) + ',' + CsvField(c.lot.value_or(""));
    for (const auto& value : c.values) csv += ',' + (value ? FullNumber(*value) : std::string());
    csv += "\r\n";
  }
  return csv;
}
