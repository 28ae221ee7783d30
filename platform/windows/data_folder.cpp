#include "platform/data_folder.h"

// On Windows the program keeps its files beside its executable, as it always has: the operator
// unpacks it into a folder of their own.
std::filesystem::path DataFolder(const std::filesystem::path& programFolder) { return programFolder; }
