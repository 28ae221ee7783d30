#pragma once
// The samples as CSV for spreadsheets and scripts: UTF-8 with a byte-order mark (so spreadsheets
// take it as UTF-8), CR LF line ends, comma-separated. Metadata lines come first, each
// `# key,"value"` (spreadsheets show key and value in two cells; scripts skip lines starting with
// '#'), then the header and one line per sample: true elapsed seconds, Tr, Ti, Te.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

class LStorage;

using CsvMetadata = std::vector<std::pair<std::string, std::string>>;  // key, value (UTF-8)

inline constexpr char CsvHeader[] = "\"Время, с\",\"Tr, °C\",\"Ti, °C\",\"Te, °C\"";

// The CSV text of the table.
std::string SamplesCsv(const LStorage& samples, const CsvMetadata& metadata);

// Writes SamplesCsv to path; false when the file cannot be written whole.
bool WriteSamplesCsv(const LStorage& samples, const CsvMetadata& metadata,
                     const std::filesystem::path& path);

// Elapsed seconds as CSV writes them: whole seconds plainly, otherwise with the milliseconds
// ("62", "62.5", "62.481").
std::string SecondsText(long long milliseconds);
