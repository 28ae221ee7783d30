/*
 * Tests the on-screen temperature chart at its design size and at tiny sizes by running its
 * drawing steps on a RecordingCanvas. Each test builds a ChartFixture, adds rows, sets the zoom,
 * and calls Panel1Resize, which lays out the plot and sets the scroll bar; it may then scroll with
 * bar1. Only then does it call DrawTemperatureAxis, DrawTimeAxis, DrawCurves or PaintBox3Paint,
 * since the plot edges and visible-row count come from that resize. At design size, grid lines run
 * from x 40 to 728, with 0 °C at y 377 and 300 °C at y 24.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/output/chart/chart_fixture.h"

namespace {

using Kind = CanvasOp::Kind;
using testing::ElementsAre;

// One pen step: a move or a line, its end point and its colour. A line's start is the previous
// step's end.
struct Segment {
  Kind kind;
  CanvasPoint to;
  Color pen;
};

// Moves and lines drawn, in order.
std::vector<Segment> PenOps(const RecordingCanvas& canvas) {
  std::vector<Segment> ops;
  for (const CanvasOp& op : canvas.Ops())
    if (op.kind == Kind::MoveTo || op.kind == Kind::LineTo) ops.push_back({op.kind, op.to, op.pen});
  return ops;
}

TEST(TemperatureChart, DesignSizeTemperatureAxisLabelsTicksAndGrid) {
  ChartFixture f;
  f.chart.Panel1Resize();
  EXPECT_EQ(f.state.PlotRight, 727);
  EXPECT_EQ(f.state.PlotBottom, 378);
  RecordingCanvas canvas;
  f.chart.DrawTemperatureAxis(canvas);

  // Twelve labels in steps of 300 / 11 °C, each truncated: 27.27 shows as 27 and 109.09 as 109.
  EXPECT_THAT(TextsOf(canvas), ElementsAre("0", "27", "54", "81", "109", "136", "163", "190", "218", "245", "272", "300"));
  const std::vector<Segment> pen = PenOps(canvas);
  // After the axis's move and line, each label adds three steps: a move 4 pixels left of the axis,
  // a black tick to x 40, and a yellow grid line to x 728.
  ASSERT_EQ(pen.size(), 2u + 12 * 3);
  EXPECT_EQ(pen[0].to, (CanvasPoint{39, 378}));  // the axis, from the time axis to the top edge
  EXPECT_EQ(pen[1].to, (CanvasPoint{39, 0}));
  const std::vector<CanvasOp> texts = canvas.OpsOfKind(Kind::TextOut);
  for (int i = 0; i <= 11; ++i) {
    // Uses integer division as the chart does: i = 1 gives 377 - 32 = 345.
    const int y = 377 - 353 * i / 11;
    SCOPED_TRACE(i);
    EXPECT_EQ(pen[2 + 3 * i].to, (CanvasPoint{35, y}));  // tick from 4 px left of the axis
    EXPECT_EQ(pen[3 + 3 * i].kind, Kind::LineTo);
    EXPECT_EQ(pen[3 + 3 * i].to, (CanvasPoint{40, y}));
    EXPECT_EQ(pen[3 + 3 * i].pen, colors::Black);
    EXPECT_EQ(pen[4 + 3 * i].to, (CanvasPoint{728, y}));  // the grid line
    EXPECT_EQ(pen[4 + 3 * i].pen, colors::Yellow);
    const int width = 7 * static_cast<int>(texts[i].text.size());
    // Labels end 2 pixels short of the tick's left end at 35 and sit 7 pixels above the line;
    // "109" is 21 wide, so it starts at x 12.
    EXPECT_EQ(texts[i].from, (CanvasPoint{35 - (width + 2), y - 7}));
  }
  EXPECT_EQ(pen[2].to.y, 377);
  EXPECT_EQ(pen.back().to.y, 24);
}

TEST(TemperatureChart, DesignSizeTimeAxisWithNoRowsOrOneRow) {
  // With no rows or one row, the axis still has 14 ticks spanning 687 s from 00:00, even though
  // the single row sits at 42 s.
  for (int rows : {0, 1}) {
    SCOPED_TRACE(rows);
    ChartFixture f;
    f.AddRows(rows, 42);
    f.chart.Panel1Resize();
    RecordingCanvas canvas;
    f.chart.DrawTimeAxis(canvas);

    const std::vector<Segment> pen = PenOps(canvas);
    ASSERT_EQ(pen.size(), 2u + 14 * 2);
    EXPECT_EQ(pen[1].to, (CanvasPoint{750, 378}));  // 22 px past PlotRight
    const std::vector<CanvasOp> texts = canvas.OpsOfKind(Kind::TextOut);
    ASSERT_EQ(texts.size(), 14u);
    for (int i = 0; i <= 13; ++i) {
      // Ticks fall at 40 + 688 * i / 13, truncated: i = 1 gives 92 and i = 2 gives 145. Each tick
      // is a move to y 383 followed by a line up to the axis at 378.
      const int x = 40 + 688 * i / 13;
      SCOPED_TRACE(i);
      EXPECT_EQ(pen[2 + 2 * i].to, (CanvasPoint{x, 383}));
      EXPECT_EQ(pen[3 + 2 * i].to, (CanvasPoint{x, 378}));
      EXPECT_EQ(texts[i].text, TimeText(687.0 * i / 13 * OneSecond));
      EXPECT_EQ(texts[i].from, (CanvasPoint{x - 35 / 2, 385}));
    }
    EXPECT_EQ(pen[2].to.x, 40);
    EXPECT_EQ(pen[4].to.x, 92);
    EXPECT_EQ(pen[6].to.x, 145);
    EXPECT_EQ(texts.front().text, "00:00");
    EXPECT_EQ(texts.back().text, "11:27");
  }
}

TEST(TemperatureChart, VisibleSamplesAndTheScrollRange) {
  struct Case {
    int zoom, rows, visible, max;
  };
  // Visible rows are 687 divided by the zoom, truncated: 68 at zoom 10, and 229 at zoom 3 even
  // with no rows. The scroll maximum is the rows left over (100 - 68 = 32), and the bar is shown
  // only when that is not zero.
  for (const Case c : {Case{1, 687, 687, 0}, Case{1, 688, 687, 1}, Case{10, 68, 68, 0}, Case{10, 100, 68, 32},
                       Case{3, 0, 229, 0}}) {
    SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << ", rows " << c.rows);
    ChartFixture f;
    f.AddRows(c.rows);
    f.state.TimeZoom = c.zoom;
    f.chart.Panel1Resize();
    EXPECT_EQ(f.state.VisibleSamples(), c.visible);
    EXPECT_EQ(f.bar1.Max(), c.max);
    EXPECT_EQ(f.bar1.Visible(), c.max != 0);
  }
}

TEST(TemperatureChart, TimeAxisEnds) {
  {  // All rows fit: the axis runs VisibleSamples mean intervals from the first row.
    ChartFixture f;
    f.AddRows(10, 5);
    f.chart.Panel1Resize();
    // Ten rows starting at 5 s all fit, so the axis ends 687 one-second intervals after the first
    // row rather than at the last row's 14 s.
    EXPECT_DOUBLE_EQ(f.state.AxisTimeFrom, 5 * OneSecond);
    EXPECT_NEAR(f.state.AxisTimeTo, (5 + 687) * OneSecond, 1e-12);
  }
  {  // Scrolled: from the first row of the view to its last; a selection beyond it is cleared.
    ChartFixture f;
    f.AddRows(1000);
    f.chart.Panel1Resize();
    // Position 200 shows rows 200 to 886, so the axis ends at 886 s, and scrolling resets cursor
    // row 887, now out of view, to -1.
    f.state.CursorRow = 887;  // within the plot's width of the new position, past its last row
    f.bar1.SetPosition(200);
    EXPECT_DOUBLE_EQ(f.state.AxisTimeFrom, 200 * OneSecond);
    EXPECT_DOUBLE_EQ(f.state.AxisTimeTo, 886 * OneSecond);
    EXPECT_EQ(f.state.CursorRow, -1);
  }
}

TEST(TemperatureChart, TimeLabelsWrapAtTheHour) {
  ChartFixture f;
  // Two rows starting at 3500 s, which is 58:20. Ticks 687 / 13 s apart reach 3605.7 s at the
  // third tick, and only minutes and seconds past the hour are shown, giving 00:05.
  f.AddRows(2, 3500);
  f.chart.Panel1Resize();
  RecordingCanvas canvas;
  f.chart.DrawTimeAxis(canvas);
  const std::vector<std::string> texts = TextsOf(canvas);
  EXPECT_EQ(texts[0], "58:20");
  EXPECT_EQ(texts[1], "59:12");
  EXPECT_EQ(texts[2], "00:05");
  EXPECT_EQ(texts.back(), "09:47");  // 1 h 9 min 47 s
}

TEST(TemperatureChart, CurvePointsAtEveryZoomAndScroll) {
  struct Case {
    int zoom, rows, position, drawnRows;
  };
  // Drawn rows: min(rows - position, (PlotRight - PlotLeft) / zoom); at zoom 8 that is one more
  // than VisibleSamples (85).
  for (const Case c : {Case{1, 30, 0, 30}, Case{1, 1000, 313, 687}, Case{8, 500, 414, 86}, Case{3, 300, 71, 229}}) {
    SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << ", position " << c.position);
    ChartFixture f;
    // Tr rises one degree per row and wraps every 200 rows, so neighbouring points differ in
    // height and a misplaced row is caught.
    for (int r = 0; r < c.rows; ++r) f.AddRow(r, 50 + r % 200, 60, 70);
    f.state.TimeZoom = c.zoom;
    f.chart.Panel1Resize();
    f.bar1.SetPosition(c.position);
    // The position must be kept exactly as set, or the expected first drawn row would be wrong.
    ASSERT_EQ(f.bar1.Position(), c.position);
    RecordingCanvas canvas;
    EXPECT_EQ(f.chart.DrawCurves(canvas), std::nullopt);

    const std::vector<Segment> pen = PenOps(canvas);
    ASSERT_EQ(pen.size(), 3u * c.drawnRows);
    // 353 pixels span 300 °C, and heights are 377 - value * k truncated toward zero; for example,
    // 60 °C gives 306.4, which becomes 306.
    const double k = 353.0 / 300;
    for (int channel = 0; channel < 3; ++channel) {
      const Segment* curve = &pen[channel * c.drawnRows];
      EXPECT_EQ(curve[0].kind, Kind::MoveTo);
      EXPECT_EQ(curve[0].pen, CurveColors[channel]);
      for (int i = 0; i < c.drawnRows; ++i) {
        const int r = c.position + i;
        const int value = channel == 0 ? 50 + r % 200 : channel == 1 ? 60 : 70;
        // Each curve starts with a move at x 40 for the scroll position's row, then adds one line
        // per row, zoom pixels apart.
        ASSERT_EQ(curve[i].to, (CanvasPoint{40 + i * c.zoom, static_cast<int>(377 - value * k)})) << "row " << r;
        if (i > 0) {
          ASSERT_EQ(curve[i].kind, Kind::LineTo);
        }
      }
    }
  }
}

TEST(TemperatureChart, TheBandEdgesBreakTheCurve) {
  ChartFixture f;
  // TempMax maps to PlotTop - 1 (outside), TempMin to PlotBottom - 1 (inside).
  f.AddRow(0, 100, 100, 100);
  f.AddRow(1, 300, 0, 100);
  f.AddRow(2, 100, 100, 100);
  f.AddRow(3, 100, -1, 100);
  f.AddRow(4, 100, 100, 100);
  f.chart.Panel1Resize();
  RecordingCanvas canvas;
  f.chart.DrawCurves(canvas);
  const std::vector<Segment> pen = PenOps(canvas);
  // Three curves of five rows each give 15 steps.
  ASSERT_EQ(pen.size(), 15u);
  // Tr: into 300 skipped, out of it drawn from the outside point.
  EXPECT_THAT(std::vector<Kind>({pen[0].kind, pen[1].kind, pen[2].kind, pen[3].kind, pen[4].kind}),
              ElementsAre(Kind::MoveTo, Kind::MoveTo, Kind::LineTo, Kind::LineTo, Kind::LineTo));
  EXPECT_EQ(pen[1].to, (CanvasPoint{41, 24}));
  // Ti: 0 °C is inside at y 377; -1 °C (y 378.2 -> 378) is still inside the band.
  EXPECT_EQ(pen[6].to, (CanvasPoint{41, 377}));
  EXPECT_EQ(pen[6].kind, Kind::LineTo);
  EXPECT_EQ(pen[8].to, (CanvasPoint{43, 378}));
  EXPECT_EQ(pen[8].kind, Kind::LineTo);
}

TEST(TemperatureChart, AbsurdTemperaturesStayFiniteAndOutsideTheBand) {
  ChartFixture f;
  // Rows at the int32 extremes put every Tr and Ti point outside the band, so those curves consist
  // only of moves, while Te at 100 °C still draws green lines.
  f.AddRow(0, INT32_MAX, INT32_MIN, 100);
  f.AddRow(1, INT32_MIN, INT32_MAX, 100);
  f.chart.Panel1Resize();
  RecordingCanvas canvas;
  f.chart.DrawCurves(canvas);
  for (const CanvasOp& op : canvas.Ops()) {
    if (op.pen != colors::Green) {
      EXPECT_EQ(op.kind, Kind::MoveTo);
    }
  }
}

TEST(TemperatureChart, CursorLineAndLabel6) {
  ChartFixture f;
  f.AddRows(1000);
  f.state.TimeZoom = 2;
  f.chart.Panel1Resize();
  f.bar1.SetPosition(100);
  // Cursor row 150 is 50 rows into the view at zoom 2, so its line is at x 40 + 100 = 140;
  // DrawCurves returns 10 more than that, 150.
  f.state.CursorRow = 150;
  RecordingCanvas canvas;
  EXPECT_EQ(f.chart.DrawCurves(canvas), 40 + 100 + 10);
  const std::vector<Segment> pen = PenOps(canvas);
  // The gray cursor line runs from the band's top at y 24 down to the time axis at 378, before any
  // curve step.
  EXPECT_EQ(pen[0].to, (CanvasPoint{140, 24}));
  EXPECT_EQ(pen[1].to, (CanvasPoint{140, 378}));
  EXPECT_EQ(pen[1].pen, colors::Gray);
  EXPECT_EQ(pen[2].pen, colors::Fuchsia) << "the cursor line lies under the curves";

  f.state.CursorRow = -1;
  RecordingCanvas none;
  EXPECT_EQ(f.chart.DrawCurves(none), std::nullopt);
  for (const CanvasOp& op : none.Ops()) EXPECT_NE(op.pen, colors::Gray);
}

TEST(TemperatureChart, PaintDrawsAxesThenCurvesWithAThinPenOnTheFaceColour) {
  ChartFixture f;
  f.AddRows(3);
  f.state.CursorRow = 1;
  f.chart.Panel1Resize();
  RecordingCanvas canvas;
  // A wide pen beforehand checks that painting sets width 1 itself. With cursor row 1 at zoom 1,
  // the return value is the cursor's x of 41 plus 10.
  canvas.SetPenWidth(4);
  const Color face{40, 44, 52};  // a dark palette's face colour
  EXPECT_EQ(f.chart.PaintBox3Paint(canvas, face), 51);
  for (const CanvasOp& op : canvas.Ops()) {
    EXPECT_EQ(op.penWidth, 1);
    EXPECT_EQ(op.brush, face);
  }
  // The axes come first, starting with the temperature axis's move to (39, 378); Te's green curve
  // is drawn last.
  EXPECT_EQ(canvas.Ops().front().to, (CanvasPoint{39, 378}));
  EXPECT_EQ(canvas.Ops().back().pen, colors::Green);
}

TEST(TemperatureChart, TinyBoxesDrawWithoutDividingByZero) {
  struct Case {
    int width, height;
    std::size_t temperatureLabels, timeLabels;
  };
  // An axis too short for one interval keeps only its start tick; a negative length draws none.
  for (const Case c : {Case{80, 54, 1, 1}, Case{80, 84, 2, 1}, Case{114, 54, 1, 2}, Case{64, 25, 1, 1},
                       Case{0, 0, 0, 0}, Case{40, 20, 0, 1}, Case{752, 0, 0, 14}, Case{0, 403, 12, 0}}) {
    for (int rows : {0, 1, 5, 100}) {
      SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", rows " << rows);
      ChartFixture f(c.width, c.height);
      f.AddRows(rows);
      f.state.TimeZoom = 10;
      f.chart.Panel1Resize();
      // The scroll maximum stays within the last row index even when the box leaves no room for
      // rows.
      EXPECT_LE(f.bar1.Max(), std::max(rows - 1, 0));
      RecordingCanvas temperature, time;
      f.chart.DrawTemperatureAxis(temperature);
      f.chart.DrawTimeAxis(time);
      EXPECT_EQ(temperature.OpsOfKind(Kind::TextOut).size(), c.temperatureLabels);
      EXPECT_EQ(time.OpsOfKind(Kind::TextOut).size(), c.timeLabels);
      if (c.temperatureLabels == 1) {
        EXPECT_EQ(TextsOf(temperature)[0], "0");
      }
      if (c.timeLabels == 1) {
        EXPECT_EQ(TextsOf(time)[0], "00:00");
      }
      RecordingCanvas all;
      f.chart.PaintBox3Paint(all, colors::White);
    }
  }
}

}  // namespace
