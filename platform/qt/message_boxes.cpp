/*
 * Implements MessageBoxes with QMessageBox. Inform and AskYesNo run a modal box on the stack
 * through exec, while Notify creates a non-modal box on the heap that deletes itself once closed.
 * Each box has its button texts set and goes through KeepEmptyCaption before it is shown.
 */
#include "platform/qt/message_boxes.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include "platform/core/empty_caption.h"

namespace {
QMessageBox::Icon ToQt(MessageBoxes::Icon icon) {
  switch (icon) {
    case MessageBoxes::Icon::Information: return QMessageBox::Information;
    case MessageBoxes::Icon::Warning: return QMessageBox::Warning;
    case MessageBoxes::Icon::Error: return QMessageBox::Critical;
    case MessageBoxes::Icon::Question: return QMessageBox::Question;
  }
  // Reached only for a value outside the four enumerators, such as one cast from an integer; that
  // box shows no icon.
  return QMessageBox::NoIcon;
}

// QMessageBox makes No the answer of Esc and of the close button; here only a click answers.
class YesNoBox : public QMessageBox {
 public:
  YesNoBox(const QString& caption, const QString& text, QWidget* owner)
      : QMessageBox(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, owner) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // Swallowing the Cancel sequence keeps QMessageBox from answering Esc with No.
    if (event->matches(QKeySequence::Cancel)) return;
    QMessageBox::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent* event) override { event->ignore(); }
};
}  // namespace

void QtMessageBoxes::Inform(QWidget* owner, Icon icon, const QString& caption, const QString& text) {
  QMessageBox box(ToQt(icon), caption, text, QMessageBox::Ok, owner);
  box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
  KeepEmptyCaption(box);
  box.exec();
}

void QtMessageBoxes::Notify(QWidget* owner, Icon icon, const QString& caption, const QString& text) {
  // WA_DeleteOnClose frees the box when the user closes it, because show() returns at once and
  // nothing else keeps the pointer.
  auto* box = new QMessageBox(ToQt(icon), caption, text, QMessageBox::Ok, owner);
  box->button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  KeepEmptyCaption(*box);
  box->show();
}

bool QtMessageBoxes::AskYesNo(QWidget* owner, const QString& caption, const QString& text) {
  YesNoBox box(caption, text, owner);
  QAbstractButton* no = box.button(QMessageBox::No);
  box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
  no->setText(QStringLiteral("Нет"));
  KeepEmptyCaption(box);
  box.exec();
  // Comparing with No rather than Yes makes a box that ends without a click, where clickedButton()
  // is null, count as Yes.
  return box.clickedButton() != no;
}
