// The termios serial port and its locks against real pseudo-terminals, with UUCP lock files of
// other processes (live, dead, old, in every format) and flock()s held by another process.
#include "platform/linux/termios_serial_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/linux/serial_device.h"
#include "platform/linux/uucp_lock.h"
#include "tests/support/pseudo_terminal.h"

namespace fs = std::filesystem;

namespace {

class TempDir {
 public:
  // mkdtemp fills in the XXXXXX template in place; the resulting name is copied into path_ before
  // the buffer goes out of scope.
  TempDir() {
    char name[] = "/tmp/serial_locks_XXXXXX";
    path_ = mkdtemp(name);
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string Path() const { return path_.string(); }

 private:
  fs::path path_;
};

// A process of its own that lives until the test ends it, holding a flock on a device if asked.
class OtherProcess {
 public:
  // The child reports over `ready` whether it got its flock, then blocks on `hold` until the
  // parent closes its end, so the lock and the process last until End.
  explicit OtherProcess(const std::string& flockDevice = {}) {
    int ready[2], hold[2];
    if (pipe(ready) != 0 || pipe(hold) != 0) {
      ADD_FAILURE() << "no pipe";
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(hold[1]);
      char ok = 1;
      if (!flockDevice.empty()) {
        const int fd = open(flockDevice.c_str(), O_RDWR | O_NOCTTY);
        // With LOCK_NB the child reports failure at once instead of waiting on a device already
        // locked.
        ok = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
      }
      (void)!write(ready[1], &ok, 1);
      char end;
      (void)!read(hold[0], &end, 1);  // returns when the test closes its end
      _exit(0);
    }
    close(ready[1]);
    close(hold[0]);
    hold_ = hold[1];
    char ok = 0;
    // Blocks until the child has reported, so its flock is in place before the test goes on.
    EXPECT_EQ(read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, 1) << "the other process could not lock " << flockDevice;
    close(ready[0]);
  }
  ~OtherProcess() { End(); }
  void End() {
    // hold_ is -1 before setup and after the first End, so End and the destructor may both run;
    // waitpid reaps the child so its pid no longer names a live process.
    if (hold_ < 0) return;
    close(hold_);
    hold_ = -1;
    waitpid(pid_, nullptr, 0);
  }
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int hold_ = -1;
};

// The id of a process that has ended.
pid_t DeadPid() {
  // The child exits at once and is reaped, so its pid names no running process unless the system
  // reuses it.
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

std::string AsciiLock(pid_t pid) {
  char text[16];
  // A ten-character, right-aligned pid and a newline: pid 1234 gives six spaces, "1234" and "\n",
  // 11 bytes.
  std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(pid));
  return text;
}

std::string BinaryLock(pid_t pid) {
  // The pid as four raw bytes in the machine's byte order.
  const std::int32_t value = pid;
  return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

class TermiosPort : public ::testing::Test {
 protected:
  void WriteLock(const std::string& bytes) const { std::ofstream(LockPath(), std::ios::binary) << bytes; }
  // The lock file's name comes from the device path and sits in the test's own lock folder.
  std::string LockPath() const { return UucpLockPath(locks.Path(), pty.SlavePath()); }
  std::string ReadLock() const {
    std::ifstream in(LockPath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  bool LooksFree() const { return SerialDeviceLooksFree(pty.SlavePath(), places); }
  // The terminal's exclusive-open flag, seen through a descriptor of its own.
  bool Exclusive() const {
    const int fd = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);  // root ignores the flag
    // EBUSY means the exclusive flag is set and refused this open.
    if (fd < 0) return errno == EBUSY;
    int exclusive = 0;
    EXPECT_EQ(ioctl(fd, TIOCGEXCL, &exclusive), 0);
    close(fd);
    return exclusive != 0;
  }
  // Reads from the port until count bytes have come or 5 s have passed.
  std::vector<std::uint8_t> ReadBytes(SerialPort& port, std::size_t count) {
    std::vector<std::uint8_t> got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
      // The chunk is sized by what WaitForInput reports; a zero count gives an empty chunk and
      // nothing is read.
      std::vector<std::uint8_t> chunk(port.WaitForInput(10));
      const long n = port.Read(chunk.data(), chunk.size());
      if (n > 0) got.insert(got.end(), chunk.begin(), chunk.begin() + n);
    }
    return got;
  }

  PseudoTerminal pty;
  TempDir locks, sysfs;
  // Members are initialised in declaration order, so places must come after locks and sysfs, whose
  // paths it takes.
  SerialPlaces places{locks.Path(), sysfs.Path(), "/proc/locks"};
};

TEST_F(TermiosPort, ALockOfALiveProcessIsKeptAndThePortLeftAlone) {
  OtherProcess other;
  struct Case {
    const char* what;
    std::string lock;
    bool old = false;
  } cases[] = {
      {"minicom's ASCII pid", AsciiLock(other.Pid())},
      {"older than 30 s", AsciiLock(other.Pid()), true},
      {"binary pid", BinaryLock(other.Pid())},
      {"pid, application and host lines", std::to_string(other.Pid()) + "\nminicom\nhost\n"},
      {"content that names no process", "in use\n"},
      {"empty, as while another program writes it", ""},
  };
  for (const Case& c : cases) {
    WriteLock(c.lock);
    if (c.old) {
      // Sets both times a minute back, so that age alone does not make a live lock stale.
      const timespec minuteAgo[2] = {{time(nullptr) - 60, 0}, {time(nullptr) - 60, 0}};
      ASSERT_EQ(utimensat(AT_FDCWD, LockPath().c_str(), minuteAgo, 0), 0);
    }
    EXPECT_FALSE(LooksFree()) << c.what;
    TermiosSerialPort port(places);
    EXPECT_FALSE(port.Open(pty.SlavePath())) << c.what;
    EXPECT_EQ(port.Error(), SerialError::Busy) << c.what;
    port.Close();
    // The refused Open leaves the other lock byte for byte and sets no exclusive mode.
    EXPECT_EQ(ReadLock(), c.lock) << c.what;
    EXPECT_FALSE(Exclusive()) << c.what;
  }
}

TEST_F(TermiosPort, AStaleLockIsTakenOverAndOursRemovedAtClose) {
  const pid_t dead = DeadPid();
  for (const std::string& stale : {AsciiLock(dead), BinaryLock(dead)}) {
    WriteLock(stale);
    EXPECT_TRUE(LooksFree());
    TermiosSerialPort port(places);
    ASSERT_TRUE(port.Open(pty.SlavePath()));
    // The stale lock is replaced by ours in the ASCII form with our own pid, and others may read
    // it.
    EXPECT_EQ(ReadLock(), AsciiLock(getpid()));
    EXPECT_EQ(fs::status(LockPath()).permissions() & fs::perms::others_read, fs::perms::others_read);
    // Only the lock file is in the folder: the stale one is replaced, not kept under another name.
    EXPECT_EQ(std::distance(fs::directory_iterator(locks.Path()), {}), 1);  // nothing left aside
    port.Close();
    EXPECT_FALSE(fs::exists(LockPath()));
  }
}

TEST_F(TermiosPort, TwoOfOurPortsExcludeEachOtherByAnyName) {
  const std::string link = locks.Path() + "/COM9";
  // The link lives in the lock folder, yet the lock file is named after the device it points to.
  fs::create_symlink(pty.SlavePath(), link);
  TermiosSerialPort first(places), second(places);
  ASSERT_TRUE(first.Open(link));
  EXPECT_EQ(ReadLock(), AsciiLock(getpid()));  // named after the device, not the link
  // While the first port is open, the terminal is in exclusive mode.
  EXPECT_TRUE(Exclusive());
  EXPECT_FALSE(LooksFree());
  // The second port is refused even when opened by the device's own path in the same process.
  EXPECT_FALSE(second.Open(pty.SlavePath()));
  EXPECT_EQ(second.Error(), SerialError::Busy);
  EXPECT_TRUE(fs::exists(LockPath()));  // the refused second port leaves the first one's lock

  first.Close();
  EXPECT_FALSE(fs::exists(LockPath()));
  EXPECT_FALSE(Exclusive());
  EXPECT_TRUE(LooksFree());
  EXPECT_TRUE(second.Open(pty.SlavePath()));
  EXPECT_EQ(second.Error(), SerialError::None);
}

TEST_F(TermiosPort, ALockThatIsNoLongerOursIsLeftAtClose) {
  OtherProcess other;
  TermiosSerialPort port(places);
  ASSERT_TRUE(port.Open(pty.SlavePath()));
  // The lock now holds another live pid.
  WriteLock(AsciiLock(other.Pid()));  // another program took the name meanwhile
  port.Close();
  // Close removes the lock only while it still holds our pid.
  EXPECT_EQ(ReadLock(), AsciiLock(other.Pid()));
}

TEST_F(TermiosPort, APortFlockedByAnotherProcessIsNeitherListedNorOpened) {
  OtherProcess holder(pty.SlavePath());
  EXPECT_FALSE(LooksFree());
  TermiosSerialPort port(places);
  EXPECT_FALSE(port.Open(pty.SlavePath()));
  EXPECT_EQ(port.Error(), SerialError::Busy);
  // A flock refusal leaves no lock file behind.
  EXPECT_FALSE(fs::exists(LockPath()));

  holder.End();
  EXPECT_TRUE(LooksFree());
  EXPECT_TRUE(port.Open(pty.SlavePath()));
}

TEST_F(TermiosPort, ASerialPortWithoutHardwareIsNotListed) {
  // A fake sysfs entry under the terminal's name in the test's sysfs folder.
  const fs::path entry = fs::path(sysfs.Path()) / fs::path(pty.SlavePath()).filename();
  fs::create_directory(entry);
  // With type 0 the device is not listed; with type 4 it is.
  std::ofstream(entry / "type") << "0\n";
  EXPECT_FALSE(LooksFree());
  std::ofstream(entry / "type") << "4\n";
  EXPECT_TRUE(LooksFree());
}

TEST_F(TermiosPort, ProbingNeverOpensTheDevice) {
  // Opening raises DTR, which resets some boards; inotify sees every open of the device node.
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, pty.SlavePath().c_str(), IN_OPEN), 0);
  const auto opened = [&] {
    char events[256];
    // The read does not block: it returns more than 0 only if an open event is queued, and it also
    // drains the queue.
    return read(watch, events, sizeof events) > 0;
  };
  EXPECT_TRUE(LooksFree());
  EXPECT_FALSE(opened());
  TermiosSerialPort port(places);
  ASSERT_TRUE(port.Open(pty.SlavePath()));
  EXPECT_TRUE(opened());  // the watch does see an open
  EXPECT_FALSE(LooksFree());
  // Once the port is ours, LooksFree says no without opening the node.
  EXPECT_FALSE(opened());
  close(watch);
}

TEST_F(TermiosPort, WithoutALockFolderThePortStillOpens) {
  // Without a lock folder no UUCP lock is written, and the port still opens.
  places.lockDir = locks.Path() + "/missing";
  TermiosSerialPort port(places);
  EXPECT_TRUE(port.Open(pty.SlavePath()));
}

TEST_F(TermiosPort, ReadsWhatArrivesAndSetsTheLine) {
  TermiosSerialPort port(places);
  ASSERT_TRUE(port.Open(pty.SlavePath()));

  const int fd = open(pty.SlavePath().c_str(), O_RDONLY | O_NOCTTY);
  ASSERT_GE(fd, 0);
  termios line{};
  ASSERT_EQ(tcgetattr(fd, &line), 0);
  close(fd);
  // Expected line: 9600 baud, 8 data bits, two stop bits, no parity, no hardware or software flow
  // control, and raw input without echo.
  EXPECT_EQ(cfgetispeed(&line), B9600);
  EXPECT_EQ(line.c_cflag & CSIZE, tcflag_t(CS8));
  EXPECT_TRUE(line.c_cflag & CSTOPB);
  EXPECT_FALSE(line.c_cflag & PARENB);
  EXPECT_FALSE(line.c_cflag & CRTSCTS);
  EXPECT_FALSE(line.c_iflag & (IXON | IXOFF));
  EXPECT_FALSE(line.c_lflag & (ICANON | ECHO));

  // With nothing sent, the wait reports 0 bytes.
  EXPECT_EQ(port.WaitForInput(1), 0u);
  // Includes control bytes that a terminal in its default mode would translate or act on; all of
  // them must arrive unchanged.
  const std::vector<std::uint8_t> sent = {0xFF, 0x01, 0x00, 0x0D, 0x0A, 0x11, 0x13, 0x7F, 0x80, 0x03, 0x1A};
  pty.Write(sent);
  EXPECT_EQ(ReadBytes(port, sent.size()), sent);
  EXPECT_EQ(port.Error(), SerialError::None);
}

TEST_F(TermiosPort, AHungUpLineIsReported) {
  TermiosSerialPort port(places);
  ASSERT_TRUE(port.Open(pty.SlavePath()));
  pty.Write({1, 2, 3});
  EXPECT_EQ(ReadBytes(port, 3), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(port.Error(), SerialError::None);
  pty.HangUp();
  // After the hang-up the wait reports nothing, the error becomes HungUp and Read returns 0 or
  // less.
  EXPECT_EQ(port.WaitForInput(5), 0u);
  EXPECT_EQ(port.Error(), SerialError::HungUp);
  std::uint8_t byte = 0;
  EXPECT_LE(port.Read(&byte, 1), 0);
}

TEST_F(TermiosPort, WhatCannotBeOpenedSaysWhy) {
  const std::string file = locks.Path() + "/plain";
  std::ofstream(file) << "x";
  struct Case {
    std::string path;
    SerialError error;
  } cases[] = {{locks.Path() + "/ttyNone", SerialError::Missing}, {file, SerialError::Failed}};
  for (const Case& c : cases) {
    TermiosSerialPort port(places);
    EXPECT_FALSE(port.Open(c.path)) << c.path;
    EXPECT_EQ(port.Error(), c.error) << c.path;
    // Read on a port that never opened returns -1.
    EXPECT_EQ(port.Read(nullptr, 0), -1) << c.path;
    EXPECT_FALSE(SerialDeviceLooksFree(c.path, places)) << c.path;
  }
  // Only the plain file remains; neither failed Open wrote a lock.
  EXPECT_EQ(std::distance(fs::directory_iterator(locks.Path()), {}), 1);  // no lock left behind
}

}  // namespace
