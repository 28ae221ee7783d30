/*
 * Builds, from one metric's statistics, what the cycle-statistics window draws: the points of the
 * individuals chart and the moving-range chart, their horizontal lines, the rule numbers each
 * point breaks, and the figures shown beside the charts. MakeSpcChartModel comes first. The panel,
 * rule-line and figure functions only read the model it returns. RuleBreakLines and PointCaption
 * need the same cycle list the statistics were computed from, because each point holds an index
 * into it. CycleTableCsv works from the cycles alone and writes every metric at full precision.
 */
#include "archive/spc/spc_chart_model.h"

#include <cstdio>

#include "output/export/csv_style.h"
#include "quality/format/display_format.h"
#include "quality/qc/quality_text.h"

namespace {

// Two decimals for on-screen figures and captions; the CSV uses FullNumber instead, so its values
// are not rounded.
std::string Number(double value) { return DecimalText(value, 2); }

// Every metric charted is a time, a temperature, a rate's size, a difference's size or an index:
// none can be negative, so a limit computed below zero is drawn at zero and its name says so.
void AddLine(std::vector<ChartLine>& lines, const char* label, const std::optional<double>& value, bool control) {
  // An absent value adds no line, so a metric with no spec limits gets no НГД/ВГД line at all.
  if (!value) return;
  // The fourth field keeps the computed value: a lower control limit of -3.4 is drawn at 0 and
  // still carries -3.4.
  if (*value < 0) lines.push_back({label, 0, control, *value});
  else lines.push_back({label, *value, control, std::nullopt});
}

std::string FullNumber(double value) {
  char text[32];
  // With %.10g, up to ten significant digits survive, so 241.23456 stays 241.23456 where Number
  // would show 241.23.
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

}  // namespace

SpcChartModel MakeSpcChartModel(const SpcStatistics& statistics, int metric) {
  const MetricStatistics& m = statistics.metrics[metric];
  SpcChartModel model;
  model.metricKey = SeriesMetricKey(metric);
  for (std::size_t i = 0; i < m.series.values.size(); ++i) {
    // Each point stores its index into the cycle list, not its position in the series. A moving
    // range is added only where one exists, so movingRanges can be shorter than individuals and
    // its positions do not line up with them.
    model.individuals.push_back({m.series.cycles[i], m.series.values[i], {}});
    if (const auto range = m.chart.movingRanges[i]) model.movingRanges.push_back({m.series.cycles[i], *range, {}});
  }
  // v.index is a position in series.values, which is the same position in individuals. A point
  // that breaks several rules collects several numbers.
  for (const RuleViolation& v : m.chart.violations) model.individuals[v.index].rules.push_back(static_cast<int>(v.rule));
  AddLine(model.individualLines, "Среднее", m.chart.mean, true);
  AddLine(model.individualLines, "ВКГ", m.chart.ucl, true);
  AddLine(model.individualLines, "НКГ", m.chart.lcl, true);
  // Spec limits are added with control false, which tells them apart from the control limits
  // above.
  AddLine(model.individualLines, "НГД", m.limits.lsl, false);
  AddLine(model.individualLines, "ВГД", m.limits.usl, false);
  AddLine(model.rangeLines, "MR̄", m.chart.mrBar, true);
  AddLine(model.rangeLines, "ВКГ", m.chart.mrUcl, true);
  model.beyond = m.series.beyond;
  const ControlChart& c = m.chart;
  // labels and values pair by position, so a new figure must go into both arrays at the same
  // place.
  const std::pair<const char*, const char*> labels[] = {
      {"mean", "среднее"}, {"min", "мин"}, {"max", "макс"}, {"sigmaWithin", "σ внутр."}, {"sigmaOverall", "σ общ."},
      {"cp", "Cp"},        {"cpk", "Cpk"}, {"pp", "Pp"},    {"ppk", "Ppk"}, {"yield", "в пределах, %"}};
  const std::optional<double> values[] = {c.mean, c.min, c.max, c.sigmaWithin, c.sigmaOverall, c.cp, c.cpk, c.pp, c.ppk,
                                          m.yield};
  // n always comes first, even when it is 0; the loop then adds only the figures that are defined.
  model.figures.push_back({"n", "n", static_cast<double>(c.n)});
  for (std::size_t i = 0; i < std::size(values); ++i)
    if (values[i]) model.figures.push_back({labels[i].first, labels[i].second, *values[i]});
  return model;
}

std::string SeriesMetricTitle(const std::string& key) {
  // Keys known to MetricFromKey get their caption and unit, "pwi" has its own title, and any other
  // key is shown as it stands.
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
  // point.cycle indexes cycles. Rule breaks are listed point by point in series order, and the
  // cycles beyond their window follow after all of them.
  for (const ChartPoint& point : model.individuals)
    for (const int rule : point.rules)
      lines.push_back(ReportTimeText(cycles[point.cycle].name) + ": правило " + std::to_string(rule) + " (" + RuleName(rule) +
                      ")");
  for (const std::size_t cycle : model.beyond)
    lines.push_back(ReportTimeText(cycles[cycle].name) + ": PWI > 100 % (вне окна процесса)");
  return lines;
}

std::string FiguresLine(const SpcChartModel& model) {
  std::string line;
  for (const ShownFigure& f : model.figures)
    line += (line.empty() ? "" : ", ") + f.label + " " + (f.key == "n" ? std::to_string(static_cast<long>(f.value)) : Number(f.value));
  return line;
}

std::string PointCaption(const SeriesCycle& cycle, double value) {
  // A cycle with no lot shows a dash in its place.
  return ReportTimeText(cycle.name) + ", партия " + (cycle.lot ? *cycle.lot : std::string("—")) + ": " + Number(value);
}

std::string CycleTableCsv(const std::vector<SeriesCycle>& cycles, CsvStyle style) {
  const char separator = CsvSeparator(style);
  // Fixed columns come first, then one column per metric key in index order. Each row's values are
  // written in that same order.
  std::string csv = std::string("report") + separator + "start" + separator + "oven" + separator + "product" + separator + "lot";
  for (int m = 0; m < SeriesMetricCount; ++m) csv += separator + CsvField(SeriesMetricKey(m), style);
  csv += "\r\n";
  for (const SeriesCycle& c : cycles) {
    csv += CsvField(c.name, style) + separator + StampIso(c.name) + separator + CsvField(c.oven.value_or(""), style) +
           separator + CsvField(c.product.value_or(""), style) + separator + CsvField(c.lot.value_or(""), style);
    // An absent value leaves an empty field but keeps its separator, so the columns stay aligned.
    for (const auto& value : c.values) csv += separator + (value ? CsvNumber(FullNumber(*value), style) : std::string());
    csv += "\r\n";
  }
  return csv;
}
