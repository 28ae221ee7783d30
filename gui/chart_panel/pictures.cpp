/*
 * Draws the window's pictures with QPainter onto transparent pixmaps rather than loading image
 * files. Each public function makes a blank pixmap of its fixed size, paints filled shapes and
 * lines, and returns it. Lamp hands its painting to PaintLamp, so the same lamp can also be
 * painted, scaled, into another painter. The four zoom icons share ZoomIcon, which draws one
 * horizontal design and rotates it for the time axis.
 */
#include "gui/chart_panel/pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>

namespace {
// A new QPixmap's pixels are undefined, so it is filled transparent first; whatever the icon
// leaves unpainted stays see-through.
QPixmap Blank(int w, int h) {
  QPixmap p(w, h);
  p.fill(Qt::transparent);
  return p;
}

// A filled arrow head at `tip` pointing in direction (dx, dy), size s.
void ArrowHead(QPainter& p, QPointF tip, qreal dx, qreal dy, qreal s) {
  // back lies s behind the tip against (dx, dy), and side is perpendicular at 0.6 s, so (dx, dy)
  // should be a unit vector. Example: tip (8, 6.5), direction (0, 1), s 3 gives the triangle (8,
  // 6.5), (6.2, 3.5), (9.8, 3.5), which points down.
  const QPointF back(tip.x() - dx * s, tip.y() - dy * s);
  const QPointF side(-dy * s * 0.6, dx * s * 0.6);
  p.drawPolygon(QPolygonF{tip, back + side, back - side});
}

// Arrows pointing at a line (zoom out) or a double arrow between two bars (zoom in), drawn for the
// horizontal case and turned by 90 degrees for the vertical one.
QPixmap ZoomIcon(QColor color, bool pointingAtLine, bool vertical) {
  QPixmap pm = Blank(16, 16);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // The point is rotated first and then shifted, so (x, y) becomes (16 - y, x). The line from (1,
  // 8) to (15, 8) becomes (8, 1) to (8, 15), which stays inside the 16 x 16 pixmap.
  if (vertical) p.setTransform(QTransform().translate(16, 0).rotate(90));
  p.setPen(QPen(color, 1.5));
  p.setBrush(color);
  // A line across the middle at y 8 has stems coming from each edge. Each head's tip stops 1.5
  // short of the line, and the head reaches back to the end of its stem at 4 or 12.
  if (pointingAtLine) {
    p.drawLine(QPointF(1, 8), QPointF(15, 8));
    p.drawLine(QPointF(8, 0.5), QPointF(8, 4));
    ArrowHead(p, QPointF(8, 6.5), 0, 1, 3);
    p.drawLine(QPointF(8, 15.5), QPointF(8, 12));
    ArrowHead(p, QPointF(8, 9.5), 0, -1, 3);
  } else {
    // The bars sit at y 1 and y 15, and the shaft runs from 5 to 11. Its heads point outward, with
    // tips at 2.5 and 13.5, just inside the bars.
    p.drawLine(QPointF(2, 1), QPointF(14, 1));
    p.drawLine(QPointF(2, 15), QPointF(14, 15));
    p.drawLine(QPointF(8, 5), QPointF(8, 11));
    ArrowHead(p, QPointF(8, 2.5), 0, -1, 3);
    ArrowHead(p, QPointF(8, 13.5), 0, 1, 3);
  }
  return pm;
}
}  // namespace

namespace pictures {

QPixmap Lamp(int index) {
  QPixmap pm = Blank(20, 19);
  QPainter p(&pm);
  PaintLamp(p, index);
  return pm;
}

void PaintLamp(QPainter& p, int index) {
  p.setRenderHint(QPainter::Antialiasing);
  // Index 0 gives violet and every other index gives green. The gradient's centre lies up and left
  // of the circle's centre, so the white highlight falls at the top left.
  const QColor base = index == 0 ? QColor(138, 43, 226) : QColor(0, 170, 0);
  QRadialGradient shade(QPointF(7.5, 6.5), 10);
  shade.setColorAt(0, Qt::white);
  shade.setColorAt(0.35, base.lighter(130));
  shade.setColorAt(1, base.darker(170));
  p.setPen(QPen(base.darker(220), 1));
  p.setBrush(shade);
  // The circle runs from 1.5 to 18 across and from 1.0 to 17.5 down, inside the 20 x 19 box.
  p.drawEllipse(QRectF(1.5, 1.0, 16.5, 16.5));
}

QPixmap OpenReport() {
  QPixmap pm = Blank(25, 25);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(128, 96, 0), 1));
  p.setBrush(QColor(230, 190, 60));
  p.drawPolygon(QPolygonF{{1, 8}, {8, 8}, {10, 10}, {19, 10}, {19, 22}, {1, 22}});  // back
  p.setBrush(QColor(255, 220, 90));
  p.drawPolygon(QPolygonF{{1, 22}, {5, 13}, {24, 13}, {19, 22}});  // open front flap
  // The arrow is a curve stroked with no brush, so the path is not filled. Its head is a separate
  // triangle drawn with no pen, so the head has no outline.
  QPainterPath arrow(QPointF(12, 9));
  arrow.cubicTo(QPointF(13, 3), QPointF(18, 1), QPointF(21, 4));
  p.setPen(QPen(QColor(0, 140, 0), 2));
  p.setBrush(Qt::NoBrush);
  p.drawPath(arrow);
  p.setBrush(QColor(0, 140, 0));
  p.setPen(Qt::NoPen);
  p.drawPolygon(QPolygonF{{23, 2}, {23, 8}, {17, 5}});
  return pm;
}

QPixmap Printer() {
  QPixmap pm = Blank(22, 22);
  QPainter p(&pm);
  // Without antialiasing, the integer rectangles land on whole pixels. Drawing order gives the
  // overlap: the body covers the paper's lower edge, and the sheet covers the body.
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  p.drawRect(6, 2, 10, 8);  // paper going in
  p.setBrush(QColor(192, 192, 192));
  p.drawRect(2, 9, 18, 8);  // body
  p.setBrush(Qt::white);
  p.drawRect(5, 14, 12, 6);  // printed sheet
  p.setPen(QColor(0, 128, 0));
  p.drawPoint(17, 11);
  p.setPen(Qt::black);
  p.drawLine(7, 16, 15, 16);
  p.drawLine(7, 18, 13, 18);
  return pm;
}

// Temperature icons are dark red and horizontal, and time icons are blue and rotated.
QPixmap TempZoomOut() { return ZoomIcon(QColor(128, 0, 0), true, false); }
QPixmap TempZoomIn() { return ZoomIcon(QColor(128, 0, 0), false, false); }
QPixmap TimeZoomOut() { return ZoomIcon(QColor(0, 0, 200), true, true); }
QPixmap TimeZoomIn() { return ZoomIcon(QColor(0, 0, 200), false, true); }

}  // namespace pictures
