// The real program ended by a real signal in the middle of a cycle it records from a
// pseudo-terminal: the cycle ends as if the controller had ended it, its report is complete with
// its description line and every frame the program had read, its record says it was interrupted,
// and the program exits normally. It runs on a virtual X server, where xdotool clicks the lamp,
// in a private mount namespace (its own /run/user) so that no other instance takes part.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <string>

#include "cycle/report_format.h"
#include "device/packets.h"
#include "tests/support/pseudo_terminal.h"
#include "tools/sim_frames.h"

namespace {

// Mounts its own /run/user with this user's runtime folder in it, where the program keeps its
// single-instance lock (X needs the real /tmp: the display's socket and authority are there),
// then becomes the program: the process id is the program's.
constexpr const char* Script = R"sh(
mount -t tmpfs none /run/user || exit 90
mkdir -m 700 "/run/user/$(id -u)" || exit 90
exec "$LORN"
)sh";

std::vector<std::uint8_t> Running(std::uint16_t t) {
  return EncodeFrame(1, 9, StatusPayload({t, t, t, RunBit, 1}));
}

QString Output(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.start(program, arguments);
  p.waitForFinished(60000);
  return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()).trimmed() : QString();
}

template <class Condition>
bool WaitFor(Condition condition, int ms = 30000) {
  const QDeadlineTimer deadline(ms);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(10);
  }
  return true;
}

class SessionEnd : public ::testing::TestWithParam<int> {};

TEST_P(SessionEnd, ASignalMidCycleKeepsTheWholeReportAndAnInterruptedRecord) {
  if (Output(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("echo"), QStringLiteral("ok")}).isEmpty())
    GTEST_SKIP() << "no private mount namespace here";
  QTemporaryDir program(QFileInfo(QStringLiteral(LORN_EXECUTABLE)).absolutePath() + QStringLiteral("/session_end_XXXXXX"));
  const QString exe = program.filePath(QStringLiteral("lorn"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(LORN_EXECUTABLE), exe));
  PseudoTerminal pty;
  ASSERT_TRUE(QDir(program.path()).mkdir(QStringLiteral("ports")));
  ASSERT_TRUE(QFile::link(QString::fromStdString(pty.SlavePath()), program.filePath(QStringLiteral("ports/COM7"))));
  QFile ini(program.filePath(QStringLiteral("Param.ini")));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write(QStringLiteral("[Настройки]\r\nПорт_подключения=COM7\r\n").toUtf8());
  ini.close();

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("LORN"), exe);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
  QProcess lorn;
  lorn.setProcessEnvironment(env);
  lorn.start(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), QString::fromUtf8(Script)});
  ASSERT_TRUE(lorn.waitForStarted());
  const QString window = Output(QStringLiteral("timeout"), {QStringLiteral("30"), QStringLiteral("xdotool"), QStringLiteral("search"),
                                                         QStringLiteral("--sync"), QStringLiteral("--name"), QStringLiteral("^ЛОРН 2\\.2$")})
                             .section(QLatin1Char('\n'), 0, 0);
  ASSERT_FALSE(window.isEmpty()) << lorn.readAllStandardError().toStdString();
  // The lamp button switches reading on.
  Output(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"), window,
                                  QStringLiteral("39"), QStringLiteral("78"), QStringLiteral("click"), QStringLiteral("1")});

  // Opening the port drops what waited before: running frames until the report appears.
  const QDir reports(program.filePath(QStringLiteral("Report")));
  ASSERT_TRUE(WaitFor([&] {
    pty.Write(Running(20));
    return !reports.entryList({QStringLiteral("*.xls")}, QDir::Files).isEmpty();
  }));
  ASSERT_TRUE(WaitFor([&] { return pty.Queued() == 0; }));
  // Forty more frames, all read from the line by the program when the signal comes; whether it has
  // handled them yet the test does not know.
  for (std::uint16_t t = 100; t < 140; ++t) pty.Write(Running(t));
  ASSERT_TRUE(WaitFor([&] { return pty.Queued() == 0; }));
  ASSERT_EQ(::kill(static_cast<pid_t>(lorn.processId()), GetParam()), 0);
  ASSERT_TRUE(lorn.waitForFinished(30000));
  EXPECT_EQ(lorn.exitStatus(), QProcess::NormalExit) << lorn.readAllStandardError().toStdString();
  EXPECT_EQ(lorn.exitCode(), 0);

  const QStringList names = reports.entryList({QStringLiteral("*.xls")}, QDir::Files);
  ASSERT_EQ(names.size(), 1);
  QFile report(reports.filePath(names[0]));
  ASSERT_TRUE(report.open(QIODevice::ReadOnly));
  const std::string text = report.readAll().toStdString();
  // The last sample of the stream, then the (empty) description line: nothing after, nothing lost.
  EXPECT_TRUE(text.ends_with("\t139\t139\t139\r\n\r\n")) << text.substr(text.size() > 200 ? text.size() - 200 : 0);
  std::size_t at = 0;
  for (int t = 100; t < 140; ++t) {
    at = text.find("\t" + std::to_string(t) + "\t" + std::to_string(t) + "\t" + std::to_string(t) + "\r\n", at);
    ASSERT_NE(at, std::string::npos) << "sample " << t;
  }

  QFile record(reports.filePath(QFileInfo(names[0]).completeBaseName() + QStringLiteral(".json")));
  ASSERT_TRUE(record.open(QIODevice::ReadOnly));
  const QJsonObject json = QJsonDocument::fromJson(record.readAll()).object();
  EXPECT_EQ(json.value(QStringLiteral("report")).toString(), names[0]);
  EXPECT_TRUE(json.value(QStringLiteral("interrupted")).toBool());
}

INSTANTIATE_TEST_SUITE_P(Signals, SessionEnd, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGTERM ? "SIGTERM" : info.param == SIGHUP ? "SIGHUP" : "SIGINT");
                         });

}  // namespace
