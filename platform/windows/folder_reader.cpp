// FolderReader on Win32: one FindFirstFileExW pass, and the files by their full wide paths
// (Windows has no calls relative to an open folder).
#include "platform/core/folder_reader.h"

#include <windows.h>

#include "platform/core/file_bytes.h"
#include "platform/windows/wide_text.h"

// handle_ set to 0 marks the folder usable only when the path exists and is a folder. No system
// handle is held, so each later call builds full paths from folder_.
FolderReader::FolderReader(const std::filesystem::path& folder) : folder_(folder) {
  const DWORD attributes = GetFileAttributesW(folder_.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) handle_ = 0;
}

FolderReader::~FolderReader() = default;

bool FolderReader::IsOpen() const { return handle_ >= 0; }

std::vector<FolderEntry> FolderReader::Entries() const {
  std::vector<FolderEntry> entries;
  if (handle_ < 0) return entries;
  WIN32_FIND_DATAW found{};
  // The pattern * lists every entry. The basic info level skips short names, and the large-fetch
  // flag reads entries in bigger batches.
  const HANDLE search = FindFirstFileExW((folder_ / L"*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                         nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    const std::wstring_view name = found.cFileName;
    // The folder's own . and .. entries are skipped. Because continue jumps to the FindNextFileW
    // test, the loop still advances.
    if (name == L"." || name == L"..") continue;
    // Regular means neither a folder nor a device. An entry with any other attributes, a reparse
    // point included, counts as regular.
    const bool regular = !(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
    entries.push_back({Narrow(name), regular});
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return entries;
}

std::optional<FileVersion> FolderReader::Version(const std::string& name) const {
  if (handle_ < 0) return std::nullopt;
  return ReadFileVersion(folder_ / Widen(name));
}

std::optional<std::string> FolderReader::Tail(const std::string& name, std::size_t length) const {
  if (handle_ < 0) return std::nullopt;
  return ReadFileTail(folder_ / Widen(name), length);
}

std::optional<std::string> FolderReader::Read(const std::string& name, std::size_t maxBytes) const {
  if (handle_ < 0) return std::nullopt;
  const std::filesystem::path file = folder_ / Widen(name);
  std::error_code error;
  // The size is checked before reading, so an oversized file is never loaded, and a failed size
  // query also gives nullopt. The size is checked again after reading because the file can grow in
  // between.
  if (std::filesystem::file_size(file, error) > maxBytes || error) return std::nullopt;
  std::string bytes;
  if (ReadFileBytes(file, bytes) != ReadStatus::Ok || bytes.size() > maxBytes) return std::nullopt;
  return bytes;
}
