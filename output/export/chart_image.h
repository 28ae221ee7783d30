#pragma once
// The temperature chart as an image: the chart's view drawn on the window's face colour, under a
// heading that names the report and its curves.
#include <QImage>
#include <optional>
#include <string>

#include "output/chart/chart_view.h"

class LStorage;

// The chart under its heading (the cycle's start, "yyyy.mm.dd hh:mm:ss", and the curves' legend):
// view.width x (ChartHeadingHeight + view.height). Needs a QGuiApplication (fonts); any platform,
// also offscreen, will do.
QImage RenderChart(const LStorage& samples, const ChartView& view, const std::string& cycleStamp);
// Writes the chart as a PNG file at path (UTF-8) atomically. Returns why it failed (Russian), or
// nullopt when the file is written; a failure leaves an existing file as it was.
std::optional<std::string> SaveChartPng(const LStorage& samples, const ChartView& view, const std::string& cycleStamp,
                                        const std::string& path);
