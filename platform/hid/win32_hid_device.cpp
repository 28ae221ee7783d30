/*
 * Opens a HID interface for overlapped I/O and reads reports with a timeout, waiting on one
 * manual-reset event. ReadReport and Close share ioMutex_ and the atomic closed_ flag. Close sets
 * the flag and cancels any pending read so the reader returns. Only then does it take the mutex
 * and close the handle, so the handle is never closed while a read is still in flight. The
 * attribute queries test closed_ and then ask HID.DLL through the handle; the three string queries
 * share ReadString, which is handed the HidD_ function to call.
 */
#include "platform/hid/win32_hid_device.h"

extern "C" {  // mingw-w64's HID headers declare C functions without saying so
#include <hidsdi.h>
}

#include <vector>

#include "platform/windows/wide_text.h"

namespace {
// Wide characters in a string read: the buffer of 506 bytes the controller's strings fit in.
constexpr std::size_t StringBufferChars = 253;
}  // namespace

std::unique_ptr<Win32HidDevice> Win32HidDevice::Open(const std::string& interfacePath) {
  const HANDLE handle = CreateFileW(Widen(interfacePath).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  // The event is manual-reset and starts unset. When it cannot be made, the opened handle is
  // closed before returning, so nothing leaks.
  const HANDLE readDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!readDone) {
    CloseHandle(handle);
    return nullptr;
  }
  return std::unique_ptr<Win32HidDevice>(new Win32HidDevice(handle, readDone));
}

Win32HidDevice::~Win32HidDevice() {
  // Close runs first, so the event is freed only after any read waiting on it has finished and let
  // go of ioMutex_.
  Close();
  CloseHandle(readDone_);
}

void Win32HidDevice::Close() {
  // The exchange makes a second Close, such as the destructor's after an explicit one, return at
  // once instead of closing the handle twice.
  if (closed_.exchange(true)) return;
  // This must come before the lock. The reader holds ioMutex_ while it waits, so locking first
  // would block until the read timed out, or forever with an infinite timeout.
  CancelIoEx(handle_, nullptr);  // wakes a read in flight on the reader thread
  std::lock_guard lock(ioMutex_);
  CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
}

int Win32HidDevice::ReadReport(std::uint8_t* buf, std::size_t length, int timeoutMs) {
  std::lock_guard lock(ioMutex_);
  // This is checked under the lock, so a read never starts on a handle that Close has already
  // closed.
  if (closed_) return -1;
  OVERLAPPED overlapped{};
  overlapped.hEvent = readDone_;
  // A manual-reset event keeps its signal, so a signal left by an earlier read would otherwise end
  // this wait at once.
  ResetEvent(readDone_);
  DWORD count = 0;
  if (!ReadFile(handle_, buf, static_cast<DWORD>(length), &count, &overlapped)) {
    // When ReadFile returns TRUE, the read completed at once and count holds its length. Any error
    // other than a pending read fails.
    if (GetLastError() != ERROR_IO_PENDING) return -1;
    const DWORD wait = timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs);
    // A timeout cancels only this read. Its result is then 0, but -1 when Close did the
    // cancelling, because closed_ is already set by then.
    if (WaitForSingleObject(readDone_, wait) != WAIT_OBJECT_0) CancelIoEx(handle_, &overlapped);
    // Waits for the cancelled read too: the buffer and the record must outlive it.
    if (!GetOverlappedResult(handle_, &overlapped, &count, TRUE))
      return GetLastError() == ERROR_OPERATION_ABORTED && !closed_ ? 0 : -1;
  }
  return static_cast<int>(count);
}

std::optional<std::uint16_t> Win32HidDevice::VendorId() {
  HIDD_ATTRIBUTES attributes{};
  // Size must be set before the call, since HID.DLL reads it to know which layout to fill.
  attributes.Size = sizeof attributes;
  if (closed_ || !HidD_GetAttributes(handle_, &attributes)) return std::nullopt;
  return attributes.VendorID;
}

std::optional<std::string> Win32HidDevice::ReadString(StringRead read) {
  wchar_t text[StringBufferChars] = {};
  // sizeof text is in bytes (506), because the HidD string calls take a byte length.
  if (closed_ || !read(handle_, text, sizeof text)) return std::nullopt;
  // The last character is forced to 0, so Narrow stops inside the buffer even when the device
  // filled all 506 bytes without a terminator.
  text[StringBufferChars - 1] = 0;
  return Narrow(text);
}

std::optional<std::string> Win32HidDevice::Manufacturer() { return ReadString(HidD_GetManufacturerString); }

std::optional<std::string> Win32HidDevice::SerialNumber() { return ReadString(HidD_GetSerialNumberString); }

std::optional<std::string> Win32HidDevice::Product() { return ReadString(HidD_GetProductString); }

std::optional<std::uint16_t> Win32HidDevice::InputReportLength() {
  PHIDP_PREPARSED_DATA description = nullptr;
  if (closed_ || !HidD_GetPreparsedData(handle_, &description)) return std::nullopt;
  HIDP_CAPS caps{};
  const bool read = HidP_GetCaps(description, &caps) == HIDP_STATUS_SUCCESS;
  // The preparsed data is freed whether or not HidP_GetCaps succeeded, and caps is used only after
  // that.
  HidD_FreePreparsedData(description);
  if (!read) return std::nullopt;
  return caps.InputReportByteLength;
}
