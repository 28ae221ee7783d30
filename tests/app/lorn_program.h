#pragma once
// The real program run as a process by a test: a copy of it in a folder of its own beside the
// build's executable (so that folder is its data folder), its COM7 a pseudo-terminal, in a private
// mount namespace with its own /run/user (where it keeps its single-instance lock, so no other
// instance takes part), on the test's X server, where xdotool clicks the lamp to switch reading on.
// X needs the real /tmp: the display's socket and authority are there.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdint>
#include <string>
#include <vector>

#include "controller/device/packets.h"
#include "tools/sim_frames.h"

namespace lorn_program {

// Mounts the private /run/user, then becomes the program: the process id is the program's.
inline constexpr const char* Script = R"sh(
mount -t tmpfs none /run/user || exit 90
mkdir -m 700 "/run/user/$(id -u)" || exit 90
exec "$LORN"
)sh";

// A program's standard output when it ends with 0, else "".
inline QString Output(const QString& program, const QStringList& arguments) {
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

inline bool PrivateNamespaces() {
  return !Output(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("echo"), QStringLiteral("ok")}).isEmpty();
}

// A status frame with the three temperatures t; running: the controller's cycle runs.
inline std::vector<std::uint8_t> Status(std::uint16_t t, bool running) {
  return EncodeFrame(1, 9, StatusPayload({t, t, t, static_cast<std::uint8_t>(running ? RunBit : 0), 1}));
}

class LornProgram {
 public:
  // A copy of executable in a new folder beside it, whose Param.ini selects COM7 (ini: more
  // sections, "\r\n" lines) and whose ports/COM7 links to the pseudo-terminal slavePath.
  LornProgram(const QString& executable, const std::string& slavePath, const std::string& ini)
      : folder_(QFileInfo(executable).absolutePath() + QStringLiteral("/lorn_program_XXXXXX")) {
    ok_ = folder_.isValid() && QFile::copy(executable, FilePath(QStringLiteral("lorn"))) &&
          QDir(folder_.path()).mkdir(QStringLiteral("ports")) && LinkPort(slavePath);
    QFile file(FilePath(QStringLiteral("Param.ini")));
    ok_ = ok_ && file.open(QIODevice::WriteOnly) &&
          file.write(("[Настройки]\r\nПорт_подключения=COM7\r\n" + ini).c_str()) > 0;
  }
  bool Valid() const { return ok_; }
  // COM7 is now this pseudo-terminal.
  bool LinkPort(const std::string& slavePath) {
    QFile::remove(FilePath(QStringLiteral("ports/COM7")));
    return QFile::link(QString::fromStdString(slavePath), FilePath(QStringLiteral("ports/COM7")));
  }
  QString FilePath(const QString& name) const { return folder_.filePath(name); }
  QProcess& Process() { return process_; }
  qint64 Pid() const { return process_.processId(); }

  // Starts the program and clicks its lamp; "" when it runs, else what went wrong.
  std::string StartReading() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LORN"), FilePath(QStringLiteral("lorn")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), FilePath(QStringLiteral("config")));  // no credentials of the user's
    process_.setProcessEnvironment(env);
    process_.start(QStringLiteral("unshare"),
                   {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), QString::fromUtf8(Script)});
    if (!process_.waitForStarted()) return "the program did not start";
    const QString window = Output(QStringLiteral("timeout"), {QStringLiteral("30"), QStringLiteral("xdotool"), QStringLiteral("search"),
                                                           QStringLiteral("--sync"), QStringLiteral("--name"), QStringLiteral("^ЛОРН 2\\.2$")})
                               .section(QLatin1Char('\n'), 0, 0);
    if (window.isEmpty()) return "no window: " + process_.readAllStandardError().toStdString();
    // The lamp button switches reading on.
    Output(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"), window,
                                    QStringLiteral("39"), QStringLiteral("78"), QStringLiteral("click"), QStringLiteral("1")});
    return {};
  }

 private:
  QTemporaryDir folder_;
  QProcess process_;
  bool ok_ = false;
};

}  // namespace lorn_program
