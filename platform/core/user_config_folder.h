#pragma once
// The user's own settings folder for this program, for what must not lie in the shared data
// folder (the factory broker's password): $XDG_CONFIG_HOME/lorn or ~/.config/lorn on Linux,
// %APPDATA%\lorn (the user's profile) on Windows. Not created here; empty when the system names none.
#include <filesystem>

std::filesystem::path UserConfigFolder();
