/*
 * Draws the advisor's temperature curves on one chart, each sample one second further along the x
 * axis.
 */
#include "gui/advisor_window/advisor_curves.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

AdvisorCurves::AdvisorCurves(QWidget* parent) : QWidget(parent) { setMinimumHeight(220); }

void AdvisorCurves::SetCurves(std::vector<Curve> curves) {
  curves_ = std::move(curves);
  update();
}

void AdvisorCurves::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  // The axes reach at least 60 s and 100 °C, widened to the longest curve and the highest value;
  // the top is then rounded up to a multiple of 50, e.g. 237 becomes 250.
  double seconds = 60, top = 100;
  for (const Curve& c : curves_) {
    seconds = std::max(seconds, static_cast<double>(c.celsius.size()));
    for (const double v : c.celsius) top = std::max(top, v);
  }
  top = std::ceil(top / 50) * 50;
  // The margins leave room for the °C labels at left and the minute labels below.
  const QRectF plot = QRectF(rect()).adjusted(40, 10, -10, -24);
  p.setPen(QColor(200, 200, 200));
  for (double t = 0; t <= top; t += 50) {
    const double y = plot.bottom() - t / top * plot.height();
    p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    p.drawText(QRectF(0, y - 8, 36, 16), Qt::AlignRight | Qt::AlignVCenter, QString::number(t));
  }
  // One label a minute, written in minutes.
  for (double s = 0; s <= seconds; s += 60) {
    const double x = plot.left() + s / seconds * plot.width();
    p.drawText(QRectF(x - 20, plot.bottom() + 4, 40, 16), Qt::AlignCenter, QString::number(s / 60) + QStringLiteral(" м"));
  }
  int legend = 0;
  for (const Curve& c : curves_) {
    QPainterPath path;
    for (std::size_t i = 0; i < c.celsius.size(); ++i) {
      const QPointF at(plot.left() + i / seconds * plot.width(), plot.bottom() - c.celsius[i] / top * plot.height());
      if (i == 0) path.moveTo(at);
      else path.lineTo(at);
    }
    p.setPen(QPen(c.colour, 2, c.dashed ? Qt::DashLine : Qt::SolidLine));
    p.drawPath(path);
    // Curve names stack 14 px apart near the top right, in the order of the curves.
    p.drawText(QPointF(plot.right() - 220, plot.top() + 14 + 14 * legend++), c.name);
  }
}
