#pragma once
// A full disk on demand: a small tmpfs mounted in a mount namespace of the test process's own
// (tests run as root; permissions do not stop root, a full file system does). Linux only.
#include <filesystem>
#include <string>

// Mounts a 64 KiB tmpfs at `at` (created when missing); the reason when this system cannot.
std::string MountSmallFileSystem(const std::filesystem::path& at);
// Takes every free byte of the file system that holds `file`, by writing `file`.
void FillFileSystem(const std::filesystem::path& file);
// Unmounts it again.
void UnmountSmallFileSystem(const std::filesystem::path& at);
