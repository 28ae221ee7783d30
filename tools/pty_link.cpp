/*
 * Serves a simulated serial port: a pseudo-terminal whose slave side is reached through a symbolic
 * link ports/COM<n> in an application folder, guarded by a lock file beside it. Open runs its
 * steps in order: open the non-blocking master, grant and unlock it, take the lock, make the slave
 * raw, then create the link; a failure closes whatever was taken, returns null and leaves the
 * reason in error. Opened polls the master for a hangup, Send writes only while the port is open,
 * and the destructor removes the link only if it still points at this slave.
 */
#include "tools/pty_link.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// strerror reads errno, so Why must run straight after the failing call.
std::string Why(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Sets the slave side raw. The settings stay with the terminal after this descriptor is closed.
bool MakeRaw(const std::string& slavePath, std::string& error) {
  // O_NOCTTY keeps the slave from becoming this process's controlling terminal.
  const int slave = ::open(slavePath.c_str(), O_RDWR | O_NOCTTY);
  if (slave < 0) {
    error = Why("open slave");
    return false;
  }
  termios tio{};
  bool ok = ::tcgetattr(slave, &tio) == 0;
  if (ok) {
    ::cfmakeraw(&tio);
    ok = ::tcsetattr(slave, TCSANOW, &tio) == 0;
  }
  if (!ok) error = Why("set raw mode");
  ::close(slave);
  return ok;
}

// Takes <link>.lock, held until the descriptor closes (also when the process is killed).
int LockPort(const std::string& linkPath, std::string& error) {
  std::error_code ec;
  // Creates the ports folder if needed; an error here is ignored because the open below then fails
  // with its own message.
  std::filesystem::create_directories(std::filesystem::path(linkPath).parent_path(), ec);
  const std::string lockPath = linkPath + ".lock";
  // O_NOFOLLOW refuses a symbolic link placed at the lock path.
  const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (lock < 0) {
    error = Why(("open " + lockPath).c_str());
    return -1;
  }
  // A non-blocking exclusive lock makes a second simulator fail at once instead of waiting.
  if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
    error = errno == EWOULDBLOCK ? linkPath + " is served by another simulator: stop it or choose another --port"
                                 : Why(("lock " + lockPath).c_str());
    ::close(lock);
    return -1;
  }
  return lock;
}

bool Link(const std::string& target, const std::string& linkPath, std::string& error) {
  std::error_code ec;
  // Only a symbolic link is removed; a regular file of that name stays, and symlink then fails.
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(linkPath, ec))) ::unlink(linkPath.c_str());
  if (::symlink(target.c_str(), linkPath.c_str()) != 0) {
    error = Why(("link " + linkPath).c_str());
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<PtyLink> PtyLink::Open(const std::string& appDir, int port, std::string& error) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (master < 0) {
    error = Why("posix_openpt");
    return nullptr;
  }
  // ptsname is only asked once granting and unlocking both succeed.
  const char* name = (::grantpt(master) == 0 && ::unlockpt(master) == 0) ? ::ptsname(master) : nullptr;
  const std::string linkPath = appDir + "/ports/COM" + std::to_string(port);
  if (name == nullptr) error = Why("unlock pseudo-terminal");
  // Without a slave name no lock is taken, so the error set above is kept.
  const int lock = name == nullptr ? -1 : LockPort(linkPath, error);
  // Short-circuit order: the slave is set raw only under the lock, and the link is made only for a
  // raw slave.
  if (lock < 0 || !MakeRaw(name, error) || !Link(name, linkPath, error)) {
    if (lock >= 0) ::close(lock);
    ::close(master);
    return nullptr;
  }
  // The constructor is private, so make_unique cannot reach it.
  return std::unique_ptr<PtyLink>(new PtyLink(master, lock, name, linkPath));
}

PtyLink::PtyLink(int master, int lock, std::string slavePath, std::string linkPath)
    : master_(master), lock_(lock), slavePath_(std::move(slavePath)), linkPath_(std::move(linkPath)) {}

PtyLink::~PtyLink() {
  std::error_code ec;
  // A link that another simulator has since replaced points elsewhere and is left alone.
  if (std::filesystem::read_symlink(linkPath_, ec) == slavePath_) ::unlink(linkPath_.c_str());
  ::close(master_);
  ::close(lock_);  // the lock file stays for the next simulator on this port
}

bool PtyLink::Opened() const {
  // POLLHUP on the master: no program has the slave open.
  pollfd p{master_, 0, 0};
  // No events are requested, yet POLLHUP is always reported; a failing poll counts as not opened.
  return ::poll(&p, 1, 0) >= 0 && (p.revents & POLLHUP) == 0;
}

void PtyLink::Send(const Bytes& bytes) {
  // Nothing is written without a reader, so no bytes queue up for a later opener.
  if (!Opened()) return;
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::write(master_, bytes.data() + sent, bytes.size() - sent);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;  // input queue full (EAGAIN) or the port closed: the rest is lost, as on a real line
    }
  }
}
