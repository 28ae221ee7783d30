#pragma once
// What went through the oven: the oven's name and the lot in force (product, lot, operator and the
// boards' barcodes), kept in Param.ini and written into each cycle's record at its start.
//   section "Печь":   `Имя` (default: the computer's name)
//   section "Партия": `Изделие`, `Партия`, `Оператор`, `Штрихкоды` (separated by ";"),
//                     `Штрихкод_на_один_цикл` (1: the barcodes go into the next cycle's record only)
#include <string>
#include <vector>

struct Traceability {
  std::string oven, product, lot, operatorName;
  std::vector<std::string> barcodes;
  friend bool operator==(const Traceability&, const Traceability&) = default;
};

struct TraceabilitySettings {
  Traceability values;
  bool barcodesForOneCycle = false;
  friend bool operator==(const TraceabilitySettings&, const TraceabilitySettings&) = default;
};

inline constexpr const char* LotSection = "Партия";
inline constexpr const char* OvenSection = "Печь";

// defaultOven stands for a missing or empty oven name (the computer's name).
TraceabilitySettings LoadTraceability(const std::string& iniPath, const std::string& defaultOven);
// Writes every value; a barcode loses its ";" and line breaks, and empty ones are left out.
bool SaveTraceability(const std::string& iniPath, const TraceabilitySettings& settings);

// The values for a cycle that starts now. When the barcodes are for one cycle only, they are
// cleared in Param.ini, so the next cycle starts without them.
Traceability TakeTraceabilityForCycle(const std::string& iniPath, const std::string& defaultOven);

// One line for the status bar, e.g. "Изделие: ПУ-12 · Партия: 0457 · Оператор: Иванов · Штрихкодов: 2";
// empty when no lot value is set.
std::string TraceabilityStatusText(const Traceability& values);
