#pragma once
// The samples as CSV for spreadsheets and scripts: UTF-8 with a byte-order mark (so spreadsheets
// take it as UTF-8), CR LF line ends, in one of the CSV styles (comma or semicolon). Metadata lines
// come first, each `# key,"value"` (spreadsheets show key and value in two cells; scripts skip
// lines starting with '#'), then the header and one line per sample: true elapsed seconds, Tr,
// Ti, Te.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "output/export/csv_style.h"

class LStorage;

using CsvMetadata = std::vector<std::pair<std::string, std::string>>;  // key, value (UTF-8)

// The header's columns, each written in quotes.
inline constexpr const char* CsvColumns[] = {"Время, с", "Tr, °C", "Ti, °C", "Te, °C"};

// The CSV text of the table.
std::string SamplesCsv(const LStorage& samples, const CsvMetadata& metadata, CsvStyle style);

// Writes SamplesCsv as the file at path (UTF-8) atomically. Returns why it failed (Russian), or
// nullopt when the file is written; a failure leaves an existing file as it was.
std::optional<std::string> WriteSamplesCsv(const LStorage& samples, const CsvMetadata& metadata,
                                           const std::string& path, CsvStyle style);

// Elapsed seconds as CSV writes them: whole seconds plainly, otherwise with the milliseconds
// ("62", "62.5", "62.481").
std::string SecondsText(long long milliseconds);
