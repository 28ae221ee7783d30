/*
 * Picks lorn's configuration folder below XDG_CONFIG_HOME, else below HOME's .config; an unset or
 * relative variable is skipped, and with neither the path is empty.
 */
#include "platform/core/user_config_folder.h"

#include <cstdlib>

std::filesystem::path UserConfigFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && std::filesystem::path(xdg).is_absolute()) return std::filesystem::path(xdg) / "lorn";
  const char* home = std::getenv("HOME");
  if (home != nullptr && std::filesystem::path(home).is_absolute()) return std::filesystem::path(home) / ".config/lorn";
  return {};
}
