#pragma once
// SerialPort on a Linux tty with termios. A port held by another program is never opened and its
// lock is never touched: the UUCP lock file in the system's lock folder is honoured and written
// (removed again on close), the device is flock()ed as picocom does, and TIOCEXCL keeps other
// openers out while it is open. Create, use and destroy it on one thread.
#include "platform/linux/serial_places.h"
#include "platform/linux/uucp_lock.h"
#include "platform/core/serial_port.h"

class TermiosSerialPort final : public SerialPort {
 public:
  explicit TermiosSerialPort(SerialPlaces places = SystemSerialPlaces());
  ~TermiosSerialPort() override;
  TermiosSerialPort(const TermiosSerialPort&) = delete;
  TermiosSerialPort& operator=(const TermiosSerialPort&) = delete;

  // A link (ports/COM<n>, /dev/serial/by-id/...) is resolved to its real device first, so that
  // two programs reaching one device through different names still exclude each other.
  bool Open(const std::string& devicePath) override;
  // Waits with poll(). On a hung-up line it reports HungUp and lets the time pass.
  std::size_t WaitForInput(int timeoutMs) override;
  long Read(std::uint8_t* buf, std::size_t length) override;
  void Close() override;
  SerialError Error() const override { return error_; }

 private:
  bool Fail(SerialError error);  // closes what Open had taken; returns false

  SerialPlaces places_;
  UucpLock lock_;
  int fd_ = -1;
  bool exclusive_ = false;  // TIOCEXCL set by this port
  SerialError error_ = SerialError::None;
};
