#pragma once
// The temperature chart drawn apart from any window: a view of the table (box size, temperature
// range, zoom, first row) painted by the window's own chart code, with the axis captions the
// window shows beside the chart ("T,°C", "t, м:c").
#include <string>

#include "platform/core/canvas.h"

class LStorage;

// What part of the table the chart shows, as the window's chart state holds it.
struct ChartView {
  int width = 752, height = 403;  // the chart's box in pixels (the window's design size)
  int tempMin = 0, tempMax = 300;
  int timeZoom = 1;   // pixels per sample
  int firstRow = 0;   // the first row shown (the scroll position)
};

// The widest image a whole cycle is drawn on; a longer table shows its first rows only.
inline constexpr int MaxChartWidth = 16384;

// A view of every row, at the design size when they fit there (at up to 10 pixels a sample),
// otherwise wider at one pixel a sample.
ChartView WholeCycleView(int rowCount);
// How many rows the view shows of a table of rowCount rows.
int RowsShown(const ChartView& view, int rowCount);

// Paints the view on a canvas of view.width x view.height already filled with faceColor.
void DrawChartView(Canvas& canvas, const LStorage& samples, const ChartView& view, Color faceColor);

// The strip an image of the chart carries above it, so that the picture says on its own what it
// shows: "Отчет за: <cycle's start>" at the left, and at the right a legend of the curves drawn
// (a short line in each curve's colour and its name).
inline constexpr int ChartHeadingHeight = 24;
void DrawChartHeading(Canvas& canvas, int width, const std::string& cycleStamp);
