// The real end-of-cycle question box, driven by real key and close events: only a click on a
// button answers it.
#include "platform/qt/message_boxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace {

// Runs `act` on the question box as soon as it shows.
void OnNextBox(std::function<void(QMessageBox&)> act) {
  // AskYesNo blocks in its own modal loop, so the check has to run from a timer inside that loop;
  // the timer has no parent and deletes itself once it has found the box.
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // Ticks before the box is visible, or while another modal widget is active, are ignored and
    // polling goes on every 5 ms.
    if (!box || !box->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    act(*box);
  });
  timer->start(5);
}

TEST(QuestionBox, EscAndCloseLeaveItOpenAndOnlyAButtonAnswers) {
  struct Case {
    const char* what;
    std::function<void(QMessageBox&)> answer;
    bool result;
  };
  // In the last case done(0) ends the box with neither button, and AskYesNo is expected to report
  // true.
  const Case cases[] = {
      {"No", [](QMessageBox& b) { b.button(QMessageBox::No)->click(); }, false},
      {"Yes", [](QMessageBox& b) { b.button(QMessageBox::Yes)->click(); }, true},
      {"ended without an answer", [](QMessageBox& b) { b.done(0); }, true},
  };
  for (const Case& c : cases) {
    bool stayedOpen = false;
    // The timer is armed before AskYesNo starts its loop; stayedOpen is read only after AskYesNo
    // has returned.
    OnNextBox([&](QMessageBox& box) {
      EXPECT_EQ(box.windowTitle(), QStringLiteral("Сохранение отчета"));
      EXPECT_EQ(box.text(), QStringLiteral("Сохранить?"));
      EXPECT_EQ(box.icon(), QMessageBox::Question);
      EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("Да"));
      EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("Нет"));
      EXPECT_EQ(box.buttons().size(), 2);
      QWidget* focus = QApplication::focusWidget();
      // Escape goes to the focused child of the box when there is one, otherwise to the box
      // itself, as a real key press would.
      QTest::keyClick(focus && box.isAncestorOf(focus) ? focus : &box, Qt::Key_Escape);
      box.close();  // the title bar's close button
      // Lets the Escape and close events be handled before visibility is checked.
      QApplication::processEvents();
      stayedOpen = box.isVisible();
      c.answer(box);
    });
    QtMessageBoxes boxes;
    EXPECT_EQ(boxes.AskYesNo(nullptr, QStringLiteral("Сохранение отчета"), QStringLiteral("Сохранить?")), c.result)
        << c.what;
    EXPECT_TRUE(stayedOpen) << c.what;
  }
}

TEST(NoticeBox, ShowsWithoutWaitingAndGoesAwayWhenClosed) {
  QtMessageBoxes boxes;
  boxes.Notify(nullptr, MessageBoxes::Icon::Warning, QStringLiteral("ЛОРН"), QStringLiteral("Папка недоступна"));
  QMessageBox* box = nullptr;
  // Notify returns without a modal loop, so the box is looked up among the top-level widgets; the
  // last visible QMessageBox found is used.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) box = b;
  ASSERT_NE(box, nullptr) << "shown, and Notify has returned";
  EXPECT_FALSE(box->isModal());
  EXPECT_EQ(box->text(), QStringLiteral("Папка недоступна"));
  EXPECT_EQ(box->icon(), QMessageBox::Warning);
  QPointer<QMessageBox> alive(box);
  box->button(QMessageBox::Ok)->click();
  // Runs the pending deleteLater, so the QPointer shows whether the click deleted the box.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull()) << "deleted once closed";
}

}  // namespace
