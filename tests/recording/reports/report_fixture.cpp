/*
 * Builds report folders and report bytes for the report tests. TempReportDir makes a fresh
 * temporary folder, writes files into it byte for byte, and deletes the folder with its contents
 * when destroyed. The two byte builders join the recorder's header, sample and description line
 * helpers in file order.
 */
#include "tests/recording/reports/report_fixture.h"

#include <fstream>
#include <stdexcept>

#include "recording/cycle/report_format.h"
#include "recording/cycle/time_text.h"
#include "platform/core/system_files.h"
#include "tests/temp_folder.h"

TempReportDir::TempReportDir() : path_(MakeTempFolder("reports-")) {}

TempReportDir::~TempReportDir() {
  std::error_code ignored;
  // The error_code overload swallows failures, so the destructor never throws.
  std::filesystem::remove_all(path_, ignored);
}

void TempReportDir::Write(const std::string& fileName, std::string_view bytes) const {
  std::ofstream out(path_ / Utf8Path(fileName), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream is checked once, after the write, so both a failed open and a failed write throw
  // and name the file.
  if (!out) throw std::runtime_error("cannot write " + fileName);
}

std::string CutOffReportBytes(const std::vector<SampleRow>& samples) {
  std::string bytes(ReportHeader);
  for (const SampleRow& s : samples) bytes += SampleLine(s.seconds * OneSecond, s.tr, s.ti, s.te);
  return bytes;
}

std::string ReportBytes(const std::vector<SampleRow>& samples, std::string_view description) {
  return CutOffReportBytes(samples) + DescriptionLine(description);
}
