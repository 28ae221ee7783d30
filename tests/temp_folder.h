#pragma once
// A new, empty folder under the system's temporary folder, on every platform.
#include <filesystem>
#include <random>
#include <string>

inline std::filesystem::path MakeTempFolder(const std::string& prefix) {
  std::random_device random;
  std::filesystem::path folder;
  do folder = std::filesystem::temp_directory_path() / (prefix + std::to_string(random()));
  while (!std::filesystem::create_directory(folder));
  return folder;
}
