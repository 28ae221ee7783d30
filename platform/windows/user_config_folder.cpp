#include "platform/core/user_config_folder.h"

#include <cstdlib>

std::filesystem::path UserConfigFolder() {
  const wchar_t* appData = _wgetenv(L"APPDATA");  // the roaming profile folder of this user
  if (appData == nullptr || *appData == 0) return {};
  return std::filesystem::path(appData) / L"lorn";
}
