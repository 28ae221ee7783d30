/*
 * Picks a report name that no report or .json record uses yet, and writes a whole report through a
 * temporary file beside it, which is renamed onto the final path only after being written, synced
 * and closed.
 */
#include "recording/cycle/report_place.h"

#include <filesystem>
#include <system_error>

#include "recording/cycle/report_format.h"
#include "platform/core/system_files.h"

namespace {
// A link counts as taken even if its target is missing; a failed query reads as free.
bool Taken(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(Utf8Path(path), error));
}
}  // namespace

std::string FreeReportFileName(const std::string& folder, const std::string& stamp) {
  std::string name = stamp;
  // With "s.xls" and "s (2).json" present, the loop tries "s", then "s (2)", and returns "s
  // (3).xls".
  for (int n = 2; Taken(folder + name + std::string(ReportExtension)) || Taken(folder + name + ".json"); ++n)
    name = stamp + " (" + std::to_string(n) + ")";
  return name + std::string(ReportExtension);
}

bool MakeFolders(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(Utf8Path(folder), error);
  // An existing folder counts as success, since only what stands there afterwards is checked.
  return std::filesystem::is_directory(Utf8Path(folder), error);
}

std::optional<std::string> WriteWholeReport(const std::string& folder, const std::string& stamp,
                                            std::string_view bytes) {
  if (!MakeFolders(folder)) return std::nullopt;
  const std::string path = folder + FreeReportFileName(folder, stamp);
  std::string temp;
  OutputFile file = OutputFile::CreateBeside(path, temp);
  if (!file.IsOpen()) return std::nullopt;
  const bool written = file.Write(bytes) && file.Sync();
  // The file is closed even after a failed write, and the temporary file is removed on any
  // failure.
  if (!file.Close() || !written || !RenameReplacing(temp, path)) {
    RemoveFile(temp);
    return std::nullopt;
  }
  SyncFolder(folder);
  return path;
}
