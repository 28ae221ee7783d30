// The choice between the program's folder and the user's data folder, the same on every system;
// what "writable" and "the user's data folder" mean is each system's own (platform/<system>/).
#include "platform/core/data_folder.h"

#include <system_error>

namespace fs = std::filesystem;

fs::path DataFolder(const fs::path& programFolder) {
  if (ProgramFolderWritable(programFolder)) return programFolder;
  const fs::path folder = UserDataFolder();
  if (folder.empty()) return programFolder;
  std::error_code ignored;  // a folder that cannot be made fails later like any unwritable one
  fs::create_directories(folder, ignored);
  return folder;
}
