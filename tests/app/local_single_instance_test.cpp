// The Linux single instance: the per-user lock and the show request over the local socket.
#include "platform/qt/local_single_instance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFuture>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include "app/gshell.h"

TEST(SingleInstance, SecondStartAsksTheFirstToShowItself) {
  QTemporaryDir dir;
  const QString name = QStringLiteral("lorn-test-%1").arg(QCoreApplication::applicationPid());
  LocalSingleInstance first(name, dir.path());
  ASSERT_FALSE(OtherInstanceRunning(first));
  ASSERT_TRUE(first.Listen());
  QSignalSpy shown(&first, &SingleInstance::showRequested);

  // The second start blocks for at most 200 ms waiting for the answer, so it runs on another
  // thread while this one serves the request.
  LocalSingleInstance second(name, dir.path());
  QFuture<bool> running = QtConcurrent::run([&] { return OtherInstanceRunning(second); });
  EXPECT_TRUE(QTest::qWaitFor([&] { return running.isFinished(); }, 5000));
  EXPECT_TRUE(running.result());
  EXPECT_EQ(shown.count(), 1);
}

TEST(SingleInstance, AFreeLockMeansTheFirstInstanceEvenWithoutAnAnswer) {
  QTemporaryDir dir;
  LocalSingleInstance lone(QStringLiteral("lorn-lone"), dir.path());
  EXPECT_FALSE(lone.RequestShow());  // nobody listens
  EXPECT_FALSE(OtherInstanceRunning(lone));
}
