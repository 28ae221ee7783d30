#pragma once
// Where the program keeps Param.ini, Report/ and ports/: beside the executable when it may write
// there (a portable copy, the build tree), otherwise in the user's own data folder. The monitor
// and the simulator share the rule, so the simulator's port links land where the monitor looks.
#include <filesystem>

// The data folder of a program whose executable lives in programFolder: programFolder itself
// when it is writable, otherwise the program's folder in the user's data folder ("lorn" in the
// XDG data home on Linux, "ЛОРН" in the local application data on Windows), created when
// missing. A user without a data folder keeps programFolder.
std::filesystem::path DataFolder(const std::filesystem::path& programFolder);

// The program's folder in the user's own data folder ("lorn" in $XDG_DATA_HOME or ~/.local/share on
// Linux, "ЛОРН" in the local application data on Windows), whether or not the program keeps its files there; empty when the user has none.
std::filesystem::path UserDataFolder();

// Whether the program may keep its files in programFolder. Installed program folders (/usr and
// /opt, the Program Files folders on Windows: they belong to the package or the installer,
// whatever the permissions say, so not even an administrator writes there) and folders this user
// cannot write to are not writable.
bool ProgramFolderWritable(const std::filesystem::path& programFolder);

// Linux: the user's data folder from the values of XDG_DATA_HOME and HOME (null when unset): an
// absolute XDG_DATA_HOME, otherwise HOME/.local/share; empty when neither gives one.
std::filesystem::path UserDataHome(const char* xdgDataHome, const char* home);
