#pragma once
// SerialPort on a Windows COM port with synchronous I/O: CreateFileW without sharing, the line set
// by GetCommState/SetCommState, the input queue polled with ClearCommError and read with ReadFile.
// Create, use and destroy it on one thread.
#include <windows.h>

#include "platform/core/serial_port.h"

class Win32SerialPort final : public SerialPort {
 public:
  Win32SerialPort() = default;
  ~Win32SerialPort() override;
  Win32SerialPort(const Win32SerialPort&) = delete;
  Win32SerialPort& operator=(const Win32SerialPort&) = delete;

  bool Open(const std::string& devicePath) override;
  // Polls the input queue every millisecond until bytes wait or timeoutMs has passed.
  std::size_t WaitForInput(int timeoutMs) override;
  long Read(std::uint8_t* buf, std::size_t length) override;
  void Close() override;
  SerialError Error() const override { return error_; }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  SerialError error_ = SerialError::None;
};
