/*
 * Inspects a serial device without opening it. It resolves links to the real device node and looks
 * for that node's inode in the kernel lock table. It also asks sysfs whether an 8250 port has no
 * UART behind it. SerialDeviceLooksFree joins these with the UUCP lock check. Every file it reads
 * comes from the SerialPlaces it is given.
 */
#include "platform/linux/serial_device.h"

#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <system_error>

#include "platform/core/file_bytes.h"
#include "platform/linux/uucp_lock.h"

namespace {

// "id: [-> ]TYPE MODE ACCESS pid major:minor:inode start end", major and minor in hexadecimal.
bool LockLineNames(const std::string& line, unsigned major, unsigned minor, ino_t inode) {
  std::istringstream fields(line);
  std::string field;
  fields >> field;                            // "1:"
  fields >> field;                            // type, or "->" for a waiting request
  if (field == "->") fields >> field;
  std::string mode, access, pid, file;
  // A line too short for these four fields fails. file is the major:minor:inode field.
  if (!(fields >> mode >> access >> pid >> file)) return false;
  unsigned lockMajor = 0, lockMinor = 0;
  unsigned long long lockInode = 0;
  // For example, "08:02:1234" gives major 8, minor 2, inode 1234. These are compared with the
  // device's st_dev and st_ino.
  if (std::sscanf(file.c_str(), "%x:%x:%llu", &lockMajor, &lockMinor, &lockInode) != 3) return false;
  return lockMajor == major && lockMinor == minor && lockInode == inode;
}

// sysfs gives every 8250 port a device, present or not; its "type" is 0 without a UART behind it.
bool IsPlaceholderUart(const SerialDevice& device, const SerialPlaces& places) {
  const std::string name = std::filesystem::path(device.path).filename().string();
  std::string type;
  // A missing or unreadable type file counts as real hardware, so only a plain 0 marks a
  // placeholder.
  if (ReadFileBytes(places.sysClassTty + "/" + name + "/type", type) != ReadStatus::Ok) return false;
  return type == "0" || type == "0\n";
}

}  // namespace

std::optional<SerialDevice> ResolveSerialDevice(const std::string& devicePath) {
  std::error_code error;
  // canonical fails on a missing path or a dangling link, which gives nullopt.
  const std::filesystem::path real = std::filesystem::canonical(devicePath, error);
  if (error) return std::nullopt;
  SerialDevice device{real.string(), {}};
  // stat runs on the resolved path, so status describes the device node and not a link to it.
  if (stat(device.path.c_str(), &device.status) != 0) return std::nullopt;
  return device;
}

bool DeviceHasFileLock(const SerialDevice& device, const SerialPlaces& places) {
  std::string table;
  // An unreadable lock table reads as no lock.
  if (ReadFileBytes(places.procLocks, table) != ReadStatus::Ok) return false;
  const unsigned devMajor = major(device.status.st_dev), devMinor = minor(device.status.st_dev);
  std::istringstream lines(table);
  for (std::string line; std::getline(lines, line);)
    if (LockLineNames(line, devMajor, devMinor, device.status.st_ino)) return true;
  return false;
}

bool SerialDeviceLooksFree(const std::string& devicePath, const SerialPlaces& places) {
  const auto device = ResolveSerialDevice(devicePath);
  // The && chain stops at the first failing check, so sysfs, the lock folder and the lock table
  // are read only for a character device this user may read and write.
  return device && S_ISCHR(device->status.st_mode) && access(device->path.c_str(), R_OK | W_OK) == 0 &&
         !IsPlaceholderUart(*device, places) && !DeviceIsLocked(places.lockDir, device->path) &&
         !DeviceHasFileLock(*device, places);
}
