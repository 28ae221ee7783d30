// The I and MR charts on the recording canvas: every point and line inside its plot (a window's
// limit far from the points included), the lines named at their right end, a broken rule's number
// over its point, and the hit test by column.
#include <gtest/gtest.h>

#include <algorithm>

#include "output/chart/control_charts.h"
#include "platform/core/recording_canvas.h"

namespace {

const std::vector<ChartPoint> Points{{0, 240, {}}, {1, 241, {}}, {2, 250, {1}}, {3, 239, {2, 4}}};
const std::vector<ChartPoint> Ranges{{1, 1, {}}, {2, 9, {}}, {3, 11, {}}};
const std::vector<ChartLine> Lines{{"Среднее", 242.5, true}, {"ВКГ", 249, true}, {"НГД", 200, false}};
const std::vector<ChartLine> RangeLines{{"MR̄", 7, true}};

TEST(ControlCharts, PointsAndLinesStayInsideTheirPlotsWithTheRulesOverThePoints) {
  const ChartPanel individuals{"I: peak, °C", Points, Lines, 0}, ranges{"MR: peak, °C", Ranges, RangeLines, 1};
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
  // Values to 0.1 on a plot spanning 20 or more, else to 0.01.
  for (const char* name : {"I: peak, °C", "MR: peak, °C", "Среднее 242.5", "ВКГ 249.0", "НГД 200.0", "MR̄ 7.00", "1", "2,4"})
    ASSERT_NE(find(name), texts.end()) << name;
  EXPECT_GT(find("ВКГ 249.0")->from.x, layout.individuals.right) << "named right of the plot";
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
