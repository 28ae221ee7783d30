/*
 * Maps style names and the save dialog's filter texts to CsvStyle and writes fields and numbers in
 * the chosen style; the separator chosen by CsvSeparator drives both quoting and the decimal swap.
 */
#include "output/export/csv_style.h"

#include <QLocale>
#include <algorithm>
#include <cctype>

std::optional<CsvStyle> CsvStyleFromName(std::string_view name) {
  if (name == "plain") return CsvStyle::Plain;
  if (name == "excel-ru") return CsvStyle::ExcelRu;
  return std::nullopt;
}

CsvStyle SystemCsvStyle() {
  // Any decimal mark other than a comma gives Plain.
  return QLocale::system().decimalPoint() == QStringLiteral(",") ? CsvStyle::ExcelRu : CsvStyle::Plain;
}

char CsvSeparator(CsvStyle style) { return style == CsvStyle::ExcelRu ? ';' : ','; }

std::string CsvField(std::string_view text, CsvStyle style) {
  // The trailing '\0' makes this a C string of four characters for find_first_of.
  const char special[] = {CsvSeparator(style), '"', '\r', '\n', '\0'};
  if (text.find_first_of(special) == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string CsvQuoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += "\"\"";
    else if (c == '\r' || c == '\n') out += ' ';
    else out += c;
  }
  return out + '"';
}

std::string CsvNumber(std::string number, CsvStyle style) {
  if (style == CsvStyle::ExcelRu) std::replace(number.begin(), number.end(), '.', ',');
  return number;
}

std::string CsvValue(std::string text, CsvStyle style) {
  // Trace: "-12.5" gives start 1 and point 3, with digits on both sides and a single point, so
  // ExcelRu writes "-12,5". "-3", ".5" and "1.2.3" fail for having no point, no digit before it,
  // or a second point, and come back unchanged.
  const std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
  const std::size_t point = text.find('.');
  const bool digitsAround = point != std::string::npos && point > start && point + 1 < text.size();
  const bool onlyDigits = std::all_of(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(), [&](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) || c == '.';
  });
  const bool number = onlyDigits && digitsAround && text.find('.', point + 1) == std::string::npos;
  return number ? CsvNumber(std::move(text), style) : text;
}

std::string CsvStyleFilter(CsvStyle style) {
  return style == CsvStyle::ExcelRu ? "CSV для Excel: «;» и десятичная запятая (*.csv)"
                                    : "CSV: «,» и десятичная точка (*.csv)";
}

CsvStyle CsvStyleOfFilter(std::string_view filter) {
  // Any text other than the ExcelRu filter's exact wording, the empty text included, falls to
  // Plain.
  return filter == CsvStyleFilter(CsvStyle::ExcelRu) ? CsvStyle::ExcelRu : CsvStyle::Plain;
}
