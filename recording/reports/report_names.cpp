/*
 * Recognises and orders a folder's stored reports. A name is checked against a fixed stamp
 * pattern, and the stamp's digits become one number. ReportsAmong keeps entries with the report
 * extension and a stamp, sorts them by that number with the name text and the exact extension as
 * tie-breakers, then drops names differing only in the extension's case; ListReportNames and
 * ReportFilePath build on this. SplitReportName and DescriptionColumnWidth shape a name for the
 * list's columns.
 */
#include "recording/reports/report_names.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "recording/cycle/cut_token.h"
#include "recording/cycle/report_format.h"
#include "platform/core/system_files.h"

namespace {

// Each 'd' must be a digit and every other character must match exactly; the 14 digits fit in a
// uint64 with room to spare.
constexpr std::string_view StampForm = "dddd.dd.dd dd.dd.dd";

// True for a file name that ends with ".xls" in any letter case, as the file search of the system
// the reports come from matches "*.xls".
bool HasReportExtension(std::string_view fileName) {
  const std::size_t extension = ReportExtension.size();
  if (fileName.size() < extension) return false;
  for (std::size_t i = 0; i < extension; ++i) {
    const char c = fileName[fileName.size() - extension + i];
    // Only the lower-cased end of the name is compared, so a match needs ReportExtension itself to
    // be lower case.
    if (std::tolower(static_cast<unsigned char>(c)) != ReportExtension[i]) return false;
  }
  return true;
}

}  // namespace

int CompareReportNames(std::string_view first, std::string_view second) {
  // The arguments are swapped: when first is greater than second the result is -1, so the greater
  // (newer) name sorts first.
  const int order = second.compare(first);
  return (order > 0) - (order < 0);
}

bool HasReportStamp(std::string_view name) {
  // A name longer than the form passes when the form is its prefix, which allows renamed copies
  // with more text.
  if (name.size() < StampForm.size()) return false;
  for (std::size_t i = 0; i < StampForm.size(); ++i) {
    const bool digit = name[i] >= '0' && name[i] <= '9';
    if (StampForm[i] == 'd' ? !digit : name[i] != StampForm[i]) return false;
  }
  return true;
}

// Precondition: HasReportStamp(name) holds, since positions are read without a bounds check.
// Separators are skipped and the digits fold left to right, so two keys compare as their
// equal-length stamp texts do.
std::uint64_t ReportStampKey(std::string_view name) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < StampForm.size(); ++i) {
    if (StampForm[i] == 'd') key = key * 10 + static_cast<std::uint64_t>(name[i] - '0');
  }
  return key;
}

std::string_view ReportNameOfFile(std::string_view fileName) {
  // std::min makes a name shorter than the extension yield an empty view instead of wrapping the
  // size around.
  return fileName.substr(0, fileName.size() - std::min(fileName.size(), ReportExtension.size()));
}

std::vector<const FolderEntry*> ReportsAmong(const std::vector<FolderEntry>& entries, std::string_view recordingName) {
  struct Report {
    std::uint64_t stamp;
    const FolderEntry* entry;
  };
  std::vector<Report> reports;
  for (const FolderEntry& entry : entries) {
    if (!entry.regularFile || !HasReportExtension(entry.name)) continue;
    const std::string_view name = ReportNameOfFile(entry.name);
    if (HasReportStamp(name) && name != recordingName) reports.push_back({ReportStampKey(name), &entry});
  }
  // Newest first, as CompareReportNames orders the names; of one name, the file with the exact
  // extension first.
  const auto exact = [](const Report& report) { return report.entry->name.ends_with(ReportExtension); };
  std::sort(reports.begin(), reports.end(), [&](const Report& a, const Report& b) {
    // Different stamps: the larger key, the newer report, goes first.
    if (a.stamp != b.stamp) return a.stamp > b.stamp;
    // Same stamp but different names (renamed copies): CompareReportNames decides, and only a
    // nonzero order settles it.
    if (const int order = CompareReportNames(ReportNameOfFile(a.entry->name), ReportNameOfFile(b.entry->name)))
      return order < 0;
    // Same name, extension differing only in case: the exact ".xls" entry goes first, so the
    // deduplication below keeps it.
    return exact(a) && !exact(b);
  });
  // "x.xls" and "x.XLS" are one report where file names ignore case: listed once.
  std::vector<const FolderEntry*> files;
  files.reserve(reports.size());
  for (const Report& report : reports) {
    // The sort makes entries of one name adjacent, so comparing with the last kept entry is
    // enough.
    if (files.empty() || ReportNameOfFile(files.back()->name) != ReportNameOfFile(report.entry->name))
      files.push_back(report.entry);
  }
  return files;
}

std::vector<std::string> ListReportNames(const std::filesystem::path& reportDir,
                                         std::string_view recordingName) {
  const std::vector<FolderEntry> entries = FolderReader(reportDir).Entries();
  std::vector<std::string> names;
  for (const FolderEntry* report : ReportsAmong(entries, recordingName)) names.emplace_back(ReportNameOfFile(report->name));
  return names;
}

std::filesystem::path ReportFilePath(const std::filesystem::path& reportDir, std::string_view name) {
  std::string fileName(name);
  fileName += ReportExtension;
  const std::filesystem::path exact = reportDir / Utf8Path(fileName);
  std::error_code error;
  // symlink_status also counts a link standing under the exact name, even a dangling one; an error
  // reads as absent and leads to the scan.
  if (std::filesystem::exists(std::filesystem::symlink_status(exact, error))) return exact;
  // Otherwise the file of that name whose extension differs in letter case only.
  for (std::filesystem::directory_iterator it(reportDir, error), end; !error && it != end; it.increment(error)) {
    const std::string fileName = Utf8Text(it->path().filename());
    if (HasReportExtension(fileName) && ReportNameOfFile(fileName) == name) return it->path();
  }
  return exact;
}

ReportNameColumns SplitReportName(std::string name) {
  ReportNameColumns columns;
  columns.date = CutToken(name, " ");
  for (std::size_t i : {2u, 5u}) {
    // In the text after the date, indices 2 and 5 are the separators of "hh.mm.ss"; a shorter
    // remainder is changed only where it reaches.
    if (i < name.size()) name[i] = ':';
  }
  columns.time = std::move(name);
  return columns;
}

int DescriptionColumnWidth(int gridWidth, int scrollBarWidth) {
  // With a grid of 400 and a scroll bar of 17: 400 - 80 - 70 - 17 - 6 = 227; a grid narrower than
  // 183 with that bar gives the floor of 10.
  return std::max(gridWidth - DateColumnWidth - TimeColumnWidth - scrollBarWidth - 6, 10);
}
