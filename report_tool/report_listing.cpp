/*
 * Lists the reports of a folder with each one's description and, where its cycle record exists,
 * its duration and verdict. It then renders the list as TAB-separated text or as a JSON array. One
 * directory pass gathers the record file names, and ListReportFiles gives the reports newest
 * first. ReadEntry then fills each entry, opening a record only when its name was seen.
 */
#include "report_tool/report_listing.h"

#include <charconv>
#include <system_error>
#include <unordered_set>

#include "analysis/analysis_text.h"
#include "cycle/report_format.h"
#include "record/cycle_record.h"
#include "record/record_json.h"
#include "reports/report_names.h"
#include "reports/report_tail.h"
#include "platform/system_files.h"

namespace {

// The records present in the folder, by file name, from one pass over it: most reports of a
// large folder may have none, and asking for each one by name would cost a call apiece.
std::unordered_set<std::string> RecordFiles(const std::filesystem::path& folder) {
  std::unordered_set<std::string> records;
  std::error_code error;
  // Iteration stops at the first error and keeps the names found so far. An unreadable folder
  // gives an empty set, so no record is looked for.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::string name = Utf8Text(it->path().filename());
    if (name.ends_with(".json")) records.insert(std::move(name));
  }
  return records;
}

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          static constexpr char Hex[] = "0123456789abcdef";
          out += "\\u00";
          out += Hex[(c >> 4) & 0xF];
          out += Hex[c & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void AppendJsonNumber(std::string& out, double value) {
  char buffer[32];
  out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// The description, and the duration and verdict when the record is among records.
void ReadEntry(ReportEntry& entry, const std::unordered_set<std::string>& records) {
  entry.description = ReadReportDescription(entry.file);
  const std::filesystem::path recordFile = RecordPathFor(entry.file);
  // A set lookup stands in for a file-system call per report. A record missing from the set leaves
  // duration and verdict as nullopt.
  if (!records.contains(Utf8Text(recordFile.filename()))) return;
  // A record that exists but cannot be read also leaves both empty; the description is kept either
  // way.
  if (const std::optional<CycleRecord> record = ReadCycleRecord(recordFile)) {
    entry.durationSeconds = record->durationSeconds;
    entry.verdict = record->analysis.verdict;
  }
}

}  // namespace

std::vector<ReportEntry> ListReports(const std::filesystem::path& reportDir) {
  std::error_code error;
  // An absolute folder makes each listed file path absolute, as the JSON "file" field shows it. If
  // the absolute path cannot be formed, the given path is used as is.
  std::filesystem::path folder = std::filesystem::absolute(reportDir, error);
  if (error) folder = reportDir;
  const std::unordered_set<std::string> records = RecordFiles(folder);
  std::vector<ReportEntry> entries;
  // The whole file list is taken before any report is opened; descriptions and records are read in
  // the second loop.
  for (ReportFileEntry& report : ListReportFiles(folder, {})) {
    ReportEntry entry;
    entry.file = std::move(report.file);
    entry.name = std::move(report.name);
    entries.push_back(std::move(entry));
  }
  for (ReportEntry& entry : entries) ReadEntry(entry, records);
  return entries;
}

std::string ListText(const std::vector<ReportEntry>& entries) {
  std::string text;
  for (const ReportEntry& entry : entries) {
    const ReportNameColumns columns = SplitReportName(entry.name);
    text += columns.date + '\t' + columns.time + '\t' +
            (entry.durationSeconds ? DurationText(*entry.durationSeconds) : "") + '\t' +
            (entry.verdict ? VerdictText(*entry.verdict) : "") + '\t' + entry.description.value_or("") + '\n';
  }
  return text;
}

std::string ListJson(const std::vector<ReportEntry>& entries) {
  // Written directly: a folder of ten thousand reports is listed in well under a tenth of a second.
  std::string out = "[";
  // About 200 bytes per object are reserved up front, so the string seldom has to grow while it is
  // filled.
  out.reserve(200 * entries.size() + 4);
  for (const ReportEntry& entry : entries) {
    // A size of 1 means only "[" has been written, so this is the first object and needs no comma.
    out += out.size() == 1 ? "\n  {" : ",\n  {";
    out += "\"name\": ";
    AppendJsonString(out, entry.name);
    out += ", \"file\": ";
    AppendJsonString(out, Utf8Text(entry.file));
    out += ", \"start\": ";
    AppendJsonString(out, StampWithColons(entry.name));
    out += ", \"description\": ";
    if (entry.description) AppendJsonString(out, *entry.description);
    else out += "null";
    out += ", \"durationSeconds\": ";
    if (entry.durationSeconds) AppendJsonNumber(out, *entry.durationSeconds);
    else out += "null";
    out += ", \"verdict\": ";
    if (entry.verdict) AppendJsonString(out, VerdictJsonName(*entry.verdict).toStdString());
    else out += "null";
    out += '}';
  }
  // An empty list gives "[]\n".
  out += entries.empty() ? "]\n" : "\n]\n";
  return out;
}
