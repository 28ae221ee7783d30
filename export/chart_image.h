#pragma once
// The temperature chart as an image, drawn by the window's own chart code on the window's face
// colour, with the axis captions the window shows beside it ("T,°C", "t, м:c").
#include <QImage>
#include <optional>
#include <string>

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

// Needs a QGuiApplication (fonts); any platform, also offscreen, will do.
QImage RenderChart(const LStorage& samples, const ChartView& view);
// Writes the chart as a PNG file at path (UTF-8) atomically. Returns why it failed (Russian), or
// nullopt when the file is written; a failure leaves an existing file as it was.
std::optional<std::string> SaveChartPng(const LStorage& samples, const ChartView& view, const std::string& path);
