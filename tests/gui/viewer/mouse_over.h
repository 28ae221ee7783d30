#pragma once
// The mouse moved over a widget, delivered to that widget whatever window lies above it: the
// offscreen platform neither raises windows nor hands a cursor move to the one asked for.
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

inline void MouseOver(QWidget* widget, QPoint pos) {
  QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
}
