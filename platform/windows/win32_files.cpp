// The file operations of system_files.h on Win32 calls, with wide-character paths.
#include <windows.h>

#include <atomic>

#include "platform/core/system_files.h"
#include "platform/windows/wide_text.h"

namespace {
// handle_ keeps the HANDLE as a long long; this turns it back through intptr_t.
HANDLE AsHandle(long long handle) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle)); }
}  // namespace

// Writes in chunks of at most 2^30 bytes because WriteFile takes a DWORD count. Each chunk is
// counted into *written before the failure test, so a partial write still reports its bytes. A
// call that writes nothing counts as failure, so the loop cannot stall.
bool OutputFile::Write(std::string_view bytes, std::size_t* written) {
  if (written) *written = 0;
  while (!bytes.empty()) {
    DWORD chunkWritten = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    const bool ok = WriteFile(AsHandle(handle_), bytes.data(), chunk, &chunkWritten, nullptr);
    bytes.remove_prefix(chunkWritten);
    if (written) *written += chunkWritten;
    if (!ok || chunkWritten == 0) return false;
  }
  return true;
}

bool OutputFile::Sync() { return IsOpen() && FlushFileBuffers(AsHandle(handle_)); }

// handle_ is marked closed before CloseHandle, so a second Close returns false and never closes
// the handle again, even after a failed first close.
bool OutputFile::Close() {
  if (!IsOpen()) return false;
  const HANDLE handle = AsHandle(handle_);
  handle_ = kClosed;
  return CloseHandle(handle);
}

// Names are target plus .tmp, the process id, a dash and a counter shared by all calls, for
// example report.txt.tmp4120-0. CREATE_NEW fails on any existing entry, and only ERROR_FILE_EXISTS
// moves on to the next name, for at most 100 tries.
OutputFile OutputFile::CreateBeside(const std::string& target, std::string& tempPath) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = target + ".tmp" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++);
    // Sharing delete lets the open file take its final name by a rename.
    const HANDLE handle = CreateFileW(Widen(tempPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return OutputFile(reinterpret_cast<intptr_t>(handle));
    if (GetLastError() != ERROR_FILE_EXISTS) break;
  }
  // Any other error, or a hundred names taken, ends in a closed OutputFile.
  return OutputFile();
}

std::optional<std::uint64_t> OutputFile::Size() const {
  LARGE_INTEGER size{};
  if (!IsOpen() || !GetFileSizeEx(AsHandle(handle_), &size)) return std::nullopt;
  return static_cast<std::uint64_t>(size.QuadPart);
}

// Opens the file for writing without truncating it, sharing read and write but not delete. It
// fails when the file is missing.
OutputFile OutputFile::OpenExisting(const std::string& path) {
  const HANDLE handle = CreateFileW(Widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  return handle == INVALID_HANDLE_VALUE ? OutputFile() : OutputFile(reinterpret_cast<intptr_t>(handle));
}

// Reads the calling thread's last Win32 error, so it must come right after the failing call,
// before another call can change that error.
FileError LastFileError() {
  switch (GetLastError()) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return FileError::NoSpace;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return FileError::NoAccess;
    case ERROR_WRITE_PROTECT: return FileError::ReadOnly;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return FileError::NotFound;
    case ERROR_DIRECTORY: return FileError::IsFolder;
    default: return FileError::Other;
  }
}

namespace {
// The volume and file number of an existing file (links followed); false when it cannot be opened.
bool FileIdentity(const std::filesystem::path& file, BY_HANDLE_FILE_INFORMATION& info) {
  // FILE_READ_ATTRIBUTES is enough for the identity. Full sharing lets it open files that others
  // hold open, and backup semantics let it open folders too.
  const HANDLE handle = CreateFileW(file.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool ok = GetFileInformationByHandle(handle, &info);
  CloseHandle(handle);
  return ok;
}
}  // namespace

// Two paths name the same file when the volume serial and both halves of the file index match. A
// path that cannot be opened makes the result false.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  BY_HANDLE_FILE_INFORMATION first{}, second{};
  return FileIdentity(a, first) && FileIdentity(b, second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

namespace {
// 100 ns ticks since 1601 as ns since 1970.
std::int64_t UnixNs(const FILETIME& time) {
  // The constant is the offset between the two epochs in ticks. A FILETIME of exactly that count
  // gives 0 ns, and one more tick gives 100 ns.
  const auto ticks = (static_cast<std::int64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  return (ticks - 116444736000000000LL) * 100;
}
}  // namespace

std::optional<FileVersion> ReadFileVersion(const std::filesystem::path& file) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  if (!(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    // One call, no file opened: a folder of thousands of reports is looked over at once.
    return FileVersion{(static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
                       UnixNs(data.ftLastWriteTime), UnixNs(data.ftCreationTime), 0};
  }
  // A link: the attributes above are the link's own, so ask the file it leads to.
  BY_HANDLE_FILE_INFORMATION info{};
  if (!FileIdentity(file, info)) return std::nullopt;
  // Only this path fills the fourth field with the file index; the one-call path above leaves it
  // 0.
  return FileVersion{(static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
                     UnixNs(info.ftLastWriteTime), UnixNs(info.ftCreationTime),
                     (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// Replaces the target as a directory entry, so a file made by CreateBeside takes its final name in
// one step.
bool RenameReplacing(const std::string& from, const std::string& to) {
  // rename() refuses an existing target on Windows.
  return MoveFileExW(Widen(from).c_str(), Widen(to).c_str(), MOVEFILE_REPLACE_EXISTING);
}

bool RemoveFile(const std::string& path) { return DeleteFileW(Widen(path).c_str()); }

bool MakeFolder(const std::string& path) { return CreateDirectoryW(Widen(path).c_str(), nullptr); }

// Opens the file by name only to flush it. The result is true only when both the flush and the
// close succeed.
bool SyncFile(const std::string& path) {
  const HANDLE handle = CreateFileW(Widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool flushed = FlushFileBuffers(handle);
  return CloseHandle(handle) && flushed;
}

// Folders get no flush here, and every call reports success.
bool SyncFolder(const std::string&) { return true; }

// A path that does not exist, or whose attributes cannot be read, counts as writable. Only the
// read-only attribute makes it false.
bool MayWriteOrCreate(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
  return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

// Returns at most the last length bytes. On a shorter file the seek before its start fails and
// reading begins at offset 0, so length 100 on a 40-byte file gives all 40 bytes.
std::optional<std::string> ReadFileTail(const std::filesystem::path& file, std::size_t length) {
  const HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  LARGE_INTEGER back;
  back.QuadPart = -static_cast<LONGLONG>(length);
  if (!SetFilePointerEx(handle, back, nullptr, FILE_END)) {  // a shorter file
    LARGE_INTEGER start{};
    SetFilePointerEx(handle, start, nullptr, FILE_BEGIN);
  }
  std::string tail(length, '\0');
  DWORD read = 0;
  const bool ok = ReadFile(handle, tail.data(), static_cast<DWORD>(length), &read, nullptr);
  CloseHandle(handle);
  if (!ok) return std::nullopt;
  tail.resize(read);
  return tail;
}
