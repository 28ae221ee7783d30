// COM ports by the system's own names: COM<n> is the device \\.\COM<n>.
#include "platform/core/com_ports.h"

#include <algorithm>

std::string ComDevicePath(const std::filesystem::path&, int number) {
  if (number < MinComPort || number > MaxComPort) return {};
  return "\\\\.\\COM" + std::to_string(number);
}

// A COM port's name is the system's own: nothing stands behind it.
std::string ComDeviceName(const std::filesystem::path& dataDir, int number) { return ComDevicePath(dataDir, number); }

std::vector<int> PresentComPorts(const std::filesystem::path& appDir,
                                 const std::function<bool(const std::string& devicePath)>& probe) {
  // Probed from the highest number down, as the menu has always been built.
  std::vector<int> present;
  for (int number = MaxComPort; number >= MinComPort; --number)
    if (probe(ComDevicePath(appDir, number))) present.push_back(number);
  std::reverse(present.begin(), present.end());
  return present;
}
