#include "platform/core/executable_path.h"

#include <filesystem>
#include <system_error>

std::string ExecutablePath() {
  std::error_code error;
  // On failure the error code is set and the empty path becomes an empty string.
  return std::filesystem::read_symlink("/proc/self/exe", error).string();
}
