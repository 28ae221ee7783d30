#pragma once
// lorn-report spc: the statistics of a report folder's cycles, as JSON or text.
#include <ostream>

#include "archive/report_tool/report_tool.h"

int RunSpcTool(const ToolArgs& args, std::ostream& out, std::ostream& err, const QualitySettings& quality = {});
