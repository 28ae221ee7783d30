#pragma once
// The individuals (I) and moving-range (MR) charts of one metric over many cycles, one above the
// other on a shared cycle axis: each chart's points joined in order, its horizontal lines (centre
// line, control limits dashed, the process window's limits) named at their right end, and the
// points that break a rule drawn larger and red with the rules' numbers over them. The window, its
// PNG and its PDF page all draw through here.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/canvas.h"

struct ChartLine {
  std::string label;  // "Среднее", "ВКГ", "НКГ", "НГД", "ВГД"
  double value = 0;   // where it is drawn
  bool controlLimit = false;  // a control limit or centre line, else the process window's limit
  // The limit as computed when it is drawn elsewhere (below zero for a quantity that cannot be
  // negative, drawn at zero); its name then says both.
  std::optional<double> computed;
};

// A line's name at its right end: "ВКГ 249,92", "НКГ 0,00 (расчет −3,10)".
std::string ChartLineName(const ChartLine& line);

// The tick values of a value axis from low to high: round steps (1, 2 or 5 times a power of ten),
// about `wanted` of them, all inside [low, high].
std::vector<double> RoundTicks(double low, double high, int wanted);

// The heights at which names centred at `centres` (any order) are written so that no two lie closer
// than `spacing`, each moved as little as it can; the result in the order given.
std::vector<int> SpreadLabels(const std::vector<int>& centres, int spacing);

struct ChartPoint {
  std::size_t cycle = 0;  // into the cycles
  double value = 0;
  std::vector<int> rules;  // the rules (1–4) this point breaks; I chart only
};

// One chart: its points stand at the positions firstPosition, firstPosition + 1, ... of the axis
// (the MR chart's first point belongs to the second cycle).
struct ChartPanel {
  std::string title;
  const std::vector<ChartPoint>& points;
  const std::vector<ChartLine>& lines;
  std::size_t firstPosition = 0;
};

// Where a chart's plot lies on the canvas and what values its edges stand for.
struct PlotBox {
  int left = 0, top = 0, right = 0, bottom = 0;
  double low = 0, high = 1;
  int Y(double value) const;
};

struct ControlChartsLayout {
  std::size_t positions = 0;  // points of the cycle axis
  PlotBox individuals, ranges;
  int X(std::size_t position) const;
  // The position whose column holds x, when (x, y) lies in either plot.
  std::optional<std::size_t> PositionAt(int x, int y) const;
};

// The two charts on a canvas of width x height pixels, value ranges taking in every point and line.
ControlChartsLayout LayOutControlCharts(const ChartPanel& individuals, const ChartPanel& ranges, int width, int height);

// Draws both charts on a canvas already filled with the background (texts get a clear brush).
void DrawControlCharts(Canvas& canvas, const ControlChartsLayout& layout, const ChartPanel& individuals,
                       const ChartPanel& ranges);
