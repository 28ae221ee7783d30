#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/chart/chart_fixture.h"
#include "chart/profile_lines.h"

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

}  // namespace
