#include "recording/cycle/report_writer.h"

#include <filesystem>

ReportWriter::~ReportWriter() = default;

bool ReportWriter::Create(const std::string& path, std::string_view header) {
  std::lock_guard lock(mutex_);
  file_.Close();
  held_.clear();
  onDisk_ = 0;
  path_ = path;
  // A new file takes the name by a rename: a link standing under the name is replaced instead of
  // being written through.
  std::string temp;
  file_ = OutputFile::CreateBeside(path, temp);
  if (!file_.IsOpen()) return false;
  if (!RenameReplacing(temp, path)) {  // e.g. a folder of that name
    file_.Close();
    RemoveFile(temp);
    return false;
  }
  held_ = header;
  WriteHeld();
  return true;
}

bool ReportWriter::IsOpen() const {
  std::lock_guard lock(mutex_);
  return file_.IsOpen();
}

std::size_t ReportWriter::HeldBytes() const {
  std::lock_guard lock(mutex_);
  return held_.size();
}

bool ReportWriter::WriteHeld() {
  std::size_t written = 0;
  const bool all = file_.Write(held_, &written);
  held_.erase(0, written);
  onDisk_ += written;
  return all;
}

ReportWriter::Finished ReportWriter::Finish(std::string_view lastLine) {
  std::lock_guard lock(mutex_);
  Finished result;
  if (!file_.IsOpen()) return result;
  result.wasOpen = true;
  held_ += lastLine;
  WriteHeld();
  file_.Sync();
  file_.Close();
  SyncFolder(Utf8Text(Utf8Path(path_).parent_path()));
  result.onDisk = onDisk_;
  result.held = std::move(held_);
  held_.clear();
  return result;
}

void DiscardReport(const std::string& path) { RemoveFile(path); }
