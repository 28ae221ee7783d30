#pragma once
// Names of exported files: the report's stamp with the extension of the format, as the report
// itself is named ("2024.03.15 14.05.09.pdf").
#include <string>
#include <string_view>

enum class ExportFormat { Pdf, Png, Csv };

// Why an export of an empty table writes nothing.
inline constexpr std::string_view NothingToExport = "в таблице нет ни одного отсчета";

// "pdf", "png", "csv".
std::string_view ExportExtension(ExportFormat format);

// The report name of a cycle that started at cycleStamp ("yyyy.mm.dd hh:mm:ss"): the colons,
// which file names on Windows cannot hold, become dots again; without a stamp "report".
std::string StampFileName(std::string_view cycleStamp);

// The file name for data whose cycle started at cycleStamp ("yyyy.mm.dd hh:mm:ss", as printed):
// StampFileName and the format's extension.
std::string ExportFileName(std::string_view cycleStamp, ExportFormat format);
