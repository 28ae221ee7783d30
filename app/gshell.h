#pragma once
// Paths of the program and the single-instance check.
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/core/data_folder.h"
#include "gui/main_window/app_paths.h"

// Chooses the folder of the program's files for the folder of its executable.
using DataFolderRule = std::function<std::filesystem::path(const std::filesystem::path& programFolder)>;

// The program's folders from the executable's full path: the folder ends with '/', and a last
// folder component that is a single dot is dropped ("/opt/lorn/./lorn" gives "/opt/lorn/").
// The settings file and the reports go into the folder that dataFolderOf picks for it. Reports
// the report folder refuses go to "Report/" in userDataFolder, or to "Report-fallback/" there
// when that is the report folder itself.
AppPaths SetAppPaths(const QString& executablePath, const QString& settingsFileName,
                     const DataFolderRule& dataFolderOf = DataFolder,
                     const std::filesystem::path& userDataFolder = UserDataFolder());

// The platform's own texts (standard buttons, the edit field's menu, standard dialogs) in
// Russian, as on the system the program was made for. False when Qt's translation is missing.
bool InstallRussianTexts();

// True when another instance runs for this user; it has then been asked to come to the front.
// The first instance keeps its lock for its whole life through `instance`.
class SingleInstance;
bool OtherInstanceRunning(SingleInstance& instance);
