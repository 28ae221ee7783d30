#pragma once
// A group box drawn as on the system the window was laid out for: an etched frame whose top line
// runs through the middle of the title, and the title at x = 8 on the box's face colour. Labels
// placed from y = 16 on then lie below the frame line (a style that puts the title above the
// frame would run its line through them).
#include <QGroupBox>

class CaptionedBox : public QGroupBox {
 public:
  CaptionedBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

 protected:
  void paintEvent(QPaintEvent* event) override;
};
