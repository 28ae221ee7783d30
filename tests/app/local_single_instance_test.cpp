// The Linux single instance: the per-user lock and the show request over the local socket.
#include "platform/qt/local_single_instance.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <future>

#include "app/gshell.h"
#include "platform/core/user_runtime_folder.h"

// A second start on a thread of its own: it blocks for at most 200 ms waiting for the answer,
// which this thread's event loop serves meanwhile.
bool SecondStartFindsAnother(SingleInstance& instance) {
  std::future<bool> running = std::async(std::launch::async, [&] { return OtherInstanceRunning(instance); });
  EXPECT_TRUE(QTest::qWaitFor([&] { return running.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 5000));
  return running.get();
}

TEST(SingleInstance, SecondStartAsksTheFirstToShowItself) {
  QTemporaryDir dir;
  const QString name = QStringLiteral("AHKFSBCV");
  LocalSocketInstance first(name, dir.path());
  ASSERT_FALSE(OtherInstanceRunning(first));
  int shown = 0;
  ASSERT_TRUE(first.Listen([&] { ++shown; }));

  // The second start listens on nothing: the socket stays the first's.
  LocalSocketInstance second(name, dir.path());
  EXPECT_TRUE(SecondStartFindsAnother(second));
  EXPECT_FALSE(second.Listen([] {}));
  EXPECT_EQ(shown, 1);

  LocalSocketInstance third(name, dir.path());
  EXPECT_TRUE(SecondStartFindsAnother(third));
  EXPECT_EQ(shown, 2) << "the first instance still answers";
}

TEST(SingleInstance, AFreeLockMeansTheFirstInstanceEvenWithoutAnAnswer) {
  QTemporaryDir dir;
  LocalSocketInstance lone(QStringLiteral("lorn-lone"), dir.path());
  EXPECT_FALSE(lone.RequestShow());  // nobody listens
  EXPECT_FALSE(OtherInstanceRunning(lone));
  LocalSocketInstance nowhere(QStringLiteral("lorn-lone"), std::nullopt);
  EXPECT_FALSE(OtherInstanceRunning(nowhere)) << "no private folder: every start is a first one";
}

TEST(UserRuntimeFolder, IsPrivateAndTheSameWhateverTheEnvironment) {
  const std::optional<std::string> folder = UserRuntimeFolder();
  ASSERT_TRUE(folder);
  const QFileInfo info(QString::fromStdString(*folder));
  EXPECT_TRUE(info.isDir() && !info.isSymLink());
  EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                  QFile::WriteOther | QFile::ExeOther),
            QFile::Permissions());
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR"), temp = qgetenv("TMPDIR");
  QTemporaryDir elsewhere;
  qputenv("XDG_RUNTIME_DIR", elsewhere.path().toUtf8());
  qputenv("TMPDIR", elsewhere.path().toUtf8());
  EXPECT_EQ(UserRuntimeFolder(), folder);
  qunsetenv("XDG_RUNTIME_DIR");
  qunsetenv("TMPDIR");
  EXPECT_EQ(UserRuntimeFolder(), folder);
  if (!runtime.isNull()) qputenv("XDG_RUNTIME_DIR", runtime);
  if (!temp.isNull()) qputenv("TMPDIR", temp);
}
