#include "platform/linux/termios_serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>
#include <utility>

#include "platform/linux/serial_device.h"

namespace {

SerialError OpenErrorOf(int error) {
  switch (error) {
    case ENOENT: case ENODEV: case ENXIO: return SerialError::Missing;
    case EACCES: case EPERM: case EROFS: return SerialError::NoPermission;
    case EBUSY: return SerialError::Busy;
    default: return SerialError::Failed;
  }
}

// 9600 baud, 8 data bits, no parity, 2 stop bits, no flow control, raw bytes; reads never block.
bool SetLine(int fd) {
  termios line{};
  if (tcgetattr(fd, &line) != 0) return false;
  cfmakeraw(&line);
  line.c_cflag &= ~(CSIZE | PARENB | CRTSCTS);
  line.c_cflag |= CS8 | CSTOPB | CLOCAL | CREAD;
  line.c_iflag &= ~(IXON | IXOFF | IXANY);
  line.c_cc[VMIN] = 0;
  line.c_cc[VTIME] = 0;
  return cfsetispeed(&line, B9600) == 0 && cfsetospeed(&line, B9600) == 0 &&
         tcsetattr(fd, TCSANOW, &line) == 0;
}

std::size_t BytesWaiting(int fd) {
  int count = 0;
  return ioctl(fd, FIONREAD, &count) == 0 && count > 0 ? static_cast<std::size_t>(count) : 0;
}

}  // namespace

TermiosSerialPort::TermiosSerialPort(SerialPlaces places) : places_(std::move(places)) {}

TermiosSerialPort::~TermiosSerialPort() { Close(); }

bool TermiosSerialPort::Open(const std::string& devicePath) {
  Close();
  error_ = SerialError::None;
  const auto device = ResolveSerialDevice(devicePath);
  if (!device) return Fail(SerialError::Missing);
  if (!S_ISCHR(device->status.st_mode)) return Fail(SerialError::Failed);  // no terminal at all
  // Seen before opening: opening raises DTR on a line that another program is using.
  if (DeviceHasFileLock(*device, places_) || !lock_.Acquire(places_.lockDir, device->path))
    return Fail(SerialError::Busy);

  fd_ = open(device->path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) return Fail(OpenErrorOf(errno));
  if (flock(fd_, LOCK_EX | LOCK_NB) != 0) return Fail(errno == EWOULDBLOCK ? SerialError::Busy : SerialError::Failed);
  if (ioctl(fd_, TIOCEXCL) != 0) return Fail(SerialError::Failed);  // not a terminal
  exclusive_ = true;
  if (!SetLine(fd_)) return Fail(SerialError::Failed);
  // A device without modem lines (a pseudo-terminal) refuses these; that is not a failure.
  const int rts = TIOCM_RTS, dtr = TIOCM_DTR;
  ioctl(fd_, TIOCMBIS, &rts);
  ioctl(fd_, TIOCMBIC, &dtr);
  return true;
}

std::size_t TermiosSerialPort::WaitForInput(int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  if (fd_ >= 0) {
    if (const std::size_t waiting = BytesWaiting(fd_)) return waiting;
    pollfd input{fd_, POLLIN, 0};
    if (poll(&input, 1, timeoutMs) > 0) {
      if (const std::size_t waiting = BytesWaiting(fd_)) return waiting;
      if (input.revents & (POLLHUP | POLLERR | POLLNVAL)) error_ = SerialError::HungUp;
    }
  }
  // Closed, hung up or interrupted: poll() returned early; let the time pass so a loop idles.
  std::this_thread::sleep_until(deadline);
  return 0;
}

long TermiosSerialPort::Read(std::uint8_t* buf, std::size_t length) {
  if (fd_ < 0) return -1;
  const ssize_t count = read(fd_, buf, length);
  if (count >= 0) return static_cast<long>(count);
  if (errno == EAGAIN || errno == EINTR) return 0;
  error_ = SerialError::HungUp;
  return -1;
}

void TermiosSerialPort::Close() {
  if (fd_ >= 0) {
    // The exclusive flag belongs to the terminal, not to this descriptor: clear ours so that the
    // port can be opened again while other descriptors of it stay open.
    if (exclusive_) ioctl(fd_, TIOCNXCL);
    exclusive_ = false;
    close(fd_);  // also drops the flock
    fd_ = -1;
  }
  lock_.Release();
}

bool TermiosSerialPort::Fail(SerialError error) {
  Close();
  error_ = error;
  return false;
}

std::unique_ptr<SerialPort> NewSerialPort() { return std::make_unique<TermiosSerialPort>(); }

bool ProbeSerialPort(const std::string& devicePath) {
  return SerialDeviceLooksFree(devicePath, SystemSerialPlaces());
}
