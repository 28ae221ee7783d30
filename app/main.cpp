// Entry point: one instance per user, then the main window and the message loop.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <exception>

#include "app/gshell.h"
#include "app/message_log.h"
#include "recording/cycle/time_text.h"
#include "platform/core/executable_path.h"
#include "platform/hid/hid_backend.h"
#include "platform/qt/message_boxes.h"
#include "platform/qt/session_end.h"
#include "platform/qt/single_instance.h"
#include "gui/main_window/main_frm.h"

namespace {
// The executable's own path as the system reports it, not canonicalised.
QString OwnPath() {
  const QString path = QString::fromStdString(ExecutablePath());
  return path.isEmpty() ? QCoreApplication::applicationFilePath() : path;
}
}  // namespace

int main(int argc, char** argv) {
  // Before anything else, the application object included: a second start needs no display,
  // creates no window and ends with 0.
  const std::unique_ptr<SingleInstance> instance = NewSingleInstance(QStringLiteral("AHKFSBCV"));
  if (OtherInstanceRunning(*instance)) return 0;
  QApplication app(argc, argv);
  try {
    const AppPaths paths = SetAppPaths(OwnPath(), QStringLiteral("Param.ini"));
#ifdef _WIN32
    // A GUI program has no console: what Qt warns about goes to a file beside the settings.
    QDir().mkpath(paths.DataDir);
    LogMessagesToFile(paths.DataDir + QStringLiteral("lorn.log"));
#endif
    InstallRussianTexts();
    QtMessageBoxes boxes;
    const std::unique_ptr<HidBackend> hid = NewSystemHidBackend();
    TMainFrm window(paths,
                    MainFrmServices{&boxes, hid.get(), [] { return NowLocalDateTime(); }, {}, {}, {}, {}});
    instance->Listen([&window] { window.ShowInstance(); });
    const SessionEndWatch sessionEnd([&window] { window.EndSession(); });
    window.show();
    app.exec();
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, QStringLiteral("ЛОРН 2.2"), QString::fromUtf8(e.what()));
  }
  return 0;
}
