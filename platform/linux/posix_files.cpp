// The file operations of system_files.h on POSIX calls.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "platform/linux/files_at.h"
#include "platform/core/system_files.h"

// Loops because write may take only part of the bytes. *written counts what reached the file even
// when a later write fails. A write of 0 bytes counts as failure, so the loop cannot spin.
bool OutputFile::Write(std::string_view bytes, std::size_t* written) {
  if (written) *written = 0;
  while (!bytes.empty()) {
    const ssize_t n = ::write(static_cast<int>(handle_), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
    if (written) *written += static_cast<std::size_t>(n);
  }
  return true;
}

// Fails on a closed file as well as on an fsync error.
bool OutputFile::Sync() { return IsOpen() && ::fsync(static_cast<int>(handle_)) == 0; }

bool OutputFile::Close() {
  if (!IsOpen()) return false;
  const int fd = static_cast<int>(handle_);
  // handle_ is marked closed before close(), so the object is closed even when close() reports an
  // error.
  handle_ = kClosed;
  return ::close(fd) == 0;
}

OutputFile OutputFile::CreateBeside(const std::string& target, std::string& tempPath) {
  // The pid plus a counter shared by all threads keep names distinct within and across processes.
  // For example, target a.txt gives a.txt.tmp1234-0, then a.txt.tmp1234-1.
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = target + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    // O_EXCL never follows a link that stands under the temporary name.
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // A name already taken is skipped. After 100 taken names, or on any other error, a closed
    // OutputFile is returned.
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return OutputFile();
    struct stat old {};
    // Copies the permission bits of an existing target. With no target, the mode is 0666 as
    // reduced by the umask.
    if (::stat(target.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
    return OutputFile(fd);
  }
  return OutputFile();
}

std::optional<std::uint64_t> OutputFile::Size() const {
  struct stat info {};
  if (!IsOpen() || ::fstat(static_cast<int>(handle_), &info) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_size);
}

OutputFile OutputFile::OpenExisting(const std::string& path) {
  // There is no O_CREAT or O_TRUNC, so the file must exist and keeps its contents. O_NOCTTY stops
  // a terminal from becoming the controlling terminal.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  return fd < 0 ? OutputFile() : OutputFile(fd);
}

// Reads errno, so it must be called right after the failed call, before anything else can change
// it.
FileError LastFileError() {
  switch (errno) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return FileError::NoSpace;
    case EACCES:
    case EPERM: return FileError::NoAccess;
    case EROFS: return FileError::ReadOnly;
    case ENOENT:
    case ENOTDIR: return FileError::NotFound;
    case EISDIR: return FileError::IsFolder;
    default: return FileError::Other;
  }
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  struct stat first {}, second {};
  // Two names, including links and hard links to one file, compare equal by device and inode.
  // Either stat failing gives false.
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// On POSIX, rename replaces an existing target in one step.
bool RenameReplacing(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

// Fails when the path already exists. The mode 0755 is reduced by the umask.
bool MakeFolder(const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0; }

namespace {
bool SyncPath(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  // Closes even after a failed fsync, and reports success only when both the fsync and the close
  // succeeded.
  return ::close(fd) == 0 && synced;
}
}  // namespace

bool SyncFile(const std::string& path) { return SyncPath(path, O_RDONLY); }

bool SyncFolder(const std::string& path) { return SyncPath(path, O_RDONLY | O_DIRECTORY); }

bool MayWriteOrCreate(const std::string& path) {
  // True when the path does not exist yet, or when it exists and is writable.
  return ::access(path.c_str(), F_OK) != 0 || ::access(path.c_str(), W_OK) == 0;
}

// AT_FDCWD resolves a relative path against the working directory, sharing FileVersionAt with
// FolderReader.
std::optional<FileVersion> ReadFileVersion(const std::filesystem::path& file) {
  return FileVersionAt(AT_FDCWD, file.c_str());
}

std::optional<std::string> ReadFileTail(const std::filesystem::path& file, std::size_t length) {
  return FileTailAt(AT_FDCWD, file.c_str(), length);
}
