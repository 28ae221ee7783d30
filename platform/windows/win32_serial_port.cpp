/*
 * Opens a Windows COM port for this program alone, sets its line, then polls its input queue and
 * reads it; ports are probed by opening them the same way. WaitForInput and Read need a successful
 * Open first, and every failure leaves its kind in error_ for Error to report.
 */
#include "platform/windows/win32_serial_port.h"

#include "platform/windows/wide_text.h"

namespace {

// Share mode 0 makes the open exclusive, so a port held by another program fails with a sharing or
// access error.
HANDLE OpenExclusive(const std::string& devicePath) {
  return CreateFileW(Widen(devicePath).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

SerialError OpenError(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return SerialError::Missing;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: return SerialError::Busy;  // another program holds it
    default: return SerialError::Failed;
  }
}

// 9600 baud, 8N2, no flow control, RTS on, DTR off; every other member as the driver reported it.
void SetLine(DCB& dcb) {
  dcb.BaudRate = CBR_9600;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = TWOSTOPBITS;
  dcb.fBinary = 1;
  dcb.fOutxCtsFlow = 0;
  dcb.fOutxDsrFlow = 0;
  dcb.fDtrControl = DTR_CONTROL_DISABLE;
  dcb.fDsrSensitivity = 0;
  dcb.fTXContinueOnXoff = 1;
  dcb.fOutX = 0;
  dcb.fInX = 0;
  dcb.fNull = 0;
  dcb.fRtsControl = RTS_CONTROL_ENABLE;
  dcb.fAbortOnError = 0;
}

}  // namespace

Win32SerialPort::~Win32SerialPort() { Close(); }

// Any port already open is closed first. A failure at any step leaves the port closed and error_
// set.
bool Win32SerialPort::Open(const std::string& devicePath) {
  Close();
  handle_ = OpenExclusive(devicePath);
  if (handle_ == INVALID_HANDLE_VALUE) {
    error_ = OpenError(GetLastError());
    return false;
  }
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  // Reading the current state first keeps the driver's own values for every member that SetLine
  // does not set.
  if (!GetCommState(handle_, &dcb)) {
    Close();
    error_ = SerialError::Failed;
    return false;
  }
  SetLine(dcb);
  if (!SetCommState(handle_, &dcb)) {
    Close();
    error_ = SerialError::Failed;
    return false;
  }
  error_ = SerialError::None;
  return true;
}

std::size_t Win32SerialPort::WaitForInput(int timeoutMs) {
  // A timeout of zero or less checks the queue once and does not wait.
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs > 0 ? timeoutMs : 0);
  for (;;) {
    DWORD errors = 0;
    COMSTAT status{};
    // A failing ClearCommError on an open port marks the line hung up. With no port open, error_
    // keeps its value.
    if (handle_ == INVALID_HANDLE_VALUE || !ClearCommError(handle_, &errors, &status)) {
      if (handle_ != INVALID_HANDLE_VALUE) error_ = SerialError::HungUp;
      Sleep(static_cast<DWORD>(timeoutMs > 0 ? timeoutMs : 1));  // a dead line must not make the loop spin
      return 0;
    }
    if (status.cbInQue > 0) return status.cbInQue;
    if (GetTickCount64() >= deadline) return 0;
    Sleep(1);
  }
}

long Win32SerialPort::Read(std::uint8_t* buf, std::size_t length) {
  DWORD count = 0;
  // A failed ReadFile marks the line hung up and gives -1. Otherwise the count read is returned,
  // which may be 0.
  if (!ReadFile(handle_, buf, static_cast<DWORD>(length), &count, nullptr)) {
    error_ = SerialError::HungUp;
    return -1;
  }
  return static_cast<long>(count);
}

// Does nothing for a closed port, and error_ keeps its value either way.
void Win32SerialPort::Close() {
  if (handle_ == INVALID_HANDLE_VALUE) return;
  CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
}

std::unique_ptr<SerialPort> NewSerialPort() { return std::make_unique<Win32SerialPort>(); }

// Windows cannot judge a port without opening it: open it the way the reader would, and close it.
bool ProbeSerialPort(const std::string& devicePath) {
  const HANDLE handle = OpenExclusive(devicePath);
  if (handle == INVALID_HANDLE_VALUE) return false;
  CloseHandle(handle);
  return true;
}
