#pragma once
// Reading a whole file without letting a failing read (a bad sector, a pulled stick, a dropped
// share) or a file too large for memory end the program: such a read is a result, not an
// exception.
#include <filesystem>
#include <string>

enum class ReadStatus { Ok, Missing, Failed };

// Reads the regular file at path (a symbolic link is followed) into bytes. Missing: there is
// nothing under that name. Failed: it is not a regular file, cannot be opened, a read failed, or
// memory ran out; bytes then holds no usable content.
ReadStatus ReadFileBytes(const std::filesystem::path& path, std::string& bytes);
