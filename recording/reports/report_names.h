#pragma once
// The stored reports of a folder: which entries are reports, their order, and how a name is
// shown. A report name is its file name less ".xls": "yyyy.mm.dd hh.mm.ss", possibly followed by
// more text when a user renamed a copy. Names are file-system bytes (ASCII for the stamp).
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/folder_reader.h"

// The list's order: the ordinal, case-sensitive comparison of second with first (negative, zero
// or positive), so sorting by it puts "yyyy.mm.dd hh.mm.ss" names newest first.
int CompareReportNames(std::string_view first, std::string_view second);

// True when the name starts with a stamp of the form "yyyy.mm.dd hh.mm.ss" (digits where the
// form has them). Only such names can be split into date and time and read back as a cycle start.
bool HasReportStamp(std::string_view name);
// The digits of a name's stamp as one number (the name must have a stamp): names ordered by it are
// ordered as by their stamps' text, and a number compares much faster than the text.
std::uint64_t ReportStampKey(std::string_view name);

// The reports among a folder's entries, newest first, each once: regular files (or links to them)
// named "<stamp>[more].xls", the extension in any letter case. Folders and other names are left
// out, and so is the report whose name equals recordingName (the one being written; empty when
// none is). Where "x.xls" and "x.XLS" both stand, the file is "x.xls", as ReportFilePath finds it.
// The results point into entries.
std::vector<const FolderEntry*> ReportsAmong(const std::vector<FolderEntry>& entries, std::string_view recordingName);
// The report name of a report's file name: the file name less its extension.
std::string_view ReportNameOfFile(std::string_view fileName);

// The names of the reports in reportDir, as ReportsAmong gives them. A missing or unreadable
// folder gives an empty list.
std::vector<std::string> ListReportNames(const std::filesystem::path& reportDir,
                                         std::string_view recordingName);

// The file of a report: reportDir / (name + ".xls"), or the file whose extension differs from
// ".xls" in letter case only when there is no such file.
std::filesystem::path ReportFilePath(const std::filesystem::path& reportDir, std::string_view name);

// The first two columns of the report list: the text before the first blank ("yyyy.mm.dd"), and
// the text after it with its 3rd and 6th characters made ':' ("hh:mm:ss").
struct ReportNameColumns {
  std::string date;
  std::string time;
};
ReportNameColumns SplitReportName(std::string name);

// Column widths of the report list, in pixels: the date and the time are fixed; the description
// takes the rest of the grid less a vertical scroll bar and 6 pixels, but at least 10.
inline constexpr int DateColumnWidth = 80;
inline constexpr int TimeColumnWidth = 70;
int DescriptionColumnWidth(int gridWidth, int scrollBarWidth);
