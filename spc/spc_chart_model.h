#pragma once
// What the window of cycle statistics draws for one metric, without widgets: the individuals (I)
// chart and the moving-range (MR) chart as points in the cycles' order, their horizontal lines,
// the points that break a rule with the rules named, and what the cursor shows over a point.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "spc/spc_report.h"

struct ChartLine {
  std::string label;  // "Среднее", "ВКГ", "НКГ", "НГД", "ВГД"
  double value = 0;
  bool controlLimit = false;  // a control limit or centre line, else the process window's limit
};

struct ChartPoint {
  std::size_t cycle = 0;  // into the cycles
  double value = 0;
  std::vector<int> rules;  // the rules (1–4) this point breaks; I chart only
};

struct SpcChartModel {
  std::string metricKey;
  std::vector<ChartPoint> individuals;
  std::vector<ChartPoint> movingRanges;  // from the second point on
  std::vector<ChartLine> individualLines;
  std::vector<ChartLine> rangeLines;
};

SpcChartModel MakeSpcChartModel(const SpcStatistics& statistics, int metric);

// What the cursor shows over a cycle: its date, lot and the value.
std::string PointCaption(const SeriesCycle& cycle, double value);

// The table of cycles and values as CSV (UTF-8, "," between fields, CR LF): report, start, oven,
// product, lot, then every metric; an empty field where the cycle cannot show one.
std::string CycleTableCsv(const std::vector<SeriesCycle>& cycles);
