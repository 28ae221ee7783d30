// The reference run's curve on the chart: dashes along the path its times and temperatures map
// to, named "Эталон: <name>", drawn under the curves, leaving everything else where it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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

// The dashes along the reference's path: each drawn piece and its length in pixels.
double Length(const CanvasOp& op) { return std::hypot(op.to.x - op.from.x, op.to.y - op.from.y); }

// Design size: the first row at x 40, 100 °C at y 259, 150 °C at y 200 (377 − °C · 353 / 300).
TEST(ReferenceCurve, DashedAlongItsPathNamedAndUnderTheCurvesWithNothingElseMoved) {
  ChartFixture f;
  f.AddRows(10);  // one second apart, 100 °C
  f.chart.Panel1Resize();
  // Up to 150 °C at 5 s, held to 20 s: past the cycle's last row (9 s) at its mean interval.
  const std::vector<CurvePoint> reference{{0, 100}, {5000, 150}, {20000, 150}};
  RecordingCanvas plain, overlaid;
  f.chart.PaintBox3Paint(plain, colors::White);
  f.chart.SetReferenceCurve(&reference, "ПУ-12");
  f.chart.PaintBox3Paint(overlaid, colors::White);

  // Dashes of 8 px with gaps of 5 px along the path from (40, 259) over (45, 200) to (60, 200),
  // the pattern running on across the corner: drawn dashes cover 8/13 of the path or so.
  const std::vector<CanvasOp> pieces = ReferencePieces(overlaid);
  ASSERT_GE(pieces.size(), 5u);
  double drawn = 0;
  for (std::size_t i = 0; i + 2 < pieces.size(); ++i) {  // the last two: the legend's key
    EXPECT_EQ(pieces[i].penWidth, ReferencePenWidth);
    EXPECT_LE(Length(pieces[i]), ReferenceDashOn + 1.5) << i;
    drawn += Length(pieces[i]);
  }
  const double path = std::hypot(5, 59) + 15;
  EXPECT_NEAR(drawn / path, ReferenceDashOn / (ReferenceDashOn + ReferenceDashOff), 0.15);
  EXPECT_EQ(pieces.front().from, (CanvasPoint{40, 259}));
  // A gap: no dash starts where the one before it ended.
  EXPECT_GE(std::hypot(pieces[1].from.x - pieces[0].to.x, pieces[1].from.y - pieces[0].to.y), ReferenceDashOff - 1.5);

  // Named at the plot's top right behind two dashes of its own.
  const auto texts = overlaid.OpsOfKind(Kind::TextOut);
  const auto name = std::find_if(texts.begin(), texts.end(), [](const CanvasOp& op) { return op.text == "Эталон: ПУ-12"; });
  ASSERT_NE(name, texts.end());
  EXPECT_EQ(name->from.x + 7 * 13, f.state.PlotRight - 4);
  EXPECT_LT(pieces.back().to.x, name->from.x);
  EXPECT_EQ(pieces.back().from.y, pieces.back().to.y);

  // Under the curves: drawn before the first curve segment, which is solid as before.
  const std::vector<CanvasOp>& ops = overlaid.Ops();
  const auto firstCurve = std::find_if(ops.begin(), ops.end(),
                                       [](const CanvasOp& op) { return op.kind == Kind::LineTo && op.pen == CurveColors[0]; });
  const auto lastReference = std::find_if(ops.rbegin(), ops.rend(), [](const CanvasOp& op) { return op.pen == ReferenceCurveColor; });
  ASSERT_NE(firstCurve, ops.end());
  EXPECT_LT(lastReference.base() - ops.begin(), firstCurve - ops.begin());
  EXPECT_EQ(firstCurve->penStyle, PenStyle::Solid);
  EXPECT_EQ(firstCurve->penWidth, 1);
  // Axes, grid, labels and curves are exactly those drawn without it.
  std::vector<CanvasOp> rest;
  for (const CanvasOp& op : WithoutReference(overlaid))
    if (op.text != "Эталон: ПУ-12") rest.push_back(op);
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

// A reference of one sample a second at one pixel a row: a pen's own dash pattern would start anew
// at each one-pixel piece and look solid; the dashes here run on along the whole curve.
TEST(ReferenceCurve, OnePixelPiecesStillShowGaps) {
  ChartFixture f;
  f.AddRows(300);
  f.chart.Panel1Resize();
  std::vector<CurvePoint> reference;
  for (int s = 0; s < 300; ++s) reference.push_back({s * 1000, 100.0 + s * 0.2});
  RecordingCanvas canvas;
  DrawReferenceCurve(canvas, f.state, f.samples, 0, reference);
  // The pieces joined end to end make the dashes; between two dashes lies a gap.
  const std::vector<CanvasOp> pieces = ReferencePieces(canvas);
  std::vector<double> dashes{0};
  double path = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0 && pieces[i].from != pieces[i - 1].to) {
      EXPECT_GE(std::hypot(pieces[i].from.x - pieces[i - 1].to.x, pieces[i].from.y - pieces[i - 1].to.y), ReferenceDashOff - 1.5);
      dashes.push_back(0);
    }
    dashes.back() += Length(pieces[i]);
  }
  for (const CurvePoint* p = &reference[1]; p != reference.data() + reference.size(); ++p)
    path += std::hypot(1.0, f.state.TemperatureY(static_cast<int>(std::lround(p->temp))) -
                                f.state.TemperatureY(static_cast<int>(std::lround((p - 1)->temp))));
  EXPECT_NEAR(double(dashes.size()), path / (ReferenceDashOn + ReferenceDashOff), 3);
  for (const double dash : dashes) EXPECT_LE(dash, ReferenceDashOn + 3);
}

TEST(ReferenceCurve, FollowsTheRowsZoomAndScrollAndKeepsToThePlot) {
  ChartFixture f;
  // Rows at 0, 1, 3 and 4 s: a time between rows lies between their pixels.
  for (double t : {0.0, 1.0, 3.0, 4.0}) f.AddRow(t, 100, 100, 100);
  f.state.TimeZoom = 10;
  f.chart.Panel1Resize();
  // Level at 150 °C from 2 s (row 1.5, x 55) to 4 s (row 3, x 70): dashes from x 55 on.
  const std::vector<CurvePoint> reference{{0, 150}, {2000, 150}, {4000, 150}};
  RecordingCanvas canvas;
  DrawReferenceCurve(canvas, f.state, f.samples, 0, reference);
  std::vector<CanvasOp> pieces = ReferencePieces(canvas);
  ASSERT_FALSE(pieces.empty());
  EXPECT_EQ(pieces.front().from, (CanvasPoint{40, 200}));
  for (const CanvasOp& p : pieces) {
    EXPECT_EQ(p.from.y, 200);
    EXPECT_LE(p.to.x, 70);
  }

  // Scrolled by one row: the piece before the plot's left edge is cut there.
  canvas.ClearOps();
  DrawReferenceCurve(canvas, f.state, f.samples, 1, reference);
  pieces = ReferencePieces(canvas);
  ASSERT_FALSE(pieces.empty());
  EXPECT_EQ(pieces.front().from, (CanvasPoint{40, 200}));
  EXPECT_LE(pieces.back().to.x, 60);

  // A piece leaving the temperature band is left out, as the curves leave theirs.
  f.state.TempMin = 160;
  canvas.ClearOps();
  DrawReferenceCurve(canvas, f.state, f.samples, 0, reference);
  EXPECT_TRUE(ReferencePieces(canvas).empty());
  EXPECT_EQ(canvas.Ops().empty() ? 1 : canvas.Ops().back().penWidth, 1) << "the pen as it was";
}

}  // namespace
