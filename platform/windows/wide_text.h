#pragma once
// UTF-8 <-> UTF-16 for the wide-character calls of Windows. Invalid input becomes U+FFFD.
#include <string>
#include <string_view>

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);
