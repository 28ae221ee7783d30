#pragma once
// The control-chart figures of every metric over a series of cycles, and their forms for scripts
// (JSON, a fixed shape) and for people (text). The window of cycle statistics and lorn-report spc
// show the same numbers.
#include <array>
#include <optional>
#include <string>

#include "quality/qc/control_chart.h"
#include "archive/spc/cycle_series.h"

struct MetricStatistics {
  SpecLimits limits;     // the window's for the metric; the PWI's upper limit is 100 %
  MetricSeries series;   // the cycles that show the metric
  ControlChart chart;    // over series.values; violations index into them
  // % of the cycles of the metric (series.values and series.beyond) within the limits; a cycle
  // beyond its window counts as out. Nullopt without limits or cycles.
  std::optional<double> yield;
};

struct SpcStatistics {
  std::size_t cycles = 0;
  std::optional<std::string> from, to;  // the first and last cycle's start, ISO 8601
  std::array<MetricStatistics, SeriesMetricCount> metrics;
};

// The limits a window puts on each metric; none without a window.
SpcStatistics ComputeSpcStatistics(const std::vector<SeriesCycle>& cycles, const std::optional<ProcessWindow>& window);

// {"cycles", "from", "to", "metrics": {"<key>": {"n", "mean", ..., "yield", "beyondWindow": [report],
//  "violations": [{"report", "rule"}]}}}
// Both also say which reports were left out as unfinished ("unfinished": [report]) and which could
// not be read ("unreadable": [{"file", "reason"}]); names are written as list writes them.
std::string SpcJson(const SpcStatistics& statistics, const CycleSeries& series);
std::string SpcText(const SpcStatistics& statistics, const CycleSeries& series);

// "yyyy.mm.dd hh.mm.ss" as "yyyy-mm-ddThh:mm:ss", also for a name with a suffix after the stamp
// ("… (2)"); the name itself when it starts with no stamp.
std::string StampIso(const std::string& stamp);
