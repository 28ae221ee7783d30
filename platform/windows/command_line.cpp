/*
 * Returns the arguments after the program's name, split from the wide command line by the shell's
 * rules and narrowed to UTF-8; argc and argv go unused.
 */
#include "platform/core/command_line.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "platform/windows/wide_text.h"

std::vector<std::string> CommandLineArguments(int, char**) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  // Index 0 is the program itself. A failed parse leaves wide null, so no arguments are returned.
  for (int i = 1; wide && i < count; ++i) args.push_back(Narrow(wide[i]));
  LocalFree(wide);
  return args;
}
