#include "platform/linux/uucp_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/core/file_bytes.h"

namespace {

constexpr std::string_view kDevPrefix = "/dev/";
constexpr std::size_t kBinaryPidBytes = sizeof(std::int32_t);

bool ProcessExists(pid_t pid) {
  // EPERM: it exists but belongs to another user.
  return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM);
}

// The first line's number, blanks around it allowed ("%10d\n" and the "pid\napp\nhost" of others).
std::optional<pid_t> AsciiPid(std::string_view text) {
  text = text.substr(0, text.find('\n'));
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  text.remove_prefix(first);
  text = text.substr(0, text.find_last_not_of(" \t\r") + 1);
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pid);
  if (error != std::errc() || end != text.data() + text.size() || pid <= 0) return std::nullopt;
  return pid;
}

// Removes a lock that was judged stale. It is moved aside under a name of this process first and
// judged again there: another program may have replaced the stale lock by its own live one in
// between, and such a lock goes back under its name instead of being deleted.
bool RemoveStaleLock(const std::string& lockPath, const std::string& aside) {
  if (rename(lockPath.c_str(), aside.c_str()) != 0) return false;  // e.g. another user's, in a sticky folder
  const bool live = LockIsHeld(aside);
  // A live lock goes back; if another lock took the name meanwhile, that one stands. Should the
  // link fail otherwise, the lock is renamed back rather than deleted.
  if (live && link(aside.c_str(), lockPath.c_str()) != 0 && errno != EEXIST) {
    rename(aside.c_str(), lockPath.c_str());
    return false;
  }
  unlink(aside.c_str());
  return !live;
}

}  // namespace

std::string UucpLockPath(const std::string& lockDir, const std::string& device) {
  std::string name = device.starts_with(kDevPrefix) ? device.substr(kDevPrefix.size())
                                                    : device.substr(device.rfind('/') + 1);
  for (char& c : name)
    if (c == '/') c = '_';
  return lockDir + "/LCK.." + name;
}

std::optional<pid_t> ReadLockOwner(const std::string& lockPath) {
  std::string bytes;
  if (ReadFileBytes(lockPath, bytes) != ReadStatus::Ok) return std::nullopt;
  if (const auto pid = AsciiPid(bytes)) return pid;
  if (bytes.size() != kBinaryPidBytes) return std::nullopt;
  std::int32_t pid = 0;
  std::memcpy(&pid, bytes.data(), sizeof pid);
  if (pid <= 0) return std::nullopt;
  return static_cast<pid_t>(pid);
}

bool LockIsHeld(const std::string& lockPath) {
  struct stat st {};
  if (lstat(lockPath.c_str(), &st) != 0) return errno != ENOENT;
  const auto owner = ReadLockOwner(lockPath);
  return !owner || ProcessExists(*owner);
}

bool DeviceIsLocked(const std::string& lockDir, const std::string& device) {
  return !lockDir.empty() && LockIsHeld(UucpLockPath(lockDir, device));
}

bool UucpLock::Acquire(const std::string& lockDir, const std::string& device) {
  Release();
  if (lockDir.empty()) return true;
  const std::string lockPath = UucpLockPath(lockDir, device);

  // The lock is written completely under a temporary name and then linked to its own, which
  // fails when a lock exists: no program ever sees a half-written lock of ours.
  static std::atomic<unsigned> counter{0};
  char text[16];
  const int length = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(getpid()));
  const std::string temp = lockDir + "/LTMP." + std::to_string(getpid()) + "." + std::to_string(counter++);
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return !LockIsHeld(lockPath);  // no lock file of ours possible; honour others'
  const bool written = write(fd, text, length) == length;
  fchmod(fd, 0644);  // readable by every program that checks it, whatever the umask
  close(fd);

  bool taken = false;
  int linkError = 0;
  for (int attempt = 0; written && attempt < 2; ++attempt) {
    if (link(temp.c_str(), lockPath.c_str()) == 0) {
      taken = true;
      break;
    }
    linkError = errno;
    if (linkError != EEXIST || LockIsHeld(lockPath)) break;
    if (!RemoveStaleLock(lockPath, temp + ".stale")) break;
  }
  unlink(temp.c_str());
  if (taken) {
    path_ = lockPath;
    return true;
  }
  // A folder that refuses links (EPERM on some file systems) is a folder without lock files.
  if (!written || linkError != EEXIST) return !LockIsHeld(lockPath);
  return false;
}

void UucpLock::Release() {
  if (path_.empty()) return;
  if (ReadLockOwner(path_) == getpid()) unlink(path_.c_str());
  path_.clear();
}
