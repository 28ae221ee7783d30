#pragma once
// The reports of a folder as lorn-report lists them: newest first, each with the description
// the report list shows (the last line of its tail).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct ReportEntry {
  std::string name;                        // "yyyy.mm.dd hh.mm.ss"
  std::filesystem::path file;
  std::optional<std::string> description;  // nullopt: the file could not be read
};

std::vector<ReportEntry> ListReports(const std::filesystem::path& reportDir);

// One line per report: "yyyy.mm.dd<TAB>hh:mm:ss<TAB>description".
std::string ListText(const std::vector<ReportEntry>& entries);
// A JSON array of objects: name, file, start ("yyyy.mm.dd hh:mm:ss"), description (null when
// unreadable).
std::string ListJson(const std::vector<ReportEntry>& entries);
