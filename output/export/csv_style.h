#pragma once
// The two forms of CSV the exports write. Plain: comma-separated with decimal points, for scripts
// and spreadsheets of English-speaking systems. ExcelRu: semicolon-separated with decimal commas,
// what a spreadsheet on a Russian system (list separator ";", decimal comma) opens cell by cell.
#include <optional>
#include <string>
#include <string_view>

enum class CsvStyle { Plain, ExcelRu };

// "plain" or "excel-ru"; nullopt for any other name.
std::optional<CsvStyle> CsvStyleFromName(std::string_view name);

// The style the user's spreadsheet expects: ExcelRu where the system's locale writes decimal
// commas (Russian and most of Europe, whose list separator is then ";"), else Plain.
CsvStyle SystemCsvStyle();

char CsvSeparator(CsvStyle style);

// A field as CSV: in double quotes (inner quotes doubled) when it holds the separator, a quote or
// a line break, else as it is.
std::string CsvField(std::string_view text, CsvStyle style);

// A field always in double quotes, inner quotes doubled; line breaks become blanks so that a value
// stays on its line.
std::string CsvQuoted(std::string_view text);

// A number written with a decimal point ("-12.5", "3e-05"), its decimal point a comma for ExcelRu.
std::string CsvNumber(std::string number, CsvStyle style);

// A value that is a plain decimal number ("12.5", "-3") is written as CsvNumber, any other text as
// it is: the metadata's texts keep their points, their numbers read as numbers.
std::string CsvValue(std::string text, CsvStyle style);

// The save dialog's choice between the styles: each style's filter ("…(*.csv)"), and the style of
// the filter the user kept (Plain for any other text).
std::string CsvStyleFilter(CsvStyle style);
CsvStyle CsvStyleOfFilter(std::string_view filter);
