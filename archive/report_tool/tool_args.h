#pragma once
// The command line of lorn-report.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "archive/listing/list_filter.h"
#include "output/export/csv_style.h"

enum class ToolCommand { Help, List, Show, Pdf, Png, Csv, Spc, Cfx, Advise };

struct ToolArgs {
  ToolCommand command = ToolCommand::Help;
  std::filesystem::path target;  // List, Spc and Advise: the folder; Show and conversions: a file, or the folder of --all
  bool all = false;              // conversions: every report of the folder target
  bool json = false;             // List, Show and Spc
  std::optional<std::filesystem::path> output;  // -o: a file, or a folder for --all
  std::optional<double> since;   // Cfx: only cycles that started then or later (local days)
  std::string cfxHandle;         // Cfx: the CFX handle of Param.ini's section "Фабрика"
  std::optional<std::string> limits;  // show and spc --limits: inline process-window limits, checked
  std::optional<std::string> window;  // show and spc --window: a stored process window's name
  ListFilter filter;                  // list, spc and advise --product --lot --oven --from --to
  std::optional<CsvStyle> csvStyle;   // csv --csv-style; none given: the caller's default (plain)
  std::optional<std::string> set;     // advise --set: profile parameters to try, "Ta=160,tп=45"
};

struct ParsedArgs {
  std::optional<ToolArgs> args;  // nullopt: bad usage, error says why
  std::string error;
};

// args without the program name, UTF-8. defaultReportDir is what `list` lists without a folder.
ParsedArgs ParseToolArgs(const std::vector<std::string>& args,
                         const std::filesystem::path& defaultReportDir);

// True for the commands that draw (pdf, png): they need a GUI application for their fonts.
bool CommandDraws(const std::string& firstArgument);

// The --help text.
extern const char ToolUsage[];
