#pragma once
// The open report file of the cycle being recorded. Sample lines are written on the reader thread,
// the header, the description and the close on the window thread; one mutex orders them so that
// no line lands after the description or in a closed file. Every line is one unbuffered write,
// so the file on disk always ends with a complete line, unless the disk refused part of it.
//
// Bytes the disk refuses (a full disk, an I/O error) are held in memory, in order, and written
// before the next line, so the file continues where it stopped as soon as space returns; what is
// still held when the cycle ends is handed back to the caller to be kept elsewhere.
#include <mutex>
#include <string>
#include <string_view>

#include "platform/core/system_files.h"

class ReportWriter {
 public:
  ReportWriter() = default;
  ~ReportWriter();
  ReportWriter(const ReportWriter&) = delete;
  ReportWriter& operator=(const ReportWriter&) = delete;

  // Creates the file and writes the header. Whatever had the name before (an older file, a
  // link) is replaced, never written through. Returns false when it cannot be created.
  bool Create(const std::string& path, std::string_view header);
  bool IsOpen() const;
  // Runs line() and writes its result while holding the lock, only if the file is open and
  // stillWanted() holds; returns whether it wrote. Both run under the lock, so a concurrent
  // Finish() either comes completely before or completely after.
  template <class StillWanted>
  bool WriteIf(StillWanted stillWanted, std::string_view line) {
    std::lock_guard lock(mutex_);
    if (!file_.IsOpen() || !stillWanted()) return false;
    held_ += line;
    return WriteHeld();
  }
  // How many bytes the disk has refused so far and memory holds.
  std::size_t HeldBytes() const;

  struct Finished {
    bool wasOpen = false;
    std::size_t onDisk = 0;  // how many bytes reached the file
    std::string held;        // the tail the disk refused, the last line included; empty when all is on the disk
  };
  // Writes the last line, waits until the file and its folder entry are on the disk, and closes it.
  Finished Finish(std::string_view lastLine);

 private:
  bool WriteHeld();  // under the lock

  mutable std::mutex mutex_;
  OutputFile file_;
  std::string path_;
  std::string held_;
  std::size_t onDisk_ = 0;
};

// Deletes a finished report the user chose not to keep; the one place where a report goes. A
// failed deletion is ignored, as every failure of the report's files during recording is.
void DiscardReport(const std::string& path);
