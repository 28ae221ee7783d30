/*
 * Returns this computer's name in UTF-8, or an empty string when GetComputerNameW fails.
 */
#include "platform/core/computer_name.h"

#include <windows.h>

#include "platform/windows/wide_text.h"

std::string ComputerName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
  if (!GetComputerNameW(name, &length)) return {};
  return Narrow(std::wstring_view(name, length));
}
