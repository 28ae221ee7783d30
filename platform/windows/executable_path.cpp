#include "platform/core/executable_path.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/windows/wide_text.h"

std::string ExecutablePath() {
  // GetModuleFileNameW cuts the path to the buffer without saying so, other than by filling it.
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) {
      std::string path = Narrow(std::wstring_view(buffer.data(), length));
      std::replace(path.begin(), path.end(), '\\', '/');
      return path;
    }
    buffer.resize(buffer.size() * 2);
  }
}
