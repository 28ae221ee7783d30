#pragma once
// Replacing a whole file so that its name always holds a complete file, the old one or the new
// one: a full disk, a failing medium or a crash never leaves a shorter, broken file in its place.
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/system_files.h"

// Writes bytes as the file at path (UTF-8; through a symbolic link, the file it leads to is
// replaced). The bytes go to a new file beside the target, which is flushed to the disk, closed and
// measured before it takes the target's name; any failure removes it and leaves the target as it
// was. A target that exists and is not a regular file (a device such as /dev/full, a pipe) is
// written in place, each write checked. Returns why it failed (Russian text), nullopt when written.
std::optional<std::string> ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// The reason of a file error as a user reads it, in Russian.
std::string FileErrorText(FileError error);
