/*
 * Recognises the controller from device text alone: paths are lowercased byte by byte with
 * ASCII-only rules and then searched for the vendor's HID or USB marker, and the instance key is
 * cut out between the second and third '#'. Manufacturer and vendor checks are exact comparisons.
 */
#include "controller/device/hid_rules.h"

#include <algorithm>

namespace {

// Only A–Z is shifted; any other byte, including non-ASCII ones, passes unchanged, so the result
// does not depend on the locale.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only path is lowercased here, so lowerNeedle must already be lowercase or it never matches.
bool ContainsIgnoringCase(std::string_view path, std::string_view lowerNeedle) {
  return LowercasePath(path).find(lowerNeedle) != std::string::npos;
}

}  // namespace

std::string PathKeyPart(std::string_view path) {
  const auto first = path.find('#');
  if (first == std::string_view::npos) return {};
  const auto second = path.find('#', first + 1);
  if (second == std::string_view::npos) return {};
  const auto third = path.find('#', second + 1);
  if (third == std::string_view::npos) return {};
  // For "a#b#KEY#c" the cut is "KEY"; two adjacent '#' give an empty key, which SameDeviceKey
  // never pairs.
  return std::string(path.substr(second + 1, third - second - 1));
}

std::string LowercasePath(std::string_view path) {
  std::string lower(path);
  std::transform(lower.begin(), lower.end(), lower.begin(), AsciiLower);
  return lower;
}

bool IsControllerArrivalPath(std::string_view path) { return ContainsIgnoringCase(path, "hid#vid_0483"); }

bool IsControllerRemovalPath(std::string_view path) {
  const std::string lower = LowercasePath(path);
  return lower.find("hid#vid_0483") != std::string::npos || lower.find("usb#vid_0483") != std::string::npos;
}

bool SameDeviceKey(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty()) return false;
  return LowercasePath(a) == LowercasePath(b);
}

bool IsControllerManufacturer(std::string_view manufacturer) { return manufacturer == ControllerManufacturer; }

bool IsControllerVendor(std::uint16_t vendorId) { return vendorId == ControllerVendorId; }
