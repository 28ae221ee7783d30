#pragma once
// Process windows kept as files a QC engineer can copy between PCs: `windows/<name>.ini` in the
// data folder, UTF-8 (Windows-1251 and UTF-16LE are read too), one `key=min..max` line per limited
// metric under the section [Пределы]; the file's name is the window's name. The built-in SAC305
// window is not a file: it cannot be changed or deleted, and a file of its name is ignored.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "quality/qc/process_window.h"

inline constexpr const char* WindowFolderName = "windows";
inline constexpr const char* WindowFileSuffix = ".ini";

// A name a file may carry on every system: not empty, at most 100 characters, no control
// character, none of \ / : * ? " < > |, not starting or ending with a space or a dot.
bool IsValidWindowName(const std::string& name);

struct StoredWindows {
  std::vector<ProcessWindow> windows;  // the built-in one first, then the files by name
  std::vector<std::string> errors;     // "<file>: <reason>" for each file that could not be read
};
StoredWindows ListWindows(const std::filesystem::path& windowFolder);

// The window of this name: the built-in one, or its file; nullopt with error set otherwise.
std::optional<ProcessWindow> LoadWindow(const std::filesystem::path& windowFolder, const std::string& name,
                                        std::string* error = nullptr);
// The window's file text, and the window read back from such a text.
std::string WindowFileText(const WindowLimits& limits);
LimitsParse ParseWindowFile(const std::string& utf8);

// Writes (atomically, creating the folder) or removes the window's file. False for the built-in
// name, an invalid name, or when the system refuses.
bool SaveWindow(const std::filesystem::path& windowFolder, const ProcessWindow& window);
bool DeleteWindow(const std::filesystem::path& windowFolder, const std::string& name);
