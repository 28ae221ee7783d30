#pragma once
// lorn-report advise: the profile settings to set on the controller for the cycles of a report
// folder, with the prediction of today's settings, the suggested ones and any tried by hand.
#include <ostream>

#include "archive/report_tool/report_tool.h"

int RunAdviseTool(const ToolArgs& args, std::ostream& out, std::ostream& err, const QualitySettings& quality = {});
