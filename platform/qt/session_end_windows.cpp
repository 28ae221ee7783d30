// The session's end on Windows: WM_ENDSESSION to the program's windows (the user logs off, the
// system shuts down) and the console's control events (its window closed, Ctrl+C, logoff,
// shutdown). The system may end the process as soon as either returns, so the work is done before.
#include <windows.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QMetaObject>
#include <utility>

#include "platform/qt/session_end.h"

namespace {
std::function<void()> consoleEnding;  // for the console handler, which runs on a thread of its own

BOOL WINAPI OnConsoleEvent(DWORD) {
  // Done on the window thread; the handler returns, and the system may end the process, after it.
  if (consoleEnding) QMetaObject::invokeMethod(QCoreApplication::instance(), consoleEnding, Qt::BlockingQueuedConnection);
  return TRUE;
}
}  // namespace

struct SessionEndWatch::Watch : QAbstractNativeEventFilter {
  explicit Watch(std::function<void()> ending) : ending(std::move(ending)) {}
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override {
    if (type != "windows_generic_MSG") return false;
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message != WM_ENDSESSION || !msg->wParam) return false;  // wParam FALSE: the end was cancelled
    Once();
    *result = 0;
    return true;
  }
  void Once() {
    if (!std::exchange(ended, true)) ending();
  }
  std::function<void()> ending;
  bool ended = false;
};

SessionEndWatch::SessionEndWatch(std::function<void()> ending) : watch_(std::make_unique<Watch>(std::move(ending))) {
  QCoreApplication::instance()->installNativeEventFilter(watch_.get());
  Watch* watch = watch_.get();
  consoleEnding = [watch] { watch->Once(); };
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

SessionEndWatch::~SessionEndWatch() {
  SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
  consoleEnding = {};
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(watch_.get());
}
