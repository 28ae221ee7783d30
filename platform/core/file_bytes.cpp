#include "platform/core/file_bytes.h"

#include <array>
#include <fstream>
#include <new>
#include <system_error>

ReadStatus ReadFileBytes(const std::filesystem::path& path, std::string& bytes) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (status.type() == std::filesystem::file_type::not_found) return ReadStatus::Missing;
  if (status.type() != std::filesystem::file_type::regular) return ReadStatus::Failed;
  std::ifstream file(path, std::ios::binary);
  if (!file) return ReadStatus::Failed;
  // istream::read turns a failing read of the stream buffer into badbit; reading through
  // istreambuf_iterator would let that failure escape as an exception.
  bytes.clear();
  try {
    std::array<char, 64 * 1024> chunk;
    while (file.read(chunk.data(), chunk.size()) || file.gcount() > 0)
      bytes.append(chunk.data(), static_cast<std::size_t>(file.gcount()));
  } catch (const std::bad_alloc&) {
    bytes = std::string();
    return ReadStatus::Failed;
  }
  return file.bad() ? ReadStatus::Failed : ReadStatus::Ok;
}
