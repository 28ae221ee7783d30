#include "cycle/report_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/temp_file.h"

ReportWriter::~ReportWriter() {
  std::lock_guard lock(mutex_);
  if (fd_ >= 0) ::close(fd_);
}

bool ReportWriter::Create(const std::string& path, std::string_view header) {
  std::lock_guard lock(mutex_);
  if (fd_ >= 0) ::close(fd_);
  // A new file takes the name by a rename: an older report of the same name is replaced, and a
  // link standing under the name is replaced too instead of being written through.
  std::string temp;
  fd_ = CreateTempFileBeside(path, temp);
  if (fd_ < 0) return false;
  if (::rename(temp.c_str(), path.c_str()) != 0) {  // e.g. a folder of that name
    ::close(fd_);
    ::unlink(temp.c_str());
    fd_ = -1;
    return false;
  }
  WriteAll(header);
  return true;
}

bool ReportWriter::IsOpen() const {
  std::lock_guard lock(mutex_);
  return fd_ >= 0;
}

bool ReportWriter::Finish(std::string_view lastLine) {
  std::lock_guard lock(mutex_);
  if (fd_ < 0) return false;
  WriteAll(lastLine);
  ::close(fd_);
  fd_ = -1;
  return true;
}

bool ReportWriter::WriteAll(std::string_view bytes) {
  // One write call per line; loop only for the rare short write so a line is never cut.
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;  // a failed line (e.g. a full disk) is lost; recording goes on
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

void DiscardReport(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}
