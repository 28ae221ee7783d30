#pragma once
// What the window of cycle statistics draws for one metric, without widgets: the individuals (I)
// chart and the moving-range (MR) chart as points in the cycles' order, their horizontal lines,
// the points that break a rule with the rules named, the figures shown beside them, and what the
// cursor shows over a point.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "output/export/csv_style.h"
#include "output/chart/control_charts.h"
#include "archive/spc/spc_report.h"

// A figure shown beside the charts: its key as lorn-report spc --json names it, its caption, its value.
struct ShownFigure {
  std::string key;    // "n", "mean", "min", "max", "sigmaWithin", "sigmaOverall", "cp", "cpk", "pp", "ppk"
  std::string label;  // "n", "Среднее", ...
  double value = 0;
};

struct SpcChartModel {
  std::string metricKey;
  std::vector<ChartPoint> individuals;
  std::vector<ChartPoint> movingRanges;  // from the second point on
  std::vector<ChartLine> individualLines;
  std::vector<ChartLine> rangeLines;
  std::vector<ShownFigure> figures;  // only those defined: a capability only where its limits exist
  std::vector<std::size_t> beyond;   // the cycles out of their window with no PWI ("> 100 %")
};

SpcChartModel MakeSpcChartModel(const SpcStatistics& statistics, int metric);

// A metric's name and unit in words: "Пик, °C", "Время выше ликвидуса, с", "PWI, %".
std::string SeriesMetricTitle(const std::string& key);
// The two charts as the drawing takes them ("Пик, °C", "Скользящий размах: Пик, °C"); they refer
// to the model.
ChartPanel IndividualsPanel(const SpcChartModel& model);
ChartPanel RangesPanel(const SpcChartModel& model);

// The rule's wording, e.g. "1 точка за пределами 3σ"; the rule number 1–4.
const char* RuleName(int rule);
// One line per point that breaks a rule: "2024.04.10 08:00:00: правило 1 (…)", then one per cycle
// beyond its window: "2024.04.10 08:00:00: PWI > 100 % (вне окна процесса)".
std::vector<std::string> RuleBreakLines(const SpcChartModel& model, const std::vector<SeriesCycle>& cycles);
// The figures in one line, "n 30, среднее 241,20, ...".
std::string FiguresLine(const SpcChartModel& model);

// What the cursor shows over a cycle: its date, lot and the value.
std::string PointCaption(const SeriesCycle& cycle, double value);

// The table of cycles and values as CSV in the style given (UTF-8, CR LF): report, start, oven,
// product, lot, then every metric; an empty field where the cycle cannot show one.
std::string CycleTableCsv(const std::vector<SeriesCycle>& cycles, CsvStyle style);
