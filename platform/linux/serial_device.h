#pragma once
// What Linux tells about a serial device without opening it. Opening a port raises its DTR line,
// which resets some boards (Arduino-style boards among them), so the port list at start is built
// from these checks alone.
#include <sys/stat.h>

#include <optional>
#include <string>

#include "platform/linux/serial_places.h"

// The device behind a path, links resolved (ports/COM<n>, /dev/serial/by-id/...), and its status;
// nullopt when there is nothing there.
struct SerialDevice {
  std::string path;
  struct stat status;
};
std::optional<SerialDevice> ResolveSerialDevice(const std::string& devicePath);

// Whether any process holds a flock, POSIX or open-file lock on the device's inode, as the
// kernel's lock table (places.procLocks) lists it.
bool DeviceHasFileLock(const SerialDevice& device, const SerialPlaces& places);

// Whether the device is free as far as can be seen without opening it: a character device that
// this user may read and write, not a placeholder without hardware (sysfs "type" 0, as
// /dev/ttyS<n> of absent UARTs are), no live UUCP lock, no file lock. A program that holds a port
// with TIOCEXCL alone is not visible here; opening the port then fails.
bool SerialDeviceLooksFree(const std::string& devicePath, const SerialPlaces& places);
