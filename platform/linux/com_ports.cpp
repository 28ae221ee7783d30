/*
 * Maps COM port numbers to Linux device paths and lists the ones present. A link ports/COM<n> in
 * the data folder overrides the fixed mapping. Otherwise 1–32 map to /dev/ttyS0–31, 33–64 to
 * /dev/ttyUSB0–31 and 65–96 to /dev/ttyACM0–31.
 */
#include "platform/core/com_ports.h"

#include <system_error>

namespace {

struct DeviceRange {
  int firstPort;
  const char* devicePrefix;
};

// 32 ports each, numbered from 0 on the device side.
constexpr DeviceRange kRanges[] = {{1, "/dev/ttyS"}, {33, "/dev/ttyUSB"}, {65, "/dev/ttyACM"}};
constexpr int kPortsPerRange = 32;

}  // namespace

std::string ComDevicePath(const std::filesystem::path& dataDir, int number) {
  if (number < MinComPort || number > MaxComPort) return {};
  const std::filesystem::path link = dataDir / "ports" / ("COM" + std::to_string(number));
  std::error_code ec;
  // symlink_status looks at the link itself, so a link whose target is gone still counts and is
  // returned. An error reads as absent.
  if (std::filesystem::exists(std::filesystem::symlink_status(link, ec))) return link.string();
  for (const DeviceRange& range : kRanges) {
    const int index = number - range.firstPort;
    // For example, COM34: 34-1=33 is outside ttyS, while 34-33=1 gives /dev/ttyUSB1.
    if (index >= 0 && index < kPortsPerRange) return range.devicePrefix + std::to_string(index);
  }
  return {};
}

std::string ComDeviceName(const std::filesystem::path& dataDir, int number) {
  const std::string path = ComDevicePath(dataDir, number);
  std::error_code ec;
  const std::filesystem::path device = path.empty() ? std::filesystem::path() : std::filesystem::canonical(path, ec);
  // When canonical fails, as on a dangling link, the unresolved path comes back. An unmapped
  // number gives an empty string.
  return ec || device.empty() ? path : device.string();
}

std::vector<int> PresentComPorts(const std::filesystem::path& dataDir,
                                 const std::function<bool(const std::string& devicePath)>& probe) {
  std::vector<int> present;
  for (int number = MinComPort; number <= MaxComPort; ++number) {
    const std::string device = ComDevicePath(dataDir, number);
    std::error_code ec;
    // Here exists follows links, so a dangling ports link is skipped before probe is called.
    if (device.empty() || !std::filesystem::exists(device, ec)) continue;
    if (probe(device)) present.push_back(number);
  }
  return present;
}
