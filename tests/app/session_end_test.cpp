// The real program ended by a real signal in the middle of a cycle it records from a
// pseudo-terminal: the cycle ends as if the controller had ended it, its report is complete with
// its description line and every frame the program had read, its record says it was interrupted,
// and the program exits normally. It runs on a virtual X server, where xdotool clicks the lamp,
// in a private mount namespace (its own /run/user) so that no other instance takes part.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <csignal>
#include <string>

#include "recording/cycle/report_format.h"
#include "tests/app/lorn_program.h"
#include "tests/support/pseudo_terminal.h"

namespace {

using namespace lorn_program;

// Whether every thread of the process has stopped. SIGSTOP takes each thread a moment after kill()
// returns, and a thread not yet stopped may still read frames written in between.
bool AllThreadsStopped(pid_t pid) {
  const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
  const QStringList ids = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  if (ids.isEmpty()) return false;
  for (const QString& id : ids) {
    QFile stat(tasks.filePath(id + QStringLiteral("/stat")));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    // "pid (name) state …": the name may hold spaces and parentheses, the state follows the last ')'.
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0 || close + 2 >= text.size() || text[close + 2] != 'T') return false;
  }
  return true;
}

class SessionEnd : public ::testing::TestWithParam<int> {};

TEST_P(SessionEnd, ASignalMidCycleKeepsTheWholeReportAndAnInterruptedRecord) {
  if (!PrivateNamespaces()) GTEST_SKIP() << "no private mount namespace here";
  PseudoTerminal pty;
  LornProgram program(QStringLiteral(LORN_EXECUTABLE), pty.SlavePath(), "");
  ASSERT_TRUE(program.Valid());
  ASSERT_EQ(program.StartReading(), "");
  QProcess& lorn = program.Process();

  // Opening the port drops what waited before: running frames until the report appears.
  const QDir reports(program.FilePath(QStringLiteral("Report")));
  ASSERT_TRUE(WaitFor([&] {
    pty.Write(Status(20, true));
    return !reports.entryList({QStringLiteral("*.xls")}, QDir::Files).isEmpty();
  }));
  ASSERT_TRUE(WaitFor([&] { return pty.Queued() == 0; }));
  // Forty more frames, all read from the line by the program when the signal comes; whether it has
  // handled them yet the test does not know. Bytes written reach the line's queue a moment later,
  // so an empty queue alone could mean "not there yet": the program is held until all of them
  // are queued, and once it has emptied the queue it has read them.
  const auto pid = static_cast<pid_t>(lorn.processId());
  ASSERT_EQ(::kill(pid, SIGSTOP), 0);
  const bool stopped = WaitFor([&] { return AllThreadsStopped(pid); });
  if (!stopped) ::kill(pid, SIGCONT);
  ASSERT_TRUE(stopped);
  int frameBytes = 0;
  for (std::uint16_t t = 100; t < 140; ++t) {
    const std::vector<std::uint8_t> frame = Status(t, true);
    pty.Write(frame);
    frameBytes += static_cast<int>(frame.size());
  }
  const bool queued = WaitFor([&] { return pty.Queued() >= frameBytes; });
  ASSERT_EQ(::kill(pid, SIGCONT), 0);
  ASSERT_TRUE(queued);
  ASSERT_TRUE(WaitFor([&] { return pty.Queued() == 0; }));
  ASSERT_EQ(::kill(pid, GetParam()), 0);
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
