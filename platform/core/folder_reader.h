#pragma once
// A folder open for looking at the files in it by name: its entries in one pass, and each file's
// version, tail and bytes asked relative to the open folder, so that a folder of thousands of reports
// costs no path built or walked again per file.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/system_files.h"

struct FolderEntry {
  std::string name;   // UTF-8
  bool regularFile;   // a regular file, or a link leading to one
};

class FolderReader {
 public:
  explicit FolderReader(const std::filesystem::path& folder);
  ~FolderReader();
  FolderReader(const FolderReader&) = delete;
  FolderReader& operator=(const FolderReader&) = delete;

  // False when the folder could not be opened; it then has no entries and no files.
  bool IsOpen() const;
  // The entries other than "." and "..", in the system's order. A folder that stops being
  // readable midway gives those read so far.
  std::vector<FolderEntry> Entries() const;
  // As ReadFileVersion and ReadFileTail (system_files.h) for the file of that name in the folder.
  std::optional<FileVersion> Version(const std::string& name) const;
  std::optional<std::string> Tail(const std::string& name, std::size_t length) const;
  // The whole file of that name, as long as it was when opened, when it is a regular file of at
  // most maxBytes; nullopt when it is missing, another kind of file, larger, or cannot be read.
  std::optional<std::string> Read(const std::string& name, std::size_t maxBytes) const;
  // Version of each of many files at once, on several threads when there are thousands: the time
  // goes into the system's answers, which come in parallel (as git's preloaded index does it).
  std::vector<std::optional<FileVersion>> Versions(const std::vector<const std::string*>& names) const;

 private:
  std::filesystem::path folder_;
  long long handle_ = -1;  // -1: not open; else the folder's descriptor (POSIX) or 0 (Windows)
};
