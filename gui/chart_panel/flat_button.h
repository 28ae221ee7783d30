#pragma once
// A flat tool button with a picture and a hint (tool tip and status bar), never taking the focus.
#include <QPixmap>
#include <QString>

class QToolButton;
class QWidget;

QToolButton* FlatButton(QWidget* parent, const QPixmap& picture, const QString& hint);
