// The part of FolderReader common to all systems.
#include "platform/core/folder_reader.h"

#include "platform/core/parallel_work.h"

std::vector<std::optional<FileVersion>> FolderReader::Versions(const std::vector<const std::string*>& names) const {
  constexpr std::size_t FilesPerThread = 1000;  // fewer are asked faster than a thread starts
  std::vector<std::optional<FileVersion>> versions(names.size());
  SplitOverThreads(names.size(), FilesPerThread, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) versions[i] = Version(*names[i]);
  });
  return versions;
}
