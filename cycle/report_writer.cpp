#include "cycle/report_writer.h"

ReportWriter::~ReportWriter() = default;

bool ReportWriter::Create(const std::string& path, std::string_view header) {
  std::lock_guard lock(mutex_);
  file_.Close();
  // A new file takes the name by a rename: an older report of the same name is replaced, and a
  // link standing under the name is replaced too instead of being written through.
  std::string temp;
  file_ = OutputFile::CreateBeside(path, temp);
  if (!file_.IsOpen()) return false;
  if (!RenameReplacing(temp, path)) {  // e.g. a folder of that name
    file_.Close();
    RemoveFile(temp);
    return false;
  }
  file_.Write(header);
  return true;
}

bool ReportWriter::IsOpen() const {
  std::lock_guard lock(mutex_);
  return file_.IsOpen();
}

bool ReportWriter::Finish(std::string_view lastLine) {
  std::lock_guard lock(mutex_);
  if (!file_.IsOpen()) return false;
  file_.Write(lastLine);
  file_.Close();
  return true;
}

void DiscardReport(const std::string& path) { RemoveFile(path); }
