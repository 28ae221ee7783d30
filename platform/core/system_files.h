#pragma once
// The file operations whose calls differ between systems, on UTF-8 paths. Files are written with
// unbuffered system calls, so what Write returns has reached the system.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The path of a UTF-8 file name, as the system's calls want it (wide text on Windows), and back.
// path's own string() is the ANSI code page on Windows.
std::filesystem::path Utf8Path(std::string_view utf8);
std::string Utf8Text(const std::filesystem::path& path);

// A file open for writing; closed when destroyed. Move-only.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;

  bool IsOpen() const { return handle_ != kClosed; }
  // Writes all of bytes (looping over short writes). False when a write failed; written, when
  // given, receives how many of the bytes reached the file before it failed.
  bool Write(std::string_view bytes, std::size_t* written = nullptr);
  // Waits until the written bytes are on the disk.
  bool Sync();
  // Closes the file; false when the close reported an error or nothing was open.
  bool Close();
  // The size the system holds for the open file; nullopt when it will not say.
  std::optional<std::uint64_t> Size() const;

  // Creates a new, empty file beside target (same folder) under a unique temporary name, never
  // following a link that stands under that name. It takes target's permissions where the system
  // has them. Sets tempPath; the result is closed when the folder refuses the file.
  static OutputFile CreateBeside(const std::string& target, std::string& tempPath);
  // Opens an existing file that is not a regular one (a device, a pipe) for writing, without
  // truncating it; closed when it cannot be opened.
  static OutputFile OpenExisting(const std::string& path);

 private:
  static constexpr long long kClosed = -1;
  explicit OutputFile(long long handle) : handle_(handle) {}
  long long handle_ = kClosed;  // a descriptor or a HANDLE, by platform
};

// Why the last failed file call of this thread failed, as far as a user can act on it.
enum class FileError { Other, NoSpace, NoAccess, ReadOnly, NotFound, IsFolder };
FileError LastFileError();

// True when both paths name the same existing file (links followed): the same file number on
// the same device or volume, whatever the names say.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// At most the last `length` bytes of a file (all of a shorter one), read with one seek from its
// end and one read: a folder of thousands of reports is listed at once. nullopt when the file
// cannot be opened or read.
std::optional<std::string> ReadFileTail(const std::filesystem::path& file, std::size_t length);

// What tells one state of a file from another: writing, truncating, replacing or re-permitting
// the file changes at least one member. The change time cannot be set back by a program.
struct FileVersion {
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;  // since 1970-01-01 UTC
  std::int64_t changedNs = 0;   // the status change (POSIX) or the creation (Windows)
  std::uint64_t id = 0;         // the inode (POSIX); on Windows the file index of a link's target, else 0
  bool operator==(const FileVersion&) const = default;
};
// The version of the file a path names, following links; nullopt when nothing stands there or
// the system will not say.
std::optional<FileVersion> ReadFileVersion(const std::filesystem::path& file);

// Gives the file `from` the name `to`, replacing whatever entry stood under it (a file or a link,
// which is not followed). False when the system refuses, e.g. `to` is a folder.
bool RenameReplacing(const std::string& from, const std::string& to);
// Deletes a file; false when it could not.
bool RemoveFile(const std::string& path);
// Creates one folder level; false when it could not (an existing folder included).
bool MakeFolder(const std::string& path);
// Waits until a file that is already written and closed, or a folder's entries (a file created,
// renamed or deleted in it), are on the disk. Windows keeps a folder's entries in its journal
// itself: there the folder needs nothing and gives true.
bool SyncFile(const std::string& path);
bool SyncFolder(const std::string& path);
// False when a file stands at path and this user may not write it.
bool MayWriteOrCreate(const std::string& path);
