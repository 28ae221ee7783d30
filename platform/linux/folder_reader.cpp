// FolderReader and the calls relative to a folder on POSIX: readdir, fstatat and openat.
#include "platform/core/folder_reader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/linux/files_at.h"

// flags 0 follows links. The version holds the size, the modification and status-change times in
// nanoseconds, and the inode number.
std::optional<FileVersion> FileVersionAt(int folder, const char* name) {
  struct stat status {};
  if (::fstatat(folder, name, &status, 0) != 0) return std::nullopt;
  // For example, 2 s and 500 ns gives 2000000500.
  const auto ns = [](const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
  return FileVersion{static_cast<std::uint64_t>(status.st_size), ns(status.st_mtim), ns(status.st_ctim),
                     static_cast<std::uint64_t>(status.st_ino)};
}

std::optional<std::string> FileTailAt(int folder, const char* name, std::size_t length) {
  // Non-blocking: a FIFO put under a report's name must not hang the reader.
  const int fd = ::openat(folder, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  // Seeks to length bytes before the end. On a shorter file that offset would be negative, so the
  // seek fails and the read starts at the beginning.
  if (::lseek(fd, -static_cast<off_t>(length), SEEK_END) < 0) ::lseek(fd, 0, SEEK_SET);  // a shorter file
  std::string tail(length, '\0');
  ssize_t n;
  do {
    // This is a single read, retried only on EINTR, so the result can hold fewer than length
    // bytes.
    n = ::read(fd, tail.data(), length);
  } while (n < 0 && errno == EINTR);
  ::close(fd);
  if (n < 0) return std::nullopt;
  // For example, length 100 on a 40-byte file: the seek fails, the read returns 40, and the string
  // shrinks to 40.
  tail.resize(static_cast<std::size_t>(n));
  return tail;
}

namespace {

// Reads a whole regular file of at most maxBytes. A non-regular file, a larger file or a read
// error gives nullopt.
std::optional<std::string> FileBytesAt(int folder, const char* name, std::size_t maxBytes) {
  const int fd = ::openat(folder, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // a FIFO must not hang it
  if (fd < 0) return std::nullopt;
  struct stat status {};
  std::optional<std::string> bytes;
  // fstat on the descriptor checks the file that was actually opened, not whatever the name points
  // to later.
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && static_cast<std::uint64_t>(status.st_size) <= maxBytes) {
    // The file as long as it was when opened: no read is spent on finding its end.
    std::string buffer(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t length = 0;
    bool failed = false;
    while (length < buffer.size()) {
      const ssize_t n = ::read(fd, buffer.data() + length, buffer.size() - length);
      if (n < 0 && errno == EINTR) continue;
      // A read of 0 means the file shrank after fstat. The bytes read so far are kept and the
      // buffer trimmed to them.
      if (n <= 0) {
        failed = n < 0;
        break;
      }
      length += static_cast<std::size_t>(n);
    }
    if (!failed) {
      buffer.resize(length);
      bytes = std::move(buffer);
    }
  }
  ::close(fd);
  return bytes;
}

}  // namespace

// The folder stays open for the reader's life and every name is looked up relative to it. A failed
// open leaves handle_ negative, and then each lookup returns nothing.
FolderReader::FolderReader(const std::filesystem::path& folder)
    : folder_(folder), handle_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

FolderReader::~FolderReader() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

bool FolderReader::IsOpen() const { return handle_ >= 0; }

std::vector<FolderEntry> FolderReader::Entries() const {
  std::vector<FolderEntry> entries;
  if (handle_ < 0) return entries;
  // readdir reads through a descriptor of its own, so this reader's stays free for openat.
  const int own = ::openat(static_cast<int>(handle_), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (own < 0) return entries;
  DIR* dir = ::fdopendir(own);
  // fdopendir did not take the descriptor, so it must be closed here.
  if (!dir) {
    ::close(own);
    return entries;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    bool regular = entry->d_type == DT_REG;
    // d_type is DT_UNKNOWN on file systems that do not fill it. fstatat with flags 0 follows
    // links, so a link to a regular file counts as regular and a dangling link does not.
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {  // follow the link, or ask
      struct stat status {};
      regular = ::fstatat(static_cast<int>(handle_), entry->d_name, &status, 0) == 0 && S_ISREG(status.st_mode);
    }
    // Entries come in readdir order, unsorted, with "." and ".." left out.
    entries.push_back({std::string(name), regular});
  }
  ::closedir(dir);
  return entries;
}

std::optional<FileVersion> FolderReader::Version(const std::string& name) const {
  if (handle_ < 0) return std::nullopt;
  return FileVersionAt(static_cast<int>(handle_), name.c_str());
}

std::optional<std::string> FolderReader::Tail(const std::string& name, std::size_t length) const {
  if (handle_ < 0) return std::nullopt;
  return FileTailAt(static_cast<int>(handle_), name.c_str(), length);
}

std::optional<std::string> FolderReader::Read(const std::string& name, std::size_t maxBytes) const {
  if (handle_ < 0) return std::nullopt;
  return FileBytesAt(static_cast<int>(handle_), name.c_str(), maxBytes);
}
