// The reduced polyline against the full one, rendered by the painter canvas: the same pixels.
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "output/chart/column_polyline.h"
#include "platform/qt/painter_canvas.h"
#include "platform/core/recording_canvas.h"

namespace {

struct Point {
  int x, y;
};

QImage Render(int penWidth, const std::function<void(Canvas&)>& draw) {
  QImage image(160, 120, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  PainterCanvas canvas(painter);
  canvas.SetPenWidth(penWidth);
  draw(canvas);
  painter.end();
  return image;
}

void DrawFull(Canvas& canvas, const std::vector<Point>& points) {
  canvas.MoveTo(points[0].x, points[0].y);
  for (std::size_t i = 1; i < points.size(); ++i) canvas.LineTo(points[i].x, points[i].y);
}

void DrawReduced(Canvas& canvas, const std::vector<Point>& points) {
  ColumnPolyline line(canvas);
  for (const Point& p : points) line.Add(p.x, p.y);
  line.Finish();
}

// Rows spread over the columns as the printed page spreads them (x = trunc(g * row + left)),
// with values from a seeded noisy walk with plateaus and spikes.
std::vector<Point> Curve(unsigned seed, int rows, int columns) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> step(-3, 3), kind(0, 40);
  std::vector<Point> points;
  int y = 60;
  const double g = static_cast<double>(columns - 1) / (rows - 1);
  for (int row = 0; row < rows; ++row) {
    const int k = kind(random);
    if (k == 0) y += 30;        // a spike up ...
    else if (k == 1) y -= 30;   // ... or down
    else if (k > 25) y += step(random);  // noise; otherwise a plateau
    y = std::clamp(y, 5, 115);
    points.push_back({static_cast<int>(g * row + 10), y});
  }
  return points;
}

TEST(ColumnPolyline, CoversExactlyThePixelsOfTheFullPolyline) {
  struct Case {
    int rows, columns;
  };
  // Many rows a column, a few, one or two (where nothing may be left out), and columns skipped.
  for (const Case c : {Case{20000, 120}, Case{600, 120}, Case{130, 120}, Case{7, 7}, Case{40, 140}}) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
      const std::vector<Point> points = Curve(seed, c.rows, c.columns);
      for (const int penWidth : {1, 5}) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, " << c.columns << " columns, seed " << seed
                                        << ", pen " << penWidth);
        const QImage full = Render(penWidth, [&](Canvas& canvas) { DrawFull(canvas, points); });
        const QImage reduced = Render(penWidth, [&](Canvas& canvas) { DrawReduced(canvas, points); });
        EXPECT_TRUE(full == reduced);
      }
    }
  }
}

TEST(ColumnPolyline, DrawsAtMostFiveLinesAColumnAndEndsOnTheLastPoint) {
  const std::vector<Point> points = Curve(3, 20000, 120);
  RecordingCanvas canvas;
  DrawReduced(canvas, points);
  const auto lines = canvas.OpsOfKind(CanvasOp::Kind::LineTo);
  EXPECT_LE(lines.size(), 5u * 120);
  EXPECT_EQ(canvas.OpsOfKind(CanvasOp::Kind::MoveTo).size(), 1u);
  EXPECT_EQ(lines.back().to, (CanvasPoint{points.back().x, points.back().y}));
}

}  // namespace
