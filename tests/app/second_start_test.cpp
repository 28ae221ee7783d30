// Starting the real program twice: the second start ends at once with 0 and leaves the first
// running, whatever its environment (no display, other runtime and temporary folders). Both run
// in a private mount namespace with their own /tmp and /run/user, so that the per-user folder of
// the instance lock is theirs alone and no other instance on this machine takes part.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Runs in the namespace: the first instance in the background, then, once it listens, the second
// one without a display; prints the second's exit code and whether the first still ran after it.
// A program folder under /tmp (a build in a temporary clone) is put back at its own path inside
// the new /tmp, bound from the old one, which the working folder still reaches.
constexpr const char* Script = R"sh(
cd "$(dirname "$LORN")" || exit 90
mount -t tmpfs none /tmp || exit 90
case "$LORN" in
  /tmp/*) mkdir -p "$(dirname "$LORN")" && mount --no-canonicalize --bind . "$(dirname "$LORN")" || exit 90 ;;
esac
if [ -d /run/user ]; then mount -t tmpfs none /run/user || exit 90; fi
"$LORN" &
first=$!
deadline=$(( $(date +%s) + 30 ))
listening() {
  for s in /run/user/*/AHKFSBCV.socket /tmp/lorn-*/AHKFSBCV.socket; do [ -S "$s" ] && return 0; done
  return 1
}
until listening; do
  [ "$(date +%s)" -lt "$deadline" ] || { kill $first; exit 91; }
  sleep 0.05
done
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR=/nonexistent TMPDIR=/var/empty "$LORN"
echo "second=$?"
kill -0 $first && echo "first=running"
kill $first
wait $first
exit 0
)sh";

TEST(SecondStart, EndsWithZeroWithoutADisplayAndLeavesTheFirstInstanceRunning) {
  QProcess probe;
  probe.start(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("true")});
  if (!probe.waitForFinished(10000) || probe.exitCode() != 0) GTEST_SKIP() << "no private mount namespace here";

  // The program's own folder (Param.ini, reports), beside the build's copy.
  QTemporaryDir program(QFileInfo(QStringLiteral(LORN_EXECUTABLE)).absolutePath() + QStringLiteral("/second_start_XXXXXX"));
  const QString exe = program.filePath(QStringLiteral("lorn"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(LORN_EXECUTABLE), exe));

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("LORN"), exe);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
  QProcess run;
  run.setProcessEnvironment(env);
  run.start(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                                        QString::fromUtf8(Script)});
  ASSERT_TRUE(run.waitForFinished(60000));
  const QString out = QString::fromLocal8Bit(run.readAllStandardOutput());
  ASSERT_EQ(run.exitCode(), 0) << out.toStdString() << run.readAllStandardError().toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("second=0"))) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("first=running"))) << out.toStdString();
}

}  // namespace
