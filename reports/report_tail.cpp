/*
 * Takes a report's description as the final line of its last ReportTailBytes, read by path or
 * through a FolderReader, converted from CP1251 to UTF-8; an unreadable tail gives nullopt.
 */
#include "reports/report_tail.h"

#include "platform/cp1251.h"
#include "platform/system_files.h"
#include "reports/report_text.h"

std::string LastLineOfTail(std::string_view tail) {
  const auto lines = SplitLines(tail);
  // An empty tail gives ""; a trailing break adds no empty line, so the last text line is kept.
  return lines.empty() ? std::string() : Cp1251ToUtf8(lines.back());
}

namespace {
std::optional<std::string> DescriptionInTail(const std::optional<std::string>& tail) {
  if (!tail) return std::nullopt;
  return LastLineOfTail(*tail);
}
}  // namespace

std::optional<std::string> ReadReportDescription(const std::filesystem::path& file) {
  return DescriptionInTail(ReadFileTail(file, ReportTailBytes));
}

std::optional<std::string> ReadReportDescription(const FolderReader& folder, const std::string& fileName) {
  return DescriptionInTail(folder.Tail(fileName, ReportTailBytes));
}
