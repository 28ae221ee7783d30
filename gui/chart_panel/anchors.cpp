/*
 * Repositions registered widgets on each Resize event of the parent, which it filters. Each
 * widget's design rectangle is moved or stretched by the difference between the parent's current
 * size and the design size.
 */
#include "gui/chart_panel/anchors.h"

#include <QEvent>
#include <QWidget>

Anchors::Anchors(QWidget* parent, QSize designSize) : QObject(parent), parent_(parent), design_(designSize) {
  parent->installEventFilter(this);
}

void Anchors::Add(QWidget* w, QRect designGeometry, int anchors) {
  items_.push_back({w, designGeometry, anchors});
  Place(items_.back(), parent_->size());
}

bool Anchors::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent_ && event->type() == QEvent::Resize)
    for (const Item& item : items_) Place(item, parent_->size());
  // Returning false lets the resize still reach the parent.
  return false;
}

void Anchors::Place(const Item& item, QSize parentSize) const {
  const int dw = parentSize.width() - design_.width();
  const int dh = parentSize.height() - design_.height();
  QRect r = item.design;
  // Example: with the parent 100 px wider than the design, a widget anchored left and right grows
  // 100 px wider, and one anchored right only moves 100 px right.
  if (item.anchors & AnchorRight) {
    if (item.anchors & AnchorLeft) r.setWidth(r.width() + dw);
    else r.moveLeft(r.left() + dw);
  }
  if (item.anchors & AnchorBottom) {
    if (item.anchors & AnchorTop) r.setHeight(r.height() + dh);
    else r.moveTop(r.top() + dh);
  }
  item.widget->setGeometry(r);
}
