#pragma once
// One HID interface opened with CreateFileW and read with overlapped ReadFile, so that a read can
// time out and a close from the window thread can cancel it. Attributes come from HID.DLL
// (HidD_*, HidP_GetCaps). Reports arrive as Windows delivers them: byte 0 the report id (0 when
// the device numbers none), then the data, InputReportLength bytes in all.
#include <windows.h>

#include <atomic>
#include <mutex>

#include "platform/hid/hid_backend.h"

class Win32HidDevice : public OpenedHidDevice {
 public:
  // Opens the interface for exclusive reading; nullptr when that fails.
  static std::unique_ptr<Win32HidDevice> Open(const std::string& interfacePath);
  ~Win32HidDevice() override;

  int ReadReport(std::uint8_t* buf, std::size_t length, int timeoutMs) override;
  void Close() override;

  std::optional<std::uint16_t> VendorId() override;
  std::optional<std::string> Manufacturer() override;
  // The serial number string as the device gives it: the key in its USB device interface path.
  std::optional<std::string> SerialNumber() override;
  std::optional<std::string> Product() override;
  // From the device's capabilities; nothing when they cannot be read.
  std::optional<std::uint16_t> InputReportLength() override;

 private:
  Win32HidDevice(HANDLE handle, HANDLE readDone) : handle_(handle), readDone_(readDone) {}
  using StringRead = BOOLEAN(__stdcall*)(HANDLE, PVOID, ULONG);
  std::optional<std::string> ReadString(StringRead read);

  HANDLE handle_;
  HANDLE readDone_;  // the event of the overlapped read
  std::atomic<bool> closed_{false};
  std::mutex ioMutex_;  // held by a read in flight; Close waits for it after cancelling
};
