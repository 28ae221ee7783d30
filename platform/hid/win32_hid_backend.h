#pragma once
// The HID backend of Windows: the present HID interfaces from SetupAPI, devices opened and read by
// Win32HidDevice, arrivals and removals from WM_DEVICECHANGE. The notifications are registered
// (RegisterDeviceNotificationW, all interface classes) for a message-only window of the backend,
// whose window procedure runs inside the calling thread's Qt event loop.
#include <windows.h>

#include "platform/hid/hid_backend.h"

class Win32HidBackend : public HidBackend {
 public:
  Win32HidBackend() = default;
  ~Win32HidBackend() override;

  // As the system spells them (Windows gives them in lower case).
  std::vector<std::string> EnumerateInterfaces() override;
  std::unique_ptr<OpenedHidDevice> Open(const std::string& interfacePath) override;
  bool StartNotifications(HidChangeHandler handler) override;
  void StopNotifications() override;

  // The class name of the notification window, for finding it.
  static constexpr const wchar_t* WindowClassName = L"LornDeviceChangeWindow";

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
  HDEVNOTIFY registration_ = nullptr;
  HidChangeHandler handler_;
};
