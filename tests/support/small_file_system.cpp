/*
 * Gives a test a file system that can be filled. MountSmallFileSystem returns an error text, or an
 * empty string on success. FillFileSystem writes a file until no byte more fits, and
 * UnmountSmallFileSystem detaches the mount.
 */
#include "tests/support/small_file_system.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

std::string MountSmallFileSystem(const std::filesystem::path& at) {
  std::filesystem::create_directories(at);
  if (::unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
  // Making / recursively private keeps the tmpfs mount from propagating out of the new namespace.
  if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return std::string("private /: ") + std::strerror(errno);
  if (::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=64k") != 0) return std::string("tmpfs: ") + std::strerror(errno);
  return {};
}

void FillFileSystem(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0) << std::strerror(errno);
  const std::string block(1024, 'x');
  while (::write(fd, block.data(), block.size()) > 0) {}
  // After 1 KiB blocks stop fitting, single bytes use up the last partial block.
  while (::write(fd, "x", 1) > 0) {}
  ::close(fd);
}

void UnmountSmallFileSystem(const std::filesystem::path& at) { ::umount2(at.c_str(), MNT_DETACH); }
