/*
 * Creates an auto-raised tool button that never takes the focus, shows the hint as tool tip and
 * status tip, and has its icon sized to the picture; a null picture leaves it without an icon.
 */
#include "gui/chart_panel/flat_button.h"

#include <QToolButton>

QToolButton* FlatButton(QWidget* parent, const QPixmap& picture, const QString& hint) {
  auto* b = new QToolButton(parent);
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::NoFocus);
  if (!picture.isNull()) {
    b->setIcon(picture);
    b->setIconSize(picture.size());
  }
  b->setToolTip(hint);
  b->setStatusTip(hint);
  return b;
}
