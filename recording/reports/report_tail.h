#pragma once
// The description of a stored report as the report list shows it: the last line of the file's
// last 100 bytes. A description of up to 90 characters with its CR LF always lies in that tail;
// the first line of the tail may be cut off and is never used.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/folder_reader.h"
#include "recording/reports/report_shape.h"

inline constexpr std::size_t ReportTailBytes = 100;

// The last line of a tail of report bytes, as UTF-8 (DecodeReportLine); "" when the tail has no line.
std::string LastLineOfTail(std::string_view tail);

// Reads at most the last ReportTailBytes of the file and returns LastLineOfTail of them;
// nullopt when the file cannot be opened or read.
std::optional<std::string> ReadReportDescription(const std::filesystem::path& file);
// What the end of a report says of it: its description (empty unless the report is complete)
// and its shape, as far as the tail shows it (the whole file when it is that short).
struct ReportTail {
  std::string description;
  ReportShape shape = ReportShape::Complete;
};
ReportTail TailOfReport(std::string_view tail);
// The same for the bytes of a whole report already read, its shape judged on all of them as the
// report loader judges it.
ReportTail TailOfWholeReport(std::string_view bytes);
// The tail of the file of that name in an open folder; nullopt when it cannot be opened or read.
std::optional<ReportTail> ReadReportTail(const FolderReader& folder, const std::string& fileName);
