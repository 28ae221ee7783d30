#include "platform/data_folder.h"

#include <cstdlib>

// On Windows the program keeps its files beside its executable, as it always has: the operator
// unpacks it into a folder of their own.
std::filesystem::path DataFolder(const std::filesystem::path& programFolder) { return programFolder; }

std::filesystem::path UserDataFolder() {
  const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
  if (local == nullptr || !std::filesystem::path(local).is_absolute()) return {};
  return std::filesystem::path(local) / L"lorn";
}
