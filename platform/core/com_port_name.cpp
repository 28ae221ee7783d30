/*
 * Parses a port name such as "com12" into its number.
 */
#include <cctype>

#include "platform/core/com_ports.h"

int ComPortNumber(std::string_view name) {
  // Lengths 4 to 6 allow one to three digits; a '0' right after the letters rejects "COM0" and
  // leading zeros.
  if (name.size() < 4 || name.size() > 6 || name[3] == '0') return 0;
  for (std::size_t i = 0; i < 3; ++i)
    if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i]) return 0;
  int number = 0;
  for (const char c : name.substr(3)) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  return number >= MinComPort && number <= MaxComPort ? number : 0;
}
