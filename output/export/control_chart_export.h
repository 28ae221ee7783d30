#pragma once
// The control charts of the statistics across cycles as files: a PNG image as the window shows
// them, and a landscape A4 PDF page with a heading, the lines of text given (filters, figures,
// rule breaks) and the charts under them. Both drawn by the chart library's DrawControlCharts and
// written atomically. Need a QGuiApplication (fonts); the offscreen platform will do.
#include <QImage>
#include <optional>
#include <string>
#include <vector>

#include "output/chart/control_charts.h"

QImage RenderControlCharts(const ChartPanel& individuals, const ChartPanel& ranges, int width, int height);

// Return why the file could not be written (Russian), or nullopt when it is written; a failure
// leaves an existing file as it was.
std::optional<std::string> SaveControlChartsPng(const ChartPanel& individuals, const ChartPanel& ranges, int width,
                                                int height, const std::string& path);
std::optional<std::string> WriteControlChartsPdf(const ChartPanel& individuals, const ChartPanel& ranges,
                                                 const std::string& heading, const std::vector<std::string>& lines,
                                                 const std::string& path);
