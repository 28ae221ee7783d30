#pragma once
// Where a new report goes: a name that no other report or record of its folder has, and a second
// folder for what the report folder refuses.
#include <optional>
#include <string>
#include <string_view>

// The file name a new report of the given stamp takes in folder (which ends with '/'):
// "<stamp>.xls", else "<stamp> (2).xls", "<stamp> (3).xls"...: the first under which neither a
// report nor a record stands, so that a report never replaces another (a clock set back, two
// cycles within one second).
std::string FreeReportFileName(const std::string& folder, const std::string& stamp);

// Creates folder and its missing parents; true when a folder stands there afterwards.
bool MakeFolders(const std::string& folder);

// Writes bytes as a new report file of the given stamp in folder (created when missing), under a
// free name, and puts it on the disk. The path of the file, or nullopt when it could not be
// written whole (nothing is left behind then).
std::optional<std::string> WriteWholeReport(const std::string& folder, const std::string& stamp,
                                            std::string_view bytes);
