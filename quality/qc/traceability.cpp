/*
 * Keeps the oven's name and the lot values in Param.ini, flattening each value onto one line. The
 * barcodes are stored as a single ';'-separated value: JoinBarcodes writes it and SplitBarcodes
 * reads it back. LoadTraceability and SaveTraceability mirror each other key for key.
 * TakeTraceabilityForCycle loads the values at a cycle's start and, for one-cycle barcodes, clears
 * them in the file. A second call for the same cycle would therefore find none.
 */
#include "quality/qc/traceability.h"

#include <sstream>

#include "platform/core/private_profile.h"

namespace {
// Passed as the buffer size to GetPrivateProfileString, so a long ';'-joined barcode list is not
// cut short at the usual size.
constexpr int ValueChars = 4096;  // room for a list of barcodes

std::string Read(const std::string& ini, const char* section, const char* key) {
  return GetPrivateProfileString(ini, section, key, "", ValueChars);
}

// A value kept on one line of the INI file, without the list separator in a barcode.
std::string OneLine(std::string text, bool isBarcode) {
  for (char& c : text)
    if (c == '\r' || c == '\n' || c == '\t' || (isBarcode && c == ';')) c = ' ';
  const auto first = text.find_first_not_of(' ');
  // A value of only blanks yields an empty string, which the barcode helpers drop.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::vector<std::string> SplitBarcodes(const std::string& text) {
  std::vector<std::string> barcodes;
  std::istringstream items(text);
  // Empty or blank items are skipped: "a;;b" gives {"a", "b"}.
  for (std::string item; std::getline(items, item, ';');)
    if (std::string code = OneLine(item, true); !code.empty()) barcodes.push_back(code);
  return barcodes;
}

std::string JoinBarcodes(const std::vector<std::string>& barcodes) {
  std::string text;
  for (const std::string& barcode : barcodes)
    if (std::string code = OneLine(barcode, true); !code.empty()) text += (text.empty() ? "" : ";") + code;
  return text;
}
}  // namespace

TraceabilitySettings LoadTraceability(const std::string& ini, const std::string& defaultOven) {
  TraceabilitySettings s;
  s.values.oven = OneLine(Read(ini, OvenSection, "Имя"), false);
  // Only the oven name is flattened on load; the lot values are taken as read.
  if (s.values.oven.empty()) s.values.oven = defaultOven;
  s.values.product = Read(ini, LotSection, "Изделие");
  s.values.lot = Read(ini, LotSection, "Партия");
  s.values.operatorName = Read(ini, LotSection, "Оператор");
  s.values.barcodes = SplitBarcodes(Read(ini, LotSection, "Штрихкоды"));
  s.barcodesForOneCycle = Read(ini, LotSection, "Штрихкод_на_один_цикл") == "1";
  return s;
}

bool SaveTraceability(const std::string& ini, const TraceabilitySettings& s) {
  bool ok = WritePrivateProfileString(ini, OvenSection, "Имя", OneLine(s.values.oven, false));
  // The write comes before "&& ok" so every key is still written after an earlier failure; the
  // result is false if any write failed.
  ok = WritePrivateProfileString(ini, LotSection, "Изделие", OneLine(s.values.product, false)) && ok;
  ok = WritePrivateProfileString(ini, LotSection, "Партия", OneLine(s.values.lot, false)) && ok;
  ok = WritePrivateProfileString(ini, LotSection, "Оператор", OneLine(s.values.operatorName, false)) && ok;
  ok = WritePrivateProfileString(ini, LotSection, "Штрихкоды", JoinBarcodes(s.values.barcodes)) && ok;
  return WritePrivateProfileString(ini, LotSection, "Штрихкод_на_один_цикл", s.barcodesForOneCycle ? "1" : "0") && ok;
}

Traceability TakeTraceabilityForCycle(const std::string& ini, const std::string& defaultOven) {
  const TraceabilitySettings s = LoadTraceability(ini, defaultOven);
  // The file is cleared only when there are barcodes to clear; the returned values still carry
  // them for this cycle.
  if (s.barcodesForOneCycle && !s.values.barcodes.empty()) WritePrivateProfileString(ini, LotSection, "Штрихкоды", "");
  return s.values;
}

std::string TraceabilityStatusText(const Traceability& v) {
  std::string text;
  auto add = [&text](const char* caption, const std::string& value) {
    if (value.empty()) return;
    text += (text.empty() ? "" : " · ") + std::string(caption) + ": " + value;
  };
  add("Изделие", v.product);
  add("Партия", v.lot);
  add("Оператор", v.operatorName);
  // Only the number of barcodes is shown, not the codes; the oven is left out of this line.
  if (!v.barcodes.empty()) add("Штрихкодов", std::to_string(v.barcodes.size()));
  return text;
}
