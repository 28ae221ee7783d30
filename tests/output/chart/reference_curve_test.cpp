// The reference run's curve on the chart: a dashed polyline at the pixels its times and
// temperatures map to, drawn under the curves, leaving everything else where it was.
#include <gtest/gtest.h>

#include <algorithm>

#include "output/chart/reference_curve.h"
#include "tests/output/chart/chart_fixture.h"

namespace {

using Kind = CanvasOp::Kind;

std::vector<CanvasOp> ReferencePieces(const RecordingCanvas& canvas) {
  std::vector<CanvasOp> pieces;
  for (const CanvasOp& op : canvas.OpsOfKind(Kind::LineTo))
    if (op.pen == ReferenceCurveColor) pieces.push_back(op);
  return pieces;
}

std::vector<CanvasOp> WithoutReference(const RecordingCanvas& canvas) {
  std::vector<CanvasOp> ops;
  for (const CanvasOp& op : canvas.Ops())
    if (op.pen != ReferenceCurveColor) ops.push_back(op);
  return ops;
}

// Design size: the first row at x 40, 100 °C at y 259, 150 °C at y 200 (377 − °C · 353 / 300).
TEST(ReferenceCurve, DashedAtItsTimesUnderTheCurvesAndNothingElseMoves) {
  ChartFixture f;
  f.AddRows(10);  // one second apart, 100 °C
  f.chart.Panel1Resize();
  // Up to 150 °C at 5 s, held to 20 s: past the cycle's last row (9 s) at its mean interval.
  const std::vector<CurvePoint> reference{{0, 100}, {5000, 150}, {20000, 150}};
  RecordingCanvas plain, overlaid;
  f.chart.PaintBox3Paint(plain, colors::White);
  f.chart.SetReferenceCurve(&reference);
  f.chart.PaintBox3Paint(overlaid, colors::White);

  const std::vector<CanvasOp> pieces = ReferencePieces(overlaid);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].from, (CanvasPoint{40, 259}));
  EXPECT_EQ(pieces[0].to, (CanvasPoint{45, 200}));
  EXPECT_EQ(pieces[1].to, (CanvasPoint{60, 200}));
  for (const CanvasOp& p : pieces) EXPECT_EQ(p.penStyle, PenStyle::Dash);

  // Under the curves: drawn before the first curve segment, which is solid as before.
  const std::vector<CanvasOp>& ops = overlaid.Ops();
  const auto firstCurve = std::find_if(ops.begin(), ops.end(),
                                       [](const CanvasOp& op) { return op.kind == Kind::LineTo && op.pen == CurveColors[0]; });
  const auto lastReference = std::find_if(ops.rbegin(), ops.rend(), [](const CanvasOp& op) { return op.pen == ReferenceCurveColor; });
  ASSERT_NE(firstCurve, ops.end());
  EXPECT_LT(lastReference.base() - ops.begin(), firstCurve - ops.begin());
  EXPECT_EQ(firstCurve->penStyle, PenStyle::Solid);
  // Axes, grid, labels and curves are exactly those drawn without it.
  const std::vector<CanvasOp> rest = WithoutReference(overlaid);
  ASSERT_EQ(rest.size(), plain.Ops().size());
  for (std::size_t i = 0; i < rest.size(); ++i) {
    EXPECT_EQ(rest[i].kind, plain.Ops()[i].kind) << i;
    if (rest[i].kind != Kind::MoveTo) {  // a move starts anywhere
      EXPECT_EQ(rest[i].from, plain.Ops()[i].from) << i;
    }
    EXPECT_EQ(rest[i].to, plain.Ops()[i].to) << i;
    EXPECT_EQ(rest[i].text, plain.Ops()[i].text) << i;
  }
}

TEST(ReferenceCurve, FollowsTheRowsZoomAndScrollAndKeepsToThePlot) {
  ChartFixture f;
  // Rows at 0, 1, 3 and 4 s: a time between rows lies between their pixels.
  for (double t : {0.0, 1.0, 3.0, 4.0}) f.AddRow(t, 100, 100, 100);
  f.state.TimeZoom = 10;
  f.chart.Panel1Resize();
  const std::vector<CurvePoint> reference{{0, 100}, {2000, 150}, {4000, 150}};
  RecordingCanvas canvas;
  DrawReferenceCurve(canvas, f.state, f.samples, 0, reference);
  std::vector<CanvasOp> pieces = ReferencePieces(canvas);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].to, (CanvasPoint{55, 200}));  // 2 s: row 1.5
  EXPECT_EQ(pieces[1].to, (CanvasPoint{70, 200}));  // 4 s: row 3

  // Scrolled by one row: the piece before the plot's left edge is cut there.
  canvas.ClearOps();
  DrawReferenceCurve(canvas, f.state, f.samples, 1, reference);
  pieces = ReferencePieces(canvas);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].from, (CanvasPoint{40, 220}));  // two thirds of the way from (30, 259) to (45, 200)
  EXPECT_EQ(pieces[0].to, (CanvasPoint{45, 200}));

  // A piece leaving the temperature band is left out, as the curves leave theirs.
  f.state.TempMin = 120;
  canvas.ClearOps();
  DrawReferenceCurve(canvas, f.state, f.samples, 0, reference);
  pieces = ReferencePieces(canvas);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].from.x, 55);
  EXPECT_EQ(canvas.Ops().back().penStyle, PenStyle::Dash);
}

}  // namespace
