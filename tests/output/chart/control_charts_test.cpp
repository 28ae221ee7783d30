// The I and MR charts on the recording canvas: every point and line inside its plot (a window's
// limit far from the points included), the lines named at their right end, a broken rule's number
// over its point, and the hit test by column.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "output/chart/control_charts.h"
#include "platform/core/recording_canvas.h"

namespace {

const std::vector<ChartPoint> Points{{0, 240, {}}, {1, 241, {}}, {2, 250, {1}}, {3, 239, {2, 4}}};
const std::vector<ChartPoint> Ranges{{1, 1, {}}, {2, 9, {}}, {3, 11, {}}};
const std::vector<ChartLine> Lines{{"Среднее", 242.5, true, {}}, {"ВКГ", 249, true, {}}, {"НГД", 200, false, {}}};
const std::vector<ChartLine> RangeLines{{"MR̄", 7, true, {}}};

TEST(ControlCharts, PointsAndLinesStayInsideTheirPlotsWithTheRulesOverThePoints) {
  const ChartPanel individuals{"Пик, °C", Points, Lines, 0}, ranges{"Скользящий размах: Пик, °C", Ranges, RangeLines, 1};
  const ControlChartsLayout layout = LayOutControlCharts(individuals, ranges, 800, 500);
  EXPECT_EQ(layout.positions, 4u);
  EXPECT_LT(layout.individuals.bottom, layout.ranges.top);
  EXPECT_LE(layout.ranges.bottom, 500);
  for (const double v : {200.0, 239.0, 250.0}) {
    const int y = layout.individuals.Y(v);
    EXPECT_TRUE(y > layout.individuals.top && y < layout.individuals.bottom) << v;
  }
  EXPECT_GT(layout.individuals.Y(200), layout.individuals.Y(250)) << "higher values stand higher";
  // The MR chart's first point stands under the I chart's second.
  EXPECT_EQ(layout.X(1) - layout.X(0), layout.X(2) - layout.X(1));

  RecordingCanvas canvas;
  DrawControlCharts(canvas, layout, individuals, ranges);
  const auto texts = canvas.OpsOfKind(CanvasOp::Kind::TextOut);
  const auto find = [&](const std::string& text) {
    return std::find_if(texts.begin(), texts.end(), [&](const CanvasOp& op) { return op.text == text; });
  };
  // The lines' values to 0,01 with a decimal comma.
  for (const char* name : {"Пик, °C", "Скользящий размах: Пик, °C", "Среднее 242,50", "ВКГ 249,00", "НГД 200,00", "MR̄ 7,00", "1", "2,4"})
    ASSERT_NE(find(name), texts.end()) << name;
  EXPECT_GT(find("ВКГ 249,00")->from.x, layout.individuals.right) << "named right of the plot";
  const auto rule = find("2,4");
  EXPECT_LT(rule->from.y, layout.individuals.Y(239)) << "over its point";
  EXPECT_NEAR(rule->from.x + 3 * 7 / 2, layout.X(3), 1);
  // The control limit dashed, the window's limit solid.
  const auto lines = canvas.OpsOfKind(CanvasOp::Kind::LineTo);
  const auto styleAt = [&](int y) {
    const auto it = std::find_if(lines.begin(), lines.end(), [&](const CanvasOp& op) {
      return op.from.y == y && op.to.y == y && op.to.x == layout.individuals.right;
    });
    return it == lines.end() ? std::optional<PenStyle>() : it->penStyle;
  };
  EXPECT_EQ(styleAt(layout.individuals.Y(249)), PenStyle::Dash);
  EXPECT_EQ(styleAt(layout.individuals.Y(200)), PenStyle::Solid);

  // Columns: the position under x, in either plot; nothing outside them.
  EXPECT_EQ(layout.PositionAt(layout.X(2), layout.individuals.top + 5), 2u);
  EXPECT_EQ(layout.PositionAt(layout.X(3) + 10, layout.ranges.bottom - 1), 3u);
  EXPECT_EQ(layout.PositionAt(layout.X(0), layout.individuals.bottom + 5), std::nullopt) << "between the plots";
  EXPECT_EQ(layout.PositionAt(layout.individuals.left - 1, layout.individuals.top + 5), std::nullopt);
}

// Names of lines that lie close together are moved apart just enough to be read, each as little as
// it can; names far apart stay at their lines.
TEST(ControlCharts, LineNamesNeverOverlap) {
  EXPECT_EQ(SpreadLabels({100, 200}, 14), (std::vector<int>{100, 200}));
  EXPECT_EQ(SpreadLabels({100, 104}, 14), (std::vector<int>{95, 109}));
  EXPECT_EQ(SpreadLabels({104, 100}, 14), (std::vector<int>{109, 95})) << "in the order given";
  EXPECT_EQ(SpreadLabels({50, 50, 50}, 10), (std::vector<int>{40, 50, 60}));
  // A cluster that grows into its neighbour takes it in.
  const std::vector<int> spread = SpreadLabels({100, 102, 115, 300}, 14);
  for (std::size_t i = 1; i + 1 < spread.size(); ++i) EXPECT_GE(spread[i] - spread[i - 1], 14) << i;
  EXPECT_EQ(spread[3], 300);

  // ВКГ 249,92 and ВГД 250,00 a pixel apart on the chart: both names stay readable.
  const std::vector<ChartPoint> points{{0, 240, {}}, {1, 242, {}}, {2, 241, {}}};
  const std::vector<ChartLine> lines{{"ВКГ", 249.92, true, {}}, {"ВГД", 250, false, {}}, {"Среднее", 241, true, {}}};
  const std::vector<ChartPoint> none;
  const std::vector<ChartLine> noLines;
  const ChartPanel individuals{"Пик, °C", points, lines, 0}, ranges{"Скользящий размах: Пик, °C", none, noLines, 1};
  const ControlChartsLayout layout = LayOutControlCharts(individuals, ranges, 800, 500);
  RecordingCanvas canvas;  // 14 px a line of text
  DrawControlCharts(canvas, layout, individuals, ranges);
  std::optional<int> ucl, usl;
  for (const CanvasOp& op : canvas.OpsOfKind(CanvasOp::Kind::TextOut)) {
    if (op.text == "ВКГ 249,92") ucl = op.from.y;
    if (op.text == "ВГД 250,00") usl = op.from.y;
  }
  ASSERT_TRUE(ucl && usl);
  EXPECT_GE(std::abs(*ucl - *usl), 14);
}

// The value axis is marked at round values, with as many decimals as the step needs; a limit
// computed below zero is drawn at zero and its name says what it was.
TEST(ControlCharts, RoundTicksAndLimitsBelowZero) {
  EXPECT_EQ(RoundTicks(231.3, 264.6, 5), (std::vector<double>{240, 250, 260}));  // not 231,3 … 264,6
  const std::vector<double> tenths = RoundTicks(0, 1, 5);
  ASSERT_EQ(tenths.size(), 6u);
  for (std::size_t i = 0; i < tenths.size(); ++i) EXPECT_NEAR(tenths[i], 0.2 * double(i), 1e-12);
  for (const double tick : RoundTicks(0.013, 0.0871, 4)) EXPECT_NEAR(std::fmod(tick * 100 + 1e-9, 2.0), 0, 1e-6) << tick;
  EXPECT_EQ(RoundTicks(-12, 337.6, 5).front(), 0);
  EXPECT_EQ(ChartLineName({"НКГ", 0, true, -3.1}), "НКГ 0,00 (расчет −3,10)");
  EXPECT_EQ(ChartLineName({"ВКГ", 249.915, true, {}}), "ВКГ 249,92");

  const std::vector<ChartPoint> points{{0, 2, {}}, {1, 30, {}}};
  const std::vector<ChartLine> lines{{"НКГ", 0, true, -20}};
  const std::vector<ChartLine> noLines;
  const ChartPanel individuals{"Время у пика, с", points, lines, 0}, ranges{"MR", points, noLines, 1};
  const ControlChartsLayout layout = LayOutControlCharts(individuals, ranges, 800, 500);
  EXPECT_EQ(layout.individuals.low, 0) << "nothing below zero to show";
  RecordingCanvas canvas;
  DrawControlCharts(canvas, layout, individuals, ranges);
  std::vector<std::string> ticks;
  for (const CanvasOp& op : canvas.OpsOfKind(CanvasOp::Kind::TextOut))
    if (op.from.x < layout.individuals.left && op.from.y < layout.individuals.bottom) ticks.push_back(op.text);
  EXPECT_EQ(ticks, (std::vector<std::string>{"0", "10", "20", "30"}));
}

TEST(ControlCharts, AChartWithoutSpreadOrPointsStillHasARange) {
  const std::vector<ChartPoint> same{{0, 5, {}}, {1, 5, {}}};
  const std::vector<ChartPoint> none;
  const std::vector<ChartLine> noLines;
  const ControlChartsLayout layout =
      LayOutControlCharts({"I", same, noLines, 0}, {"MR", none, noLines, 1}, 400, 300);
  EXPECT_LT(layout.individuals.low, 5);
  EXPECT_GT(layout.individuals.high, 5);
  EXPECT_LT(layout.ranges.low, layout.ranges.high);
  RecordingCanvas canvas;
  DrawControlCharts(canvas, layout, {"I", same, noLines, 0}, {"MR", none, noLines, 1});
  EXPECT_EQ(canvas.OpsOfKind(CanvasOp::Kind::Ellipse).size(), 2u);
}

}  // namespace
