#include "spc/spc_chart_model.h"

#include <cstdio>

namespace {

std::string Number(double value) {
  char text[32];
  // Two decimals for captions; the CSV uses FullNumber's ten significant digits, so exported
  // values keep their precision.
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

void AddLine(std::vector<ChartLine>& lines, const char* label, const std::optional<double>& value, bool control) {
  if (value) lines.push_back({label, *value, control});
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
  // Quotes are doubled: a"b becomes "a""b".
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
  // A violation's index is a position in the series, which matches the order of the individuals
  // built above.
  for (const RuleViolation& v : m.chart.violations) model.individuals[v.index].rules.push_back(static_cast<int>(v.rule));
  AddLine(model.individualLines, "Среднее", m.chart.mean, true);
  AddLine(model.individualLines, "ВКГ", m.chart.ucl, true);
  AddLine(model.individualLines, "НКГ", m.chart.lcl, true);
  AddLine(model.individualLines, "НГД", m.limits.lsl, false);
  AddLine(model.individualLines, "ВГД", m.limits.usl, false);
  AddLine(model.rangeLines, "MR̄", m.chart.mrBar, true);
  AddLine(model.rangeLines, "ВКГ", m.chart.mrUcl, true);
  return model;
}

std::string PointCaption(const SeriesCycle& cycle, double value) {
  // A cycle with no lot shows a dash.
  return StampIso(cycle.name) + ", партия " + (cycle.lot ? *cycle.lot : std::string("—")) + ": " + Number(value);
}

std::string CycleTableCsv(const std::vector<SeriesCycle>& cycles) {
  std::string csv = "report,start,oven,product,lot";
  for (int m = 0; m < SeriesMetricCount; ++m) csv += std::string(",") + SeriesMetricKey(m);
  csv += "\r\n";
  for (const SeriesCycle& c : cycles) {
    // The start column comes from StampIso without CsvField; an absent oven, product or lot gives
    // an empty field.
    csv += CsvField(c.name) + ',' + StampIso(c.name) + ',' + CsvField(c.oven.value_or("")) + ',' +
           CsvField(c.product.value_or("")) + ',' + CsvField(c.lot.value_or(""));
    for (const auto& value : c.values) csv += ',' + (value ? FullNumber(*value) : std::string());
    csv += "\r\n";
  }
  return csv;
}
