/*
 * Draws the individuals and ranges control charts through the shared layout and drawing calls,
 * either on a white RGB image saved as PNG or on a landscape PDF page under a bold heading and
 * lines of text. Both writers build the bytes in a memory buffer and pass them whole to
 * ReplaceFileAtomically, so the target is not touched until encoding has finished.
 */
#include "output/export/control_chart_export.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

#include "output/export/pdf_page.h"
#include "platform/core/atomic_file.h"
#include "platform/qt/painter_canvas.h"

namespace {

// A screen's resolution, so that the charts' pixel margins keep their proportions on the page.
constexpr int PdfResolutionDpi = 96;
// Point size of the PDF's heading and text lines; the PDF's charts are drawn in it too, since
// Paint keeps the painter's font.
constexpr int PageFontPoints = 8;

QFont ChartFont() {
  QFont font(QStringLiteral("Verdana"));
  font.setPixelSize(12);
  return font;
}

void Paint(QPainter& painter, const ChartPanel& individuals, const ChartPanel& ranges, int width, int height) {
  PainterCanvas canvas(painter);
  canvas.SetBrushClear();
  // The layout is computed for the size passed in, which on the PDF is the page height left under
  // the text.
  DrawControlCharts(canvas, LayOutControlCharts(individuals, ranges, width, height), individuals, ranges);
}

}  // namespace

QImage RenderControlCharts(const ChartPanel& individuals, const ChartPanel& ranges, int width, int height) {
  QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(ChartFont());
  Paint(painter, individuals, ranges, image.width(), image.height());
  painter.end();
  return image;
}

std::optional<std::string> SaveControlChartsPng(const ChartPanel& individuals, const ChartPanel& ranges, int width,
                                                int height, const std::string& path) {
  QBuffer png;
  png.open(QIODevice::WriteOnly);
  if (!RenderControlCharts(individuals, ranges, width, height).save(&png, "PNG")) return FileErrorText(FileError::Other);
  return ReplaceFileAtomically(path, png.data().toStdString());
}

std::optional<std::string> WriteControlChartsPdf(const ChartPanel& individuals, const ChartPanel& ranges,
                                                 const std::string& heading, const std::vector<std::string>& lines,
                                                 const std::string& path) {
  QBuffer pdf;
  pdf.open(QIODevice::WriteOnly);
  {
    // Writer and painter are scoped to this block, so both are done with the buffer before its
    // bytes are read below.
    QPdfWriter writer(&pdf);
    SetUpLandscapePages(writer, PdfResolutionDpi, QString::fromStdString(heading));
    QPainter painter(&writer);
    QFont font = painter.font();
    font.setPointSize(PageFontPoints);
    painter.setFont(font);
    PainterCanvas canvas(painter);
    canvas.SetBrushClear();
    canvas.SetFontBold(true);
    int y = 0;
    canvas.TextOut(0, y, heading);
    y += canvas.TextHeight(heading) * 3 / 2;
    canvas.SetFontBold(false);
    // The text takes at most a third of the page; the charts the rest.
    const int textBottom = writer.height() / 3;
    for (const std::string& line : lines) {
      // Each line takes 5/4 of a digit's height; the loop stops at the first line that would cross
      // textBottom, so later lines are dropped, not wrapped.
      const int step = canvas.TextHeight("0") * 5 / 4;
      if (y + step > textBottom) break;
      canvas.TextOut(0, y, line);
      y += step;
    }
    // The charts start 4 px under the last text line and get the remaining height, writer.height()
    // - y - 4.
    painter.translate(0, y + 4);
    Paint(painter, individuals, ranges, writer.width(), writer.height() - y - 4);
    painter.end();
  }
  return ReplaceFileAtomically(path, pdf.data().toStdString());
}
