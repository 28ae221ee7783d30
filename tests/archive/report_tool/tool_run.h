#pragma once
// lorn-report run as a process (LORN_REPORT: its path), its exit code and output kept.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

inline constexpr int ProcessWaitMs = 120000;

struct ToolRun {
  int exitCode = -1;
  QString out, err;
};

inline ToolRun RunTool(const QStringList& arguments) {
  QProcess process;
  process.start(QStringLiteral(LORN_REPORT), arguments);
  EXPECT_TRUE(process.waitForFinished(ProcessWaitMs)) << arguments.join(' ').toStdString();
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "no crash";
  // Text output ends its lines with CR LF on Windows.
  const auto text = [](const QByteArray& bytes) { return QString::fromUtf8(bytes).replace("\r\n", "\n"); };
  return {process.exitCode(), text(process.readAllStandardOutput()), text(process.readAllStandardError())};
}
