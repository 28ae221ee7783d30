// The part of FolderReader common to all systems.
#include "platform/folder_reader.h"

#include <algorithm>
#include <system_error>
#include <thread>

namespace {
constexpr std::size_t FilesPerThread = 1000;  // fewer are asked faster than a thread starts
constexpr std::size_t MostThreads = 8;
}  // namespace

std::vector<std::optional<FileVersion>> FolderReader::Versions(const std::vector<const std::string*>& names) const {
  std::vector<std::optional<FileVersion>> versions(names.size());
  const auto askRange = [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) versions[i] = Version(*names[i]);
  };
  const std::size_t threads = std::clamp<std::size_t>(
      std::min<std::size_t>(std::thread::hardware_concurrency(), names.size() / FilesPerThread), 1, MostThreads);
  const std::size_t slice = (names.size() + threads - 1) / threads;
  std::vector<std::thread> helpers;
  std::size_t begin = slice;  // the first slice is this thread's own
  for (; begin < names.size(); begin += slice) {
    const std::size_t end = std::min(begin + slice, names.size());
    try {
      helpers.emplace_back(askRange, begin, end);
    } catch (const std::system_error&) {  // no thread to be had: the rest is asked here
      break;
    }
  }
  askRange(0, std::min(slice, names.size()));
  if (begin < names.size()) askRange(begin, names.size());
  for (std::thread& helper : helpers) helper.join();
  return versions;
}
