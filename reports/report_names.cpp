#include "reports/report_names.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <system_error>

#include "cycle/cut_token.h"
#include "cycle/report_format.h"
#include "platform/system_files.h"

namespace {

constexpr std::string_view StampForm = "dddd.dd.dd dd.dd.dd";

bool IsReportFile(const std::filesystem::directory_entry& entry) {
  std::error_code error;
  return entry.is_regular_file(error);  // follows links; false for folders and on error
}

// The report name of a file name that ends with ".xls" in any letter case, as the file search of
// the system the reports come from matches "*.xls"; nullopt for any other file name.
std::optional<std::string> NameOfReportFile(std::string fileName) {
  const std::size_t extension = ReportExtension.size();
  if (fileName.size() < extension) return std::nullopt;
  for (std::size_t i = 0; i < extension; ++i) {
    const char c = fileName[fileName.size() - extension + i];
    if (std::tolower(static_cast<unsigned char>(c)) != ReportExtension[i]) return std::nullopt;
  }
  fileName.resize(fileName.size() - extension);
  return fileName;
}

}  // namespace

int CompareReportNames(std::string_view first, std::string_view second) {
  const int order = second.compare(first);
  return (order > 0) - (order < 0);
}

bool HasReportStamp(std::string_view name) {
  if (name.size() < StampForm.size()) return false;
  for (std::size_t i = 0; i < StampForm.size(); ++i) {
    const bool digit = name[i] >= '0' && name[i] <= '9';
    if (StampForm[i] == 'd' ? !digit : name[i] != StampForm[i]) return false;
  }
  return true;
}

std::vector<ReportFileEntry> ListReportFiles(const std::filesystem::path& reportDir,
                                             std::string_view recordingName) {
  std::vector<ReportFileEntry> reports;
  std::error_code error;
  // A folder that cannot be read, or stops being readable, lists what was found so far.
  for (std::filesystem::directory_iterator it(reportDir, error), end; !error && it != end;
       it.increment(error)) {
    const auto& entry = *it;
    std::optional<std::string> name = NameOfReportFile(Utf8Text(entry.path().filename()));
    if (!name || !HasReportStamp(*name) || *name == recordingName || !IsReportFile(entry)) continue;
    reports.push_back({std::move(*name), entry.path()});
  }
  // Newest first; of one name, the file with the exact extension first.
  std::sort(reports.begin(), reports.end(), [](const ReportFileEntry& a, const ReportFileEntry& b) {
    if (const int order = CompareReportNames(a.name, b.name)) return order < 0;
    return a.file.extension().string() == ReportExtension && b.file.extension().string() != ReportExtension;
  });
  // "x.xls" and "x.XLS" are one report where file names ignore case: listed once.
  reports.erase(std::unique(reports.begin(), reports.end(),
                            [](const ReportFileEntry& a, const ReportFileEntry& b) { return a.name == b.name; }),
                reports.end());
  return reports;
}

std::vector<std::string> ListReportNames(const std::filesystem::path& reportDir,
                                         std::string_view recordingName) {
  std::vector<std::string> names;
  for (ReportFileEntry& report : ListReportFiles(reportDir, recordingName)) names.push_back(std::move(report.name));
  return names;
}

std::filesystem::path ReportFilePath(const std::filesystem::path& reportDir, std::string_view name) {
  std::string fileName(name);
  fileName += ReportExtension;
  const std::filesystem::path exact = reportDir / Utf8Path(fileName);
  std::error_code error;
  if (std::filesystem::exists(std::filesystem::symlink_status(exact, error))) return exact;
  // Otherwise the file of that name whose extension differs in letter case only.
  for (std::filesystem::directory_iterator it(reportDir, error), end; !error && it != end; it.increment(error)) {
    if (NameOfReportFile(Utf8Text(it->path().filename())) == name) return it->path();
  }
  return exact;
}

ReportNameColumns SplitReportName(std::string name) {
  ReportNameColumns columns;
  columns.date = CutToken(name, " ");
  for (std::size_t i : {2u, 5u}) {
    if (i < name.size()) name[i] = ':';
  }
  columns.time = std::move(name);
  return columns;
}

int DescriptionColumnWidth(int gridWidth, int scrollBarWidth) {
  return std::max(gridWidth - DateColumnWidth - TimeColumnWidth - scrollBarWidth - 6, 10);
}
