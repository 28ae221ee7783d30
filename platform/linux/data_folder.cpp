/*
 * Tells whether the program folder is writable and outside /usr and /opt, and builds the per-user
 * folder lorn under the XDG data home.
 */
#include "platform/core/data_folder.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace {
bool IsUnder(const fs::path& folder, const fs::path& tree) {
  const fs::path normal = folder.lexically_normal();
  // The comparison is by path components, so /usr matches /usr/lib but not /usrlocal.
  // lexically_normal first folds . and .. out of the folder.
  return std::mismatch(tree.begin(), tree.end(), normal.begin(), normal.end()).first == tree.end();
}
}  // namespace

bool ProgramFolderWritable(const fs::path& programFolder) {
  if (IsUnder(programFolder, "/usr") || IsUnder(programFolder, "/opt")) return false;
  // access() also answers "no" on a read-only file system, for root too.
  return ::access(programFolder.c_str(), W_OK) == 0;
}

fs::path UserDataHome(const char* xdgDataHome, const char* home) {
  // Relative values are ignored. When neither variable holds an absolute path, the result is empty
  // and UserDataFolder returns empty too.
  if (xdgDataHome != nullptr && fs::path(xdgDataHome).is_absolute()) return xdgDataHome;
  if (home != nullptr && fs::path(home).is_absolute()) return fs::path(home) / ".local/share";
  return {};
}

fs::path UserDataFolder() {
  const fs::path home = UserDataHome(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  return home.empty() ? fs::path() : home / "lorn";
}
