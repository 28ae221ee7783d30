#pragma once
// New files made under a unique temporary name beside their final one, so that they can take
// that name with one rename: the name then refers to a complete new file, and whatever stood
// under it before (a file, a symbolic or hard link) is replaced as an entry, never written through.
#include <string>

// Creates a new, empty file beside target (same folder) and opens it for writing. Returns the
// descriptor and sets tempPath, or returns -1 when the folder refuses the file.
int CreateTempFileBeside(const std::string& target, std::string& tempPath);
