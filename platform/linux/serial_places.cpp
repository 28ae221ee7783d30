/*
 * Picks the system's UUCP lock folder and pairs it with the fixed sysfs and lock-table paths.
 */
#include "platform/linux/serial_places.h"

#include <filesystem>
#include <system_error>

SerialPlaces SystemSerialPlaces() {
  std::error_code error;
  std::string lockDir;
  for (const char* dir : {"/run/lock", "/var/lock"}) {
    if (std::filesystem::is_directory(dir, error)) {
      lockDir = dir;
      break;
    }
  }
  // When neither folder exists, lockDir stays empty.
  return {lockDir, "/sys/class/tty", "/proc/locks"};
}
