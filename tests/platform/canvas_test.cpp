/*
 * Draws through PainterCanvas onto white in-memory images and checks single pixels and pixel
 * counts. This pins the canvas's drawing rules: a line paints its start point but not its end
 * point, a dash stays on the pixels of the solid line, and text is placed by its top-left over the
 * brush colour. Font sizes are in the device's points, and shapes leave their right and bottom
 * edges out. The RecordingCanvas tests check that each drawing call is kept with the pen, brush
 * and font in force at that moment, and that text is measured in code points rather than bytes.
 */
#include <QFont>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/qt/painter_canvas.h"
#include "platform/core/recording_canvas.h"

namespace {

// Format_RGB32 images report every pixel with alpha 0xFF, so comparing against fully opaque
// constants is exact.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

QImage WhiteImage(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// The pixels a 1-px line paints on a white 48 x 48 image.
QImage DrawLine(QPoint from, QPoint to) {
  // The pen colour is set explicitly, so the result does not depend on the canvas's default pen.
  QImage image = WhiteImage(48, 48);
  QPainter painter(&image);
  PainterCanvas canvas(painter);
  canvas.SetPenColor(colors::Black);
  canvas.MoveTo(from.x(), from.y());
  canvas.LineTo(to.x(), to.y());
  return image;
}

TEST(PainterCanvas, OnePixelLinesPaintFromTheirStartUpToTheirEndPoint) {
  struct Case { int x0, y0, x1, y1; };
  // Horizontal, vertical, diagonal, shallow and steep lines, each towards higher and lower
  // coordinates; (10,40) -> (11,29) is a rising segment of a heating ramp at zoom 1.
  for (const Case c : {Case{2, 5, 12, 5}, Case{12, 5, 2, 5}, Case{5, 2, 5, 12}, Case{5, 12, 5, 2},
                       Case{2, 2, 12, 12}, Case{12, 12, 2, 2}, Case{12, 2, 2, 12}, Case{2, 12, 12, 2},
                       Case{13, 8, 1, 4}, Case{1, 4, 13, 8}, Case{10, 40, 11, 29}, Case{11, 29, 10, 40},
                       Case{10, 40, 13, 20}, Case{13, 20, 10, 40}, Case{13, 40, 10, 20}, Case{30, 5, 20, 40},
                       Case{20, 40, 30, 5}, Case{20, 20, 9, 8}, Case{9, 20, 20, 8}, Case{20, 8, 9, 20}}) {
    // Every failure inside the loop is labelled with the case that produced it.
    SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1);
    const QImage image = DrawLine({c.x0, c.y0}, {c.x1, c.y1});
    EXPECT_EQ(image.pixel(c.x0, c.y0), kBlack) << "start pixel";
    // A line ends short of its end point, so consecutive LineTo calls never paint a shared vertex
    // twice.
    EXPECT_EQ(image.pixel(c.x1, c.y1), kWhite) << "end pixel";

    // One pixel for each step of the major axis from the start up to the end, on the line (the
    // minor coordinate rounds either way), and nothing else.
    const bool steep = std::abs(c.y1 - c.y0) > std::abs(c.x1 - c.x0);
    const int major0 = steep ? c.y0 : c.x0, major1 = steep ? c.y1 : c.x1;
    const int minor0 = steep ? c.x0 : c.y0, minor1 = steep ? c.x1 : c.y1;
    const int step = major1 > major0 ? 1 : -1;
    int painted = 0;
    for (int x = 0; x < image.width(); ++x)
      for (int y = 0; y < image.height(); ++y) painted += image.pixel(x, y) == kBlack;
    // Exactly one pixel for each major step, with the end point left out, and no stray pixels
    // anywhere else.
    EXPECT_EQ(painted, std::abs(major1 - major0));
    for (int major = major0; major != major1; major += step) {
      // This is the exact minor coordinate at this major step. For (10,40) -> (11,29) at major 35
      // it is 10 + 1*(35-40)/(29-40) ≈ 10.45, so x 10 or x 11 is accepted.
      const double minor = minor0 + double(minor1 - minor0) * (major - major0) / (major1 - major0);
      const int low = static_cast<int>(std::floor(minor)), high = static_cast<int>(std::ceil(minor));
      // Maps a (minor, major) pair back to image (x, y) for either orientation.
      const auto at = [&](int m) { return image.pixel(steep ? m : major, steep ? major : m) == kBlack; };
      EXPECT_TRUE(at(low) || at(high)) << "no pixel on the line at " << major;
    }
  }
}

TEST(PainterCanvas, ADashedLineLeavesGapsOnTheSolidLinesPixels) {
  QImage image = WhiteImage(48, 8);
  QPainter painter(&image);
  PainterCanvas canvas(painter);
  canvas.SetPenStyle(PenStyle::Dash);
  canvas.MoveTo(2, 2);
  canvas.LineTo(42, 2);
  // A solid line over the same span two rows lower serves as the reference for the dashed one.
  canvas.SetPenStyle(PenStyle::Solid);
  canvas.MoveTo(2, 5);
  canvas.LineTo(42, 5);
  // The painter is ended before reading pixels, so everything drawn has reached the image.
  painter.end();
  int dashed = 0, solid = 0;
  for (int x = 0; x < image.width(); ++x) {
    for (int y = 0; y < image.height(); ++y) {
      const bool black = image.pixel(x, y) == kBlack;
      if (black && y != 2 && y != 5) ADD_FAILURE() << "off the lines at " << x << "," << y;
      if (black && (x < 2 || x >= 42)) ADD_FAILURE() << "beyond the ends at " << x << "," << y;
      dashed += black && y == 2;
      solid += black && y == 5;
    }
  }
  // A solid line from x 2 to 42 paints x 2 through 41: 40 pixels.
  EXPECT_EQ(solid, 40);
  // The bounds only require visible gaps and visible dashes. The exact dash pattern is left open.
  EXPECT_GT(dashed, 10);
  EXPECT_LT(dashed, 35);
  EXPECT_EQ(image.pixel(2, 2), kBlack) << "a dash starts at the start";
}

TEST(PainterCanvas, ALineToThePenPositionPaintsNothing) {
  QImage image = WhiteImage(8, 8);
  {
    QPainter painter(&image);
    PainterCanvas canvas(painter);
    canvas.MoveTo(3, 3);
    // A zero-length line paints nothing, which follows from leaving the end point out.
    canvas.LineTo(3, 3);
  }
  EXPECT_EQ(image.pixel(3, 3), kWhite);
}

TEST(PainterCanvas, TextIsPlacedByItsTopLeftOnTheSolidBrushColour) {
  QImage image = WhiteImage(120, 40);
  QFont font("DejaVu Sans");
  font.setPixelSize(12);
  int width = 0, height = 0;
  {
    QPainter painter(&image);
    painter.setFont(font);
    PainterCanvas canvas(painter);
    canvas.SetBrushColor(colors::Yellow);
    // The size is measured before drawing and with the same font, so it must match the background
    // box actually painted.
    width = canvas.TextWidth("00:00");
    height = canvas.TextHeight("00:00");
    canvas.TextOut(10, 8, "00:00");
    canvas.SetBrushClear();
    canvas.TextOut(10, 24, "-");
  }
  ASSERT_GT(width, 10);
  ASSERT_GE(height, 12);
  const QRgb yellow = qRgb(255, 255, 0);
  // The yellow background covers exactly width by height pixels from (10,8). The white pixels just
  // outside it check all four edges except the bottom.
  EXPECT_EQ(image.pixel(10, 8), yellow) << "top-left corner of the background";
  EXPECT_EQ(image.pixel(10 + width - 1, 8 + height - 1), yellow) << "bottom-right corner";
  EXPECT_EQ(image.pixel(9, 8), kWhite);
  EXPECT_EQ(image.pixel(10 + width, 8), kWhite);
  EXPECT_EQ(image.pixel(10, 7), kWhite);
  int dark = 0;
  for (int x = 10; x < 10 + width; ++x)
    for (int y = 8; y < 8 + height; ++y) dark += qGray(image.pixel(x, y)) < 100;
  EXPECT_GT(dark, 10) << "the glyphs themselves";
  // The top-left of a "-" carries no ink, so with a clear brush that pixel keeps the image's
  // white.
  EXPECT_EQ(image.pixel(10, 24), kWhite) << "a clear brush leaves the background";
}

TEST(PainterCanvas, FontSizeIsInPointsOfTheDevice) {
  QImage image = WhiteImage(8, 8);  // 96 dpi
  QFont font("DejaVu Sans");
  font.setPixelSize(12);
  QPainter painter(&image);
  painter.setFont(font);
  PainterCanvas canvas(painter);
  // 12 pixels at 96 dpi are 12 * 72 / 96 = 9 points.
  EXPECT_EQ(canvas.FontSize(), 9);
  const int height9 = canvas.TextHeight("X");
  canvas.SetFontSize(18);
  EXPECT_EQ(canvas.FontSize(), 18);
  // 18 points is twice 9. The bound is only one and a half times the old height to allow for
  // rounding in glyph metrics.
  EXPECT_GT(canvas.TextHeight("X"), height9 * 3 / 2);
}

TEST(PainterCanvas, ShapesFillTheirBoxWithRightAndBottomExclusive) {
  QImage image = WhiteImage(16, 16);
  {
    QPainter painter(&image);
    PainterCanvas canvas(painter);
    canvas.SetBrushColor(colors::Green);
    // The box is (2,3) to (10,12) with the right and bottom excluded, so the outline runs over x
    // 2..9 and y 3..11.
    canvas.Rectangle(2, 3, 10, 12);
  }
  EXPECT_EQ(image.pixel(2, 3), kBlack) << "outline, top-left";
  EXPECT_EQ(image.pixel(9, 11), kBlack) << "outline, bottom-right";
  EXPECT_EQ(image.pixel(10, 11), kWhite);
  EXPECT_EQ(image.pixel(9, 12), kWhite);
  // The default pen outlines in black, and the green brush fills the inside with qRgb(0, 128, 0).
  EXPECT_EQ(image.pixel(5, 6), qRgb(0, 128, 0)) << "filled inside";

  QImage round = WhiteImage(16, 16);
  {
    QPainter painter(&round);
    PainterCanvas canvas(painter);
    canvas.SetBrushClear();
    // The box 0..11 exclusive puts the outline's top at y 0 and its bottom at y 10.
    canvas.Ellipse(0, 0, 11, 11);
  }
  EXPECT_EQ(round.pixel(5, 0), kBlack) << "top of the outline";
  EXPECT_EQ(round.pixel(5, 10), kBlack) << "bottom of the outline";
  EXPECT_EQ(round.pixel(5, 11), kWhite);
  EXPECT_EQ(round.pixel(5, 5), kWhite) << "clear brush: not filled";
}

TEST(RecordingCanvas, RecordsEachOperationWithTheStateInForce) {
  RecordingCanvas canvas;
  canvas.SetPenColor(colors::Yellow);
  canvas.SetPenWidth(3);
  canvas.MoveTo(1, 2);
  canvas.LineTo(5, 6);
  canvas.SetBrushClear();
  canvas.SetFontSize(14);
  canvas.SetFontBold(true);
  canvas.TextOut(7, 8, "T,°C");
  // Only MoveTo, LineTo and TextOut are recorded. Setter calls add no operation, but their values
  // are copied into every later one.
  ASSERT_EQ(canvas.Ops().size(), 3u);
  const CanvasOp& line = canvas.Ops()[1];
  EXPECT_EQ(line.kind, CanvasOp::Kind::LineTo);
  EXPECT_EQ(line.from, (CanvasPoint{1, 2}));
  EXPECT_EQ(line.to, (CanvasPoint{5, 6}));
  EXPECT_EQ(line.pen, colors::Yellow);
  EXPECT_EQ(line.penWidth, 3);
  // The brush is still the initial white here, because SetBrushClear comes after this line.
  EXPECT_EQ(line.brush, colors::White);
  const CanvasOp& text = canvas.Ops()[2];
  EXPECT_EQ(text.text, "T,°C");
  // A clear brush is recorded as no brush at all.
  EXPECT_EQ(text.brush, std::nullopt);
  EXPECT_EQ(text.fontSize, 14);
  EXPECT_TRUE(text.bold);
  EXPECT_EQ(canvas.OpsOfKind(CanvasOp::Kind::MoveTo).size(), 1u);
}

TEST(RecordingCanvas, MeasuresTextInCodePoints) {
  RecordingCanvas canvas(6, 11);
  // Built with 6 and 11, widths come out as 6 per code point: "T,°C" has 4 code points, giving 24.
  EXPECT_EQ(canvas.TextWidth("T,°C"), 24);  // 4 code points, 5 bytes
  // Five Cyrillic letters take ten UTF-8 bytes but count as five code points: 30.
  EXPECT_EQ(canvas.TextWidth("Сушка"), 30);
  EXPECT_EQ(canvas.TextWidth(""), 0);
  // The height is the same fixed value whatever the text.
  EXPECT_EQ(canvas.TextHeight("x"), 11);
}

}  // namespace
