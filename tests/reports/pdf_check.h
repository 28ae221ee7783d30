#pragma once
// Checking a PDF the way a reader sees it: poppler's tools run as processes, and the rendered
// page looked at column by column.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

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
