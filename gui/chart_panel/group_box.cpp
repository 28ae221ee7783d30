#include "gui/chart_panel/group_box.h"

#include <QPainter>

namespace {
// The outline of the rectangle [left, right) x [top, bottom), one pixel wide, inside it.
void FrameRect(QPainter& painter, int left, int top, int right, int bottom) {
  painter.drawRect(left, top, right - left - 1, bottom - top - 1);
}
}  // namespace

void CaptionedBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QFontMetrics metrics(font());
  const int lineY = metrics.height() / 2 - 1;
  // Etched: a light outline one pixel right and down, the shadow outline over it.
  painter.setPen(palette().color(QPalette::Light));
  FrameRect(painter, 1, lineY + 1, width(), height());
  painter.setPen(palette().color(QPalette::Mid));
  FrameRect(painter, 0, lineY, width() - 1, height() - 1);

  const QRect titleBox(8, 0, metrics.horizontalAdvance(title()), metrics.height());
  painter.fillRect(titleBox, palette().color(QPalette::Window));
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title());
}
