#pragma once
// The analysis settings a quality engineer may change, in Param.ini's section "Анализ_цикла".
// A missing or unreadable value keeps its default; numbers take a decimal point or comma.
#include <string>

#include "analysis/conformance.h"

inline constexpr const char* AnalysisSection = "Анализ_цикла";

AnalysisSettings LoadAnalysisSettings(const std::string& iniPath);
