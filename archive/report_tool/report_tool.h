#pragma once
// lorn-report's commands. Results go to out, messages (one per file that could not be done,
// naming the file and the reason, and notes on damaged reports) to err.
#include <ostream>

#include "quality/analysis/conformance.h"
#include "quality/qc/qc_settings.h"
#include "archive/report_tool/tool_args.h"

inline constexpr int ExitDone = 0;
inline constexpr int ExitFileFailed = 1;  // a file could not be read or written; the others were done
inline constexpr int ExitUsage = 2;

// settings: how reports without a record of their cycle are judged (Param.ini's); quality: the
// process-window settings and the folder of windows.
int RunReportTool(const ToolArgs& args, const AnalysisSettings& settings, std::ostream& out,
                  std::ostream& err, const QualitySettings& quality = {});

// The window show and spc judge against: the inline limits, the stored window named, or none (the
// record's judgement, else the window in force). False, with the reason on err, when the named
// window cannot be read.
bool ChosenWindow(const ToolArgs& args, const QualitySettings& quality, std::optional<ProcessWindow>& window,
                  std::ostream& err);
