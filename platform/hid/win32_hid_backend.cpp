/*
 * Implements the HID backend on Windows: SetupAPI lists the present HID interfaces, Win32HidDevice
 * opens them, and a message-only window receives device-change broadcasts. StartNotifications
 * creates that window and stores the backend in its user data. WindowProc reads the backend back,
 * decodes each WM_DEVICECHANGE with DecodeDeviceChange and calls the stored handler.
 * StopNotifications undoes both steps and is also run by the destructor.
 */
#include "platform/hid/win32_hid_backend.h"

#include <dbt.h>
extern "C" {  // mingw-w64's HID headers declare C functions without saying so
#include <hidsdi.h>
}
#include <setupapi.h>

#include <vector>

#include "platform/hid/device_change.h"
#include "platform/windows/wide_text.h"
#include "platform/hid/win32_hid_device.h"

namespace {

// The search looks at no more interfaces than this.
constexpr DWORD MaxInterfaces = 128;

std::optional<std::string> InterfacePath(HDEVINFO set, SP_DEVICE_INTERFACE_DATA& interface) {
  DWORD size = 0;
  // The first call only reports the size needed. cbSize is set to the size of the fixed structure,
  // not of the buffer.
  SetupDiGetDeviceInterfaceDetailW(set, &interface, nullptr, 0, &size, nullptr);
  if (size < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) return std::nullopt;
  std::vector<std::uint8_t> buffer(size);
  auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer.data());
  detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
  if (!SetupDiGetDeviceInterfaceDetailW(set, &interface, detail, size, nullptr, nullptr)) return std::nullopt;
  return Narrow(detail->DevicePath);
}

ATOM RegisterWindowClass(WNDPROC procedure) {
  // The class is registered once per process; later calls return the first atom, whatever
  // procedure they pass.
  static const ATOM atom = [procedure] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = Win32HidBackend::WindowClassName;
    return RegisterClassW(&windowClass);
  }();
  return atom;
}

}  // namespace

Win32HidBackend::~Win32HidBackend() { StopNotifications(); }

std::vector<std::string> Win32HidBackend::EnumerateInterfaces() {
  std::vector<std::string> paths;
  GUID hidClass;
  HidD_GetHidGuid(&hidClass);
  const HDEVINFO set = SetupDiGetClassDevsW(&hidClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE) return paths;
  // An interface whose path cannot be read ends the list there.
  for (DWORD index = 0; index < MaxInterfaces; ++index) {
    SP_DEVICE_INTERFACE_DATA interface{};
    interface.cbSize = sizeof interface;
    if (!SetupDiEnumDeviceInterfaces(set, nullptr, &hidClass, index, &interface)) break;
    const auto path = InterfacePath(set, interface);
    if (!path) break;
    paths.push_back(*path);
  }
  SetupDiDestroyDeviceInfoList(set);
  return paths;
}

std::unique_ptr<OpenedHidDevice> Win32HidBackend::Open(const std::string& interfacePath) {
  return Win32HidDevice::Open(interfacePath);
}

bool Win32HidBackend::StartNotifications(HidChangeHandler handler) {
  // The handler is replaced first, so starting again while the window exists only swaps the
  // handler.
  handler_ = std::move(handler);
  if (window_) return true;
  if (!RegisterWindowClass(&Win32HidBackend::WindowProc)) return false;
  // HWND_MESSAGE makes a message-only window that is never shown but still receives notifications
  // sent to its handle.
  window_ = CreateWindowExW(0, WindowClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  if (!window_) return false;
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  DEV_BROADCAST_DEVICEINTERFACE_W filter{};
  filter.dbcc_size = sizeof filter;
  filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  // DEVICE_NOTIFY_ALL_INTERFACE_CLASSES ignores the filter's class, so USB device interfaces
  // arrive as well as HID ones, which the removal rules of hid_backend.h depend on.
  registration_ = RegisterDeviceNotificationW(window_, &filter,
                                              DEVICE_NOTIFY_WINDOW_HANDLE | DEVICE_NOTIFY_ALL_INTERFACE_CLASSES);
  if (!registration_) {
    // Destroys the window made above, so the next start begins from nothing.
    StopNotifications();
    return false;
  }
  return true;
}

void Win32HidBackend::StopNotifications() {
  if (registration_) UnregisterDeviceNotification(registration_);
  registration_ = nullptr;
  if (window_) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);  // nothing reaches this backend from now on
    DestroyWindow(window_);
  }
  window_ = nullptr;
}

LRESULT CALLBACK Win32HidBackend::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_DEVICECHANGE) return DefWindowProcW(window, message, wParam, lParam);
  auto* backend = reinterpret_cast<Win32HidBackend*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  const auto change = DecodeDeviceChange(wParam, reinterpret_cast<const void*>(lParam));
  if (backend && change && backend->handler_) {
    const HidChangeHandler handler = backend->handler_;  // the handler may restart the notifications
    handler(change->change, change->interfacePath);
  }
  // WM_DEVICECHANGE is answered with TRUE whether or not the backend acted on it.
  return TRUE;
}

std::unique_ptr<HidBackend> NewSystemHidBackend() { return std::make_unique<Win32HidBackend>(); }
