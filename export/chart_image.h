#pragma once
// The temperature chart as an image: the chart's view drawn on the window's face colour.
#include <QImage>
#include <QString>

#include "chart/chart_view.h"

class LStorage;

// Needs a QGuiApplication (fonts); any platform, also offscreen, will do.
QImage RenderChart(const LStorage& samples, const ChartView& view);
// False when the file cannot be written.
bool SaveChartPng(const LStorage& samples, const ChartView& view, const QString& path);
