/*
 * Keeps one running instance on Windows. TryBecomePrimary creates the named mutex. Listen installs
 * a native event filter that echoes ShowInstanceMessage and calls the show callback. A second
 * start's RequestShow walks the top-level windows until one of them echoes that message.
 */
#include "platform/qt/mutex_single_instance.h"

#include <windows.h>

#include <QCoreApplication>

namespace {

// EnumWindows' callback: asks one top-level window whether it is the running instance.
BOOL CALLBACK FindInstanceWindow(HWND window, LPARAM found) {
  DWORD_PTR result = 0;
  // SMTO_ABORTIFHUNG and the timeout keep a hung window from stalling the search; each window may
  // cost up to ReplyTimeoutMs.
  if (!SendMessageTimeoutA(window, SingleInstance::ShowInstanceMessage, 0, 0, SMTO_BLOCK | SMTO_ABORTIFHUNG,
                           SingleInstance::ReplyTimeoutMs, &result))
    return TRUE;  // no answer in time, or hung: the next window
  // Only the exact echo marks the instance, so a window of another program that returns something
  // else is passed over.
  if (result != SingleInstance::ShowInstanceMessage) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

}  // namespace

MutexSingleInstance::MutexSingleInstance(const QString& name) : name_(name.toLatin1()) {}

MutexSingleInstance::~MutexSingleInstance() {
  if (listening_ && QCoreApplication::instance())
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool MutexSingleInstance::TryBecomePrimary() {
  // The handle is deliberately never closed: the system releases it when the process ends.
  CreateMutexA(nullptr, FALSE, name_.constData());
  const DWORD error = GetLastError();
  // ERROR_ACCESS_DENIED also means the mutex exists under rights this process cannot open, so it
  // counts as a second start too.
  return error != ERROR_ALREADY_EXISTS && error != ERROR_ACCESS_DENIED;
}

bool MutexSingleInstance::RequestShow() {
  HWND found = nullptr;
  EnumWindows(FindInstanceWindow, reinterpret_cast<LPARAM>(&found));
  if (found) SetForegroundWindow(found);
  return found != nullptr;
}

bool MutexSingleInstance::Listen(std::function<void()> showRequested) {
  if (!QCoreApplication::instance()) return false;
  showRequested_ = std::move(showRequested);
  // The flag keeps a repeated Listen from installing the filter twice; such a call only replaces
  // the callback.
  if (!listening_) QCoreApplication::instance()->installNativeEventFilter(this);
  listening_ = true;
  return true;
}

bool MutexSingleInstance::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) {
  if (eventType != "windows_generic_MSG") return false;
  const MSG* msg = static_cast<const MSG*>(message);
  if (msg->message != ShowInstanceMessage) return false;
  if (showRequested_) showRequested_();
  *result = ShowInstanceMessage;
  return true;
}

std::unique_ptr<SingleInstance> NewSingleInstance(const QString& name) {
  return std::make_unique<MutexSingleInstance>(name);
}
