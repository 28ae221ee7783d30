#pragma once
// The program's arguments as file names need them.
#include <string>
#include <vector>

// The arguments after the program's name, UTF-8 as Utf8Path takes them: on Linux the bytes the
// system passed, unchanged (a file name need not be valid UTF-8, and must still open); on Windows
// the wide-character command line (argv there is the ANSI code page).
std::vector<std::string> CommandLineArguments(int argc, char** argv);
