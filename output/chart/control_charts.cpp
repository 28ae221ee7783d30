/*
 * Draws two control charts on one canvas: the individuals panel above and the ranges panel below,
 * sharing one horizontal scale of cycle positions. LayOutControlCharts gives the individuals panel
 * 3/5 of the plot height and fits each panel's value range to its points and lines. The same
 * layout is then passed to DrawControlCharts for painting and to PositionAt for mapping a mouse
 * point back to a position. Each panel draws its frame, rounded value ticks, and horizontal lines
 * whose names are spread apart so they do not overlap. It then draws the curve and its dots;
 * points that broke rules are enlarged in red and labelled with the rule numbers.
 */
#include "output/chart/control_charts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "quality/format/display_format.h"

namespace {

// In DrawLines, centre lines are solid green, the other control limits dashed red, and window
// limits solid blue.
constexpr Color CentreColor{0, 128, 0};
constexpr Color ControlLimitColor{200, 0, 0};
constexpr Color WindowLimitColor{0, 0, 200};
constexpr Color CurveColor{64, 64, 64};
constexpr Color BreakColor{220, 0, 0};

constexpr int LeftMargin = 60;     // the value labels
constexpr int RightMargin = 120;   // the lines' names and values
constexpr int TitleHeight = 22;
constexpr int AxisHeight = 22;     // the cycle numbers under the MR chart
// A dot spans x - r to x + r + 1, which makes it 2r + 1 pixels across.
constexpr int PointRadius = 3, BreakRadius = 5;

// The decimals a tick step needs: none for whole steps, else as many as its first digit needs.
int StepDecimals(double step) {
  // For example, step 0.25 is not whole at 0 or 1 decimals (0.25, 2.5) but is at 2 (25), so it
  // needs 2 decimals. The 1e-6 tolerance absorbs float error such as 0.2 × 10; the count is capped
  // at 6.
  int decimals = 0;
  while (decimals < 6 && std::fabs(step * std::pow(10.0, decimals) - std::round(step * std::pow(10.0, decimals))) > 1e-6)
    ++decimals;
  return decimals;
}

// The values from low to high that the plot shows: every point and line, with a margin.
void FitRange(PlotBox& box, const ChartPanel& panel) {
  double low = INFINITY, high = -INFINITY;
  for (const ChartPoint& p : panel.points) low = std::min(low, p.value), high = std::max(high, p.value);
  for (const ChartLine& l : panel.lines) low = std::min(low, l.value), high = std::max(high, l.value);
  // An empty panel leaves low above high, so it falls back to 0..1.
  if (!(low <= high)) low = 0, high = 1;
  // A flat set, for example every value 5, becomes 4..6 and then 3.9..6.1 with the margin.
  if (high - low < 1e-9) low -= 1, high += 1;
  const double margin = (high - low) * 0.05;
  // The quantities charted cannot be negative: with nothing below zero, neither is the axis.
  box.low = low >= 0 ? std::max(0.0, low - margin) : low - margin;
  box.high = high + margin;
}

void DrawValueAxis(Canvas& canvas, const PlotBox& box) {
  const std::vector<double> ticks = RoundTicks(box.low, box.high, 5);
  // All labels use the decimals of the tick step, so they line up, for example 0.25, 0.50, 0.75.
  const int decimals = ticks.size() >= 2 ? StepDecimals(ticks[1] - ticks[0]) : 0;
  canvas.SetPenColor(colors::Gray);
  for (const double value : ticks) {
    const int y = box.Y(value);
    canvas.MoveTo(box.left - 4, y);
    canvas.LineTo(box.left, y);
    const std::string text = DecimalText(value, decimals);
    // Right-aligned 6 px left of the axis and centred on the tick.
    canvas.TextOut(box.left - 6 - canvas.TextWidth(text), y - canvas.TextHeight(text) / 2, text);
  }
}

void DrawLines(Canvas& canvas, const PlotBox& box, const std::vector<ChartLine>& lines) {
  std::vector<int> centres;
  for (const ChartLine& line : lines) centres.push_back(box.Y(line.value));
  // The name positions can differ from the lines' own y, so that close lines still get readable
  // names.
  const std::vector<int> nameAt = SpreadLabels(centres, canvas.TextHeight("0") + 1);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const ChartLine& line = lines[i];
    // A centre line is recognised by its label text together with the control-limit flag.
    const bool centre = line.controlLimit && (line.label == "Среднее" || line.label == "MR̄");
    canvas.SetPenColor(centre ? CentreColor : line.controlLimit ? ControlLimitColor : WindowLimitColor);
    canvas.SetPenStyle(line.controlLimit && !centre ? PenStyle::Dash : PenStyle::Solid);
    const int y = box.Y(line.value);
    canvas.MoveTo(box.left + 1, y);
    canvas.LineTo(box.right, y);
    canvas.SetPenStyle(PenStyle::Solid);
    const std::string name = ChartLineName(line);
    canvas.TextOut(box.right + 4, nameAt[i] - canvas.TextHeight(name) / 2, name);
  }
}

void DrawPoints(Canvas& canvas, const ControlChartsLayout& layout, const PlotBox& box, const ChartPanel& panel) {
  canvas.SetPenColor(CurveColor);
  for (std::size_t i = 0; i < panel.points.size(); ++i) {
    // firstPosition shifts a panel whose points start later, so both panels put the same cycle at
    // the same x.
    const int x = layout.X(panel.firstPosition + i), y = box.Y(panel.points[i].value);
    if (i == 0) canvas.MoveTo(x, y);
    else canvas.LineTo(x, y);
  }
  // A second pass, so the dots are painted over the connecting lines.
  for (std::size_t i = 0; i < panel.points.size(); ++i) {
    const ChartPoint& point = panel.points[i];
    const int x = layout.X(panel.firstPosition + i), y = box.Y(point.value);
    const bool broken = !point.rules.empty();
    const int r = broken ? BreakRadius : PointRadius;
    canvas.SetPenColor(broken ? BreakColor : CurveColor);
    canvas.SetBrushColor(broken ? BreakColor : CurveColor);
    canvas.Ellipse(x - r, y - r, x + r + 1, y + r + 1);
    if (!broken) continue;
    std::string rules;
    for (const int rule : point.rules) {
      if (!rules.empty()) rules += ',';
      rules += std::to_string(rule);
    }
    canvas.SetBrushClear();
    canvas.TextOut(x - canvas.TextWidth(rules) / 2, y - r - canvas.TextHeight(rules), rules);
  }
  // Later frames and text are drawn without a fill.
  canvas.SetBrushClear();
}

void DrawPanel(Canvas& canvas, const ControlChartsLayout& layout, const PlotBox& box, const ChartPanel& panel) {
  canvas.SetPenWidth(1);
  canvas.SetPenStyle(PenStyle::Solid);
  canvas.SetPenColor(colors::Black);
  canvas.SetBrushClear();
  canvas.TextOut(box.left, box.top - TitleHeight + 3, panel.title);
  canvas.Rectangle(box.left, box.top, box.right + 1, box.bottom + 1);
  DrawValueAxis(canvas, box);
  DrawLines(canvas, box, panel.lines);
  DrawPoints(canvas, layout, box, panel);
}

// The cycle numbers (1 for the first) under the MR chart, as many as fit.
void DrawCycleAxis(Canvas& canvas, const ControlChartsLayout& layout) {
  if (layout.positions == 0) return;
  const PlotBox& box = layout.ranges;
  const int widest = canvas.TextWidth(std::to_string(layout.positions)) + 10;
  const double step = double(box.right - box.left) / layout.positions;
  // For example, 200 positions over 400 px give a step of 2 px. If the widest label plus its gap
  // is 30 px, every is 15, and cycles 1, 16, 31 and so on are labelled.
  const std::size_t every = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(widest / step)));
  canvas.SetPenColor(colors::Gray);
  for (std::size_t p = 0; p < layout.positions; p += every) {
    const int x = layout.X(p);
    canvas.MoveTo(x, box.bottom);
    canvas.LineTo(x, box.bottom + 4);
    const std::string text = std::to_string(p + 1);
    canvas.TextOut(x - canvas.TextWidth(text) / 2, box.bottom + 5, text);
  }
}

}  // namespace

std::string ChartLineName(const ChartLine& line) {
  // The label, the value to two decimals and, when computed is set, that computed value in
  // parentheses.
  std::string name = line.label + " " + DecimalText(line.value, 2);
  if (line.computed) name += " (расчет " + DecimalText(*line.computed, 2) + ")";
  return name;
}

// For example, low 0, high 37 and wanted 5 give rough = 7.4 and power = 1. None of 1, 2 or 5
// reaches 7.4, so the step stays 10 and the ticks are 0, 10, 20, 30. An empty or inverted range
// returns just {low}.
std::vector<double> RoundTicks(double low, double high, int wanted) {
  if (!(high > low) || wanted < 1) return {low};
  const double rough = (high - low) / wanted;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  double step = 10 * power;
  for (const double factor : {1.0, 2.0, 5.0})
    if (rough <= factor * power) {
      step = factor * power;
      break;
    }
  std::vector<double> ticks;
  for (double k = std::ceil(low / step - 1e-9); k * step <= high + step * 1e-9; ++k)
    ticks.push_back(std::fabs(k) < 1e-12 ? 0.0 : k * step);
  return ticks;
}

// For example, centres 100 and 104 with spacing 10 overlap and merge. Their mean is 102, so the
// top is 102 − 5 = 97 and the names go at 97 and 107. Results are returned in the input's order.
std::vector<int> SpreadLabels(const std::vector<int>& centres, int spacing) {
  std::vector<std::size_t> order(centres.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return centres[a] < centres[b]; });
  // Clusters of names too close are spread evenly about their mean, merged while they touch.
  struct Cluster {
    std::size_t first, count;
    double top;  // the first name's height
  };
  std::vector<Cluster> clusters;
  for (std::size_t i = 0; i < order.size(); ++i) {
    clusters.push_back({i, 1, double(centres[order[i]])});
    while (clusters.size() >= 2) {
      Cluster& last = clusters.back();
      const Cluster& before = clusters[clusters.size() - 2];
      // The earlier cluster's last name ends at top + count × spacing; if that does not pass the
      // new cluster's top, nothing overlaps.
      if (before.top + double(before.count) * spacing <= last.top) break;
      const std::size_t count = before.count + last.count;
      double sum = 0;
      for (std::size_t k = before.first; k < before.first + count; ++k) sum += centres[order[k]];
      // The merged cluster is centred on the mean of all its centres, which can pull it into the
      // cluster before it; the while loop then merges again.
      const Cluster merged{before.first, count, sum / double(count) - double(count - 1) * spacing / 2};
      clusters.pop_back();
      clusters.back() = merged;
    }
  }
  std::vector<int> result(centres.size());
  for (const Cluster& c : clusters)
    for (std::size_t k = 0; k < c.count; ++k)
      result[order[c.first + k]] = static_cast<int>(std::lround(c.top + double(k) * spacing));
  return result;
}

int PlotBox::Y(double value) const {
  // high maps to top and low to bottom. For example, low 0, high 10, top 22 and bottom 200 put 5
  // at 200 − 89 = 111. FitRange keeps high above low.
  return bottom - static_cast<int>(std::lround((value - low) / (high - low) * (bottom - top)));
}

int ControlChartsLayout::X(std::size_t position) const {
  // Each position has an equal slot, and x is the slot's centre. For example, left 60, right 460
  // and 4 positions give a step of 100, so position 0 is at 110.
  const double step = double(individuals.right - individuals.left) / std::max<std::size_t>(positions, 1);
  return individuals.left + static_cast<int>(std::lround((position + 0.5) * step));
}

std::optional<std::size_t> ControlChartsLayout::PositionAt(int x, int y) const {
  const auto inside = [x, y](const PlotBox& b) { return x >= b.left && x <= b.right && y >= b.top && y <= b.bottom; };
  // A point inside either panel counts; after that only x decides the position.
  if (positions == 0 || (!inside(individuals) && !inside(ranges))) return std::nullopt;
  const double step = double(individuals.right - individuals.left) / positions;
  // For example, with the layout above, x = 455 gives 3.95, which truncates to position 3. Points
  // in the margins of a box are clamped to the first or last position.
  const auto position = static_cast<std::size_t>(std::clamp((x - individuals.left) / step, 0.0, positions - 1.0));
  return position;
}

ControlChartsLayout LayOutControlCharts(const ChartPanel& individuals, const ChartPanel& ranges, int width, int height) {
  ControlChartsLayout layout;
  // The position count comes from whichever panel reaches further.
  layout.positions = std::max(individuals.firstPosition + individuals.points.size(),
                              ranges.firstPosition + ranges.points.size());
  // At least 20 px is kept for the two plots, even on a very small canvas.
  const int plots = std::max(height - 2 * TitleHeight - AxisHeight, 20);
  const int right = std::max(width - RightMargin, LeftMargin + 20);
  layout.individuals = {LeftMargin, TitleHeight, right, TitleHeight + plots * 3 / 5};
  // The ranges panel starts one title strip below the individuals panel and ends above the cycle
  // axis.
  layout.ranges = {LeftMargin, layout.individuals.bottom + TitleHeight, right, height - AxisHeight};
  FitRange(layout.individuals, individuals);
  FitRange(layout.ranges, ranges);
  return layout;
}

void DrawControlCharts(Canvas& canvas, const ControlChartsLayout& layout, const ChartPanel& individuals,
                       const ChartPanel& ranges) {
  DrawPanel(canvas, layout, layout.individuals, individuals);
  DrawPanel(canvas, layout, layout.ranges, ranges);
  DrawCycleAxis(canvas, layout);
}
