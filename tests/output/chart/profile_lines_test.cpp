#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/output/chart/chart_fixture.h"
#include "output/chart/profile_lines.h"

namespace {

using Kind = CanvasOp::Kind;

TEST(ProfileLines, TargetsAcrossThePlotNamedAtTheRightEnd) {
  ChartFixture f;  // design size: plot from x 40 to 728, 0 °C at y 377, 300 °C at y 24
  f.chart.Panel1Resize();
  RecordingCanvas canvas;
  DrawProfileLines(canvas, f.state, {{"Ta", 150}, {"Tп", 217}, {"To", 50}, {"Tx", 320}, {"Ty", -5}});

  const std::vector<CanvasOp> lines = canvas.OpsOfKind(Kind::LineTo);
  ASSERT_EQ(lines.size(), 3u);  // 320 and -5 °C lie outside the band
  const int ys[] = {200, 121, 318};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lines[i].from, (CanvasPoint{40, ys[i]}));
    EXPECT_EQ(lines[i].to, (CanvasPoint{728, ys[i]}));
    EXPECT_EQ(lines[i].pen, ProfileLineColor);
    EXPECT_EQ(lines[i].penStyle, PenStyle::Dash);
  }
  EXPECT_THAT(TextsOf(canvas), testing::ElementsAre("Ta 150", "Tп 217", "To 50"));
  const CanvasOp name = canvas.OpsOfKind(Kind::TextOut)[1];
  EXPECT_EQ(name.from, (CanvasPoint{727 - 6 * 7, 121 - 14}));
  EXPECT_FALSE(name.brush);

  // Zoomed in on 200 .. 250 °C: only Tп is in the band, at its new height.
  f.state.TempMin = 200;
  f.state.TempMax = 250;
  canvas.ClearOps();
  DrawProfileLines(canvas, f.state, {{"Ta", 150}, {"Tп", 217}});
  ASSERT_EQ(canvas.OpsOfKind(Kind::LineTo).size(), 1u);
  EXPECT_EQ(canvas.OpsOfKind(Kind::LineTo)[0].to.y, 256);  // 377 - 17 * 353 / 50 = 256.98, truncated
}

TEST(ProfileLines, TheChartDrawsThemOverTheGridAndUnderTheCurvesAndCursor) {
  ChartFixture f;
  f.AddRows(3);
  f.state.CursorRow = 1;
  f.chart.Panel1Resize();
  RecordingCanvas canvas;
  f.chart.PaintBox3Paint(canvas, colors::White, {{"Tп", 100}});  // on the curves' own level

  const std::vector<CanvasOp>& ops = canvas.Ops();
  const auto firstWithPen = [&](Color pen) {
    return std::find_if(ops.begin(), ops.end(), [&](const CanvasOp& op) { return op.kind == Kind::LineTo && op.pen == pen; });
  };
  const auto lastGrid = std::find_if(ops.rbegin(), ops.rend(), [](const CanvasOp& op) { return op.pen == colors::Yellow; });
  const auto profileLine = firstWithPen(ProfileLineColor);
  ASSERT_NE(profileLine, ops.end());
  EXPECT_LT(lastGrid.base() - ops.begin(), profileLine - ops.begin());
  EXPECT_LT(profileLine, firstWithPen(colors::Gray));
  EXPECT_LT(profileLine, firstWithPen(CurveColors[0]));
  // The lines alone are dashed: the cursor line and the curves after them are solid.
  for (auto op = profileLine + 1; op != ops.end(); ++op)
    if (op->pen != ProfileLineColor) {
      EXPECT_EQ(op->penStyle, PenStyle::Solid);
    }
}

}  // namespace
