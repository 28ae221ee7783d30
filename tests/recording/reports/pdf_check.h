#pragma once
// Checking a PDF the way a reader sees it: poppler's tools run as processes, and the rendered
// page looked at column by column.
#include <gtest/gtest.h>

#include <QImage>
#include <QRectF>
#include <QProcess>
#include <QString>
#include <QStringList>

// Whether poppler's tools can be started: a Windows build run under Wine cannot start them. Under
// ThreadSanitizer they are not started: Qt starts a child as a vfork-style clone that shares this
// process's memory until it executes the tool, out of the detector's sight, and from then on the
// detector misses the order of the reader's hand-offs and reports them as races.
inline bool PdfToolsRun() {
#ifdef __SANITIZE_THREAD__
  return false;
#endif
  QProcess process;
  process.start(QStringLiteral("pdftotext"), {QStringLiteral("-v")});
  return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit;
}
inline constexpr const char* NoPdfTools = "pdftotext is not started here (Wine, ThreadSanitizer): the PDF was written, not read back";

// Runs a tool to its end and returns its standard output; a failure to run fails the test.
inline QString RunPdfTool(const QString& program, const QStringList& arguments) {
  constexpr int ProcessWaitMs = 60000;
  QProcess process;
  process.start(program, arguments);
  EXPECT_TRUE(process.waitForFinished(ProcessWaitMs)) << program.toStdString();
  EXPECT_EQ(process.exitCode(), 0) << program.toStdString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

// Stretches of dark pixels in column x of the image, from y0 to y1.
inline int DarkRuns(const QImage& image, int x, int y0, int y1) {
  int runs = 0;
  bool inRun = false;
  for (int y = y0; y < y1; ++y) {
    const bool dark = qGray(image.pixel(x, y)) < 100;
    runs += dark && !inRun;
    inRun = dark;
  }
  return runs;
}

// The printed page's three curves, rendered at dpi, run across the whole plot and end there.
// paintRect: the page's printable area in inches; the plot lies at 6..96 % of its width and
// 8..95 % of its height. Columns just inside both ends of the plot, and just past its right end,
// are looked at from the top of the plot down to above the caption "t, м:c", so the curves must
// lie above 40 °C.
inline void ExpectCurvesAcrossThePlot(const QImage& page, const QRectF& paintRect, int dpi) {
  const auto at = [&](double inches) { return static_cast<int>(inches * dpi); };
  const int left = at(paintRect.left() + paintRect.width() * 0.06);
  const int right = at(paintRect.left() + paintRect.width() * 0.96);
  const int top = at(paintRect.top() + paintRect.height() * 0.08);
  const int bottom = at(paintRect.top() + paintRect.height() * 0.95);
  const int inset = (right - left) / 50, from = top + 5, to = bottom - (bottom - top) / 10;
  EXPECT_GE(DarkRuns(page, left + inset, from, to), 3) << "curves start at the left";
  EXPECT_GE(DarkRuns(page, right - inset, from, to), 3) << "curves reach the right";
  EXPECT_EQ(DarkRuns(page, right + inset, from, to), 0) << "and end there";
}
