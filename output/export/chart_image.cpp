/*
 * Draws the temperature chart into an RGB image filled with the button-face colour, with a heading
 * strip on top and the chart view under it. The PNG is then encoded into memory and only then
 * handed whole to the atomic file replacement.
 */
#include "output/export/chart_image.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>
#include <algorithm>

#include "recording/cycle/lstorage.h"
#include "platform/core/atomic_file.h"
#include "platform/qt/painter_canvas.h"

namespace {

// The window's font: Verdana 12 px, or what the system puts in its place.
QFont ChartFont() {
  QFont font(QStringLiteral("Verdana"));
  font.setPixelSize(12);
  return font;
}

}  // namespace

QImage RenderChart(const LStorage& samples, const ChartView& view, const std::string& cycleStamp) {
  // Each side is at least 1 px, so an empty view still gives a valid image; for example, a 0 x 0
  // view yields 1 x (ChartHeadingHeight + 1).
  QImage image(std::max(view.width, 1), ChartHeadingHeight + std::max(view.height, 1), QImage::Format_RGB32);
  image.fill(QColor(colors::BtnFace.r, colors::BtnFace.g, colors::BtnFace.b));
  QPainter painter(&image);
  painter.setFont(ChartFont());
  PainterCanvas canvas(painter);
  DrawChartHeading(canvas, view.width, cycleStamp);
  painter.translate(0, ChartHeadingHeight);
  DrawChartView(canvas, samples, view, colors::BtnFace);
  painter.end();
  return image;
}

std::optional<std::string> SaveChartPng(const LStorage& samples, const ChartView& view, const std::string& cycleStamp,
                                        const std::string& path) {
  QBuffer png;
  png.open(QIODevice::WriteOnly);
  if (!RenderChart(samples, view, cycleStamp).save(&png, "PNG")) return FileErrorText(FileError::Other);
  return ReplaceFileAtomically(path, png.data().toStdString());
}
