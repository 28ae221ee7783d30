#pragma once
// A file's version and tail by a name relative to an open folder (or AT_FDCWD), shared by the
// path-based calls and FolderReader.
#include <cstddef>
#include <optional>
#include <string>

#include "platform/core/system_files.h"

std::optional<FileVersion> FileVersionAt(int folder, const char* name);
std::optional<std::string> FileTailAt(int folder, const char* name, std::size_t length);
