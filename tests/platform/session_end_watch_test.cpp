// The end of the session as the system tells it: a real signal to this process on Linux, the
// session's end sent to a real window on Windows (under Wine). The callback runs once, on the
// window thread; afterwards the signals have their former handling back.
#include "platform/qt/session_end.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QThread>

#ifdef _WIN32
#include <windows.h>

#include <QWidget>
#else
#include <csignal>
#endif

namespace {

#ifdef _WIN32
TEST(SessionEndWatch, TheSessionsEndReachesTheCallbackOnceAndACancelledEndNever) {
  QWidget window;
  window.show();
  const HWND hwnd = reinterpret_cast<HWND>(window.winId());
  int calls = 0;
  {
    const SessionEndWatch watch([&] { ++calls; });
    SendMessageW(hwnd, WM_ENDSESSION, FALSE, 0);  // another program refused: the session goes on
    EXPECT_EQ(calls, 0);
    SendMessageW(hwnd, WM_ENDSESSION, TRUE, 0);
    EXPECT_EQ(calls, 1) << "done before the message returns";
    SendMessageW(hwnd, WM_ENDSESSION, TRUE, 0);
    EXPECT_EQ(calls, 1);
  }
  SendMessageW(hwnd, WM_ENDSESSION, TRUE, 0);
  EXPECT_EQ(calls, 1) << "not watched any more";
}
#else
TEST(SessionEndWatch, EachEndingSignalReachesTheCallbackOnceOnTheWindowThread) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    int calls = 0;
    bool onWindowThread = false;
    {
      const SessionEndWatch watch([&] {
        ++calls;
        onWindowThread = QThread::currentThread() == qApp->thread();
      });
      ASSERT_EQ(::raise(signal), 0);
      ASSERT_EQ(::raise(signal), 0);  // a second one while the first is handled
      EXPECT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, 5000)) << signal;
      QTest::qWait(20);
      EXPECT_EQ(calls, 1) << signal;
      EXPECT_TRUE(onWindowThread) << signal;
    }
    struct sigaction after {};
    ::sigaction(signal, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_DFL) << "the former handling is back: " << signal;
  }
}
#endif

}  // namespace
