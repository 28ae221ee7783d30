#include "platform/core/empty_caption.h"

#include <windows.h>

#include <QWidget>

void KeepEmptyCaption(QWidget& window) {
  // winId() creates the native window, whose caption Qt has then filled in with the program's
  // name for an empty title; set it back to empty.
  const auto handle = reinterpret_cast<HWND>(window.winId());
  if (window.windowTitle().isEmpty()) SetWindowTextW(handle, L"");
}
