#pragma once
// The analysis settings a quality engineer may change, in Param.ini's section "Анализ_цикла".
// A missing or unreadable value keeps its default; numbers take a decimal point or comma.
#include <optional>
#include <string>

#include "quality/analysis/conformance.h"

inline constexpr const char* AnalysisSection = "Анализ_цикла";

AnalysisSettings LoadAnalysisSettings(const std::string& iniPath);

// A finite number ≥ 0, with "." or "," before the fraction; nullopt for anything else.
std::optional<double> ParseNonNegative(std::string text);
// "Tr", "Ti" or "Te" (any case, spaces ignored); fallback for anything else.
int ParseChannel(const std::string& text, int fallback);
