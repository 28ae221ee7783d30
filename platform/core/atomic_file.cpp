#include "platform/core/atomic_file.h"

#include <filesystem>
#include <system_error>

namespace {

std::string LastReason() { return FileErrorText(LastFileError()); }

// A device or a pipe cannot take a new file's name: its writes are checked instead.
std::optional<std::string> WriteInPlace(const std::string& path, std::string_view bytes) {
  OutputFile file = OutputFile::OpenExisting(path);
  if (!file.IsOpen() || !file.Write(bytes)) return LastReason();
  if (!file.Close()) return LastReason();
  return std::nullopt;
}

}  // namespace

std::string FileErrorText(FileError error) {
  switch (error) {
    case FileError::NoSpace: return "нет места на диске";
    case FileError::NoAccess: return "нет прав на запись";
    case FileError::ReadOnly: return "диск только для чтения";
    case FileError::NotFound: return "нет такой папки";
    case FileError::IsFolder: return "это папка, а не файл";
    case FileError::Other: break;
  }
  return "ошибка записи";
}

std::optional<std::string> ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  std::error_code error;
  std::string target = path;
  if (std::filesystem::is_symlink(Utf8Path(path), error)) {
    const auto resolved = std::filesystem::weakly_canonical(Utf8Path(path), error);
    if (!error) target = Utf8Text(resolved);
  }
  const std::filesystem::file_status status = std::filesystem::status(Utf8Path(target), error);
  if (std::filesystem::is_directory(status)) return FileErrorText(FileError::IsFolder);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) return WriteInPlace(target, bytes);
  // A file we may not write stays as it is, although its folder would let us replace it.
  if (!MayWriteOrCreate(target)) return FileErrorText(FileError::NoAccess);

  std::string temp;
  OutputFile file = OutputFile::CreateBeside(target, temp);
  if (!file.IsOpen()) return LastReason();
  std::optional<std::string> failure;
  if (!file.Write(bytes) || !file.Sync()) {
    failure = LastReason();
  } else if (file.Size() != bytes.size()) {
    failure = FileErrorText(FileError::Other);  // a file system that took less than it said
  }
  if (!file.Close() && !failure) failure = LastReason();
  if (!failure && !RenameReplacing(temp, target)) failure = LastReason();
  if (failure) RemoveFile(temp);
  return failure;
}
