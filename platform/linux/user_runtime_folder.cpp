#include "platform/core/user_runtime_folder.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A real folder (not a link) owned by this user that nobody else may enter.
bool IsPrivateFolder(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
         (st.st_mode & 077) == 0;
}

}  // namespace

std::optional<std::string> UserRuntimeFolder() {
  // Chosen by the user id alone, never by variables such as XDG_RUNTIME_DIR or TMPDIR, which
  // differ between a desktop session, a terminal and a service.
  const std::string uid = std::to_string(getuid());
  const std::string session = "/run/user/" + uid;
  if (IsPrivateFolder(session)) return session;
  // Without a login session's folder: one of our own in /tmp, made private; a folder of that name
  // that someone else owns or may enter is not used.
  const std::string own = "/tmp/lorn-" + uid;
  mkdir(own.c_str(), 0700);
  if (IsPrivateFolder(own)) return own;
  return std::nullopt;
}
