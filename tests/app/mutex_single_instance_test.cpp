// The Windows single instance: the named mutex, and the show request that a second start sends to
// the running instance's top-level windows. Runs on Qt's windows platform (a shown QWidget must
// be a real top-level window) in one process: the first instance is this thread's window, the
// second start asks from a thread of its own.
#include "platform/qt/mutex_single_instance.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QUuid>
#include <QWidget>
#include <chrono>
#include <future>

#include <windows.h>

namespace {

BOOL CALLBACK CountWindow(HWND, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

// The top-level windows of the session, each of which a second start asks in turn.
int TopLevelWindows() {
  int count = 0;
  EnumWindows(CountWindow, reinterpret_cast<LPARAM>(&count));
  return count;
}

QString UniqueName() { return QStringLiteral("lorn-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces); }

struct Asked {
  bool answered;
  qint64 elapsedMs;
};

// RequestShow on another thread: SendMessageTimeout to a window of this thread is served only while
// this thread pumps its messages, which qWaitFor does until the request has ended.
Asked RequestShowFromAnotherThread(SingleInstance& second) {
  QElapsedTimer timer;
  timer.start();
  std::future<bool> asked = std::async(std::launch::async, [&] { return second.RequestShow(); });
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return asked.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 20000))
      << "the request did not end";
  const bool answered = asked.get();
  return {answered, timer.elapsed()};
}

// A shown top-level window, as the running program has.
class MutexSingleInstanceTest : public testing::Test {
 protected:
  void SetUp() override {
    window_.setWindowTitle(QStringLiteral("lorn single instance test"));
    window_.resize(200, 100);
    window_.show();
    ASSERT_NE(window_.winId(), 0u);
  }

  QWidget window_;
};

TEST_F(MutexSingleInstanceTest, SecondStartAsksTheRunningInstanceToShowItself) {
  const QString name = UniqueName();
  MutexSingleInstance first(name);
  ASSERT_TRUE(first.TryBecomePrimary());
  int shown = 0;
  ASSERT_TRUE(first.Listen([&] {
    EXPECT_EQ(QThread::currentThread(), qApp->thread()) << "the window is shown on its own thread";
    ++shown;
  }));

  MutexSingleInstance second(name);
  EXPECT_FALSE(second.TryBecomePrimary());
  EXPECT_TRUE(RequestShowFromAnotherThread(second).answered);
  EXPECT_EQ(shown, 1) << "the first answer ends the search";

  MutexSingleInstance third(name);
  EXPECT_FALSE(third.TryBecomePrimary());
  EXPECT_TRUE(RequestShowFromAnotherThread(third).answered);
  EXPECT_EQ(shown, 2) << "the running instance still answers";
}

TEST_F(MutexSingleInstanceTest, WithoutAListeningInstanceTheRequestFailsSoon) {
  const QString name = UniqueName();
  {
    MutexSingleInstance alone(name);
    ASSERT_TRUE(alone.TryBecomePrimary());
    const int windows = TopLevelWindows();
    const Asked asked = RequestShowFromAnotherThread(alone);
    EXPECT_FALSE(asked.answered) << "windows that do not listen do not answer";
    // Each window may keep the request waiting for the reply timeout, no longer.
    EXPECT_LT(asked.elapsedMs, (windows + 5) * SingleInstance::ReplyTimeoutMs + 1000) << windows << " windows";
  }
  // An instance that listened and is gone has taken its filter with it.
  int shown = 0;
  {
    MutexSingleInstance gone(UniqueName());
    ASSERT_TRUE(gone.TryBecomePrimary());
    ASSERT_TRUE(gone.Listen([&] { ++shown; }));
  }
  MutexSingleInstance later(name);
  EXPECT_FALSE(RequestShowFromAnotherThread(later).answered);
  EXPECT_EQ(shown, 0);
}

}  // namespace
