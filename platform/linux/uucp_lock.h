#pragma once
// UUCP lock files, the convention by which Linux serial programs (minicom, picocom, cu, ModemManager,
// Qt) tell each other that a device is in use: a file LCK..<device> in the system's lock folder that
// holds the owner's process id, as ASCII ("%10d\n", other lines may follow) or as a 4-byte binary
// number. A lock is stale only when its process no longer exists; a lock that cannot be read or
// understood is taken as held, because deleting another program's lock lets two programs steal
// each other's bytes.
#include <sys/types.h>

#include <optional>
#include <string>

// The lock file of a device (its real path, links resolved): LCK.. and the path below /dev with
// '/' as '_' (LCK..ttyUSB0, LCK..pts_3); for a device outside /dev, its file name.
std::string UucpLockPath(const std::string& lockDir, const std::string& device);

// The process id a lock file names; nullopt when it cannot be read or names none.
std::optional<pid_t> ReadLockOwner(const std::string& lockPath);

// Whether a live process (this one included) holds the lock at lockPath, or a lock stands there
// that cannot be understood. False when there is no lock or its process is gone.
bool LockIsHeld(const std::string& lockPath);

// Whether the device's lock in lockDir is held (LockIsHeld); false when there is no lock folder.
bool DeviceIsLocked(const std::string& lockDir, const std::string& device);

// This process's lock on one device, taken by Acquire and removed by Release or the destructor.
class UucpLock {
 public:
  UucpLock() = default;
  ~UucpLock() { Release(); }
  UucpLock(const UucpLock&) = delete;
  UucpLock& operator=(const UucpLock&) = delete;

  // Takes the lock of device in lockDir. A stale lock is removed first. False when another live
  // process (or another lock of this one) holds it. A lock folder that is missing or may not be
  // written is no reason to refuse: the device is then used without a lock file (true), but a
  // lock that stands there is still honoured.
  bool Acquire(const std::string& lockDir, const std::string& device);
  // Removes the lock file if it is still this process's own; leaves any other alone.
  void Release();

 private:
  std::string path_;  // the lock file this object created; empty when it holds none
};
