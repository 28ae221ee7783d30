/*
 * Keeps process windows as text files in one folder, one file per name, while the built-in window
 * comes from code and is never read from or written to disk. Every name is validated before a path
 * is built from it. LoadWindow reads and decodes a file and hands its text to ParseWindowFile,
 * which reads back what WindowFileText writes. ListWindows returns the built-in window first, then
 * each file that loads in name order, and reports the files that fail as errors.
 */
#include "quality/qc/window_store.h"

#include <algorithm>
#include <sstream>

#include "platform/core/encoded_text_file.h"
#include "platform/core/system_files.h"

namespace {
constexpr const char* LimitsSection = "[Пределы]";

// Callers check the name with IsValidWindowName first, which rejects path separators and colons,
// so the path stays directly inside the folder.
std::filesystem::path WindowFile(const std::filesystem::path& folder, const std::string& name) {
  return folder / Utf8Path(name + WindowFileSuffix);
}
}  // namespace

bool IsValidWindowName(const std::string& name) {
  // The built-in name is accepted before the other checks. SaveWindow and DeleteWindow refuse it
  // separately.
  if (name == BuiltInWindowName) return true;
  // This bounds the byte length, since UTF-8 takes at most four bytes per character. The loop
  // below enforces the 100-character limit.
  if (name.empty() || name.size() > 400) return false;
  if (name.front() == ' ' || name.back() == ' ' || name.front() == '.' || name.back() == '.') return false;
  std::size_t characters = 0;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f || std::string_view("\\/:*?\"<>|").find(char(c)) != std::string_view::npos) return false;
    // Counts characters by skipping UTF-8 continuation bytes (10xxxxxx). For example, a two-byte
    // Cyrillic letter counts once.
    characters += (c & 0xC0) != 0x80;
  }
  return characters <= 100;
}

std::string WindowFileText(const WindowLimits& limits) {
  std::string text = "; Окно процесса ЛОРН: показатель=минимум..максимум, любой предел можно опустить\n";
  text += LimitsSection;
  text += '\n';
  std::string items = FormatLimits(limits);
  // FormatLimits joins its items with commas, so each item becomes its own line under the section.
  std::replace(items.begin(), items.end(), ',', '\n');
  // A window with no limits gives only the comment line and the section header.
  return text + items + (items.empty() ? "" : "\n");
}

LimitsParse ParseWindowFile(const std::string& utf8) {
  std::istringstream lines(utf8);
  std::string items;
  bool inLimits = false;
  for (std::string line; std::getline(lines, line);) {
    // Drops the carriage return left by CRLF line endings.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == ';') continue;
    if (line[first] == '[') {
      // Every section header resets inLimits. Only a header equal to the section name after
      // trimming turns it on, so lines under any other section are skipped.
      inLimits = line.substr(first, line.find_last_not_of(" \t") + 1 - first) == LimitsSection;
      continue;
    }
    if (!inLimits) continue;
    // A line's limits may take a decimal comma; the items are joined with commas below.
    std::replace(line.begin(), line.end(), ',', '.');
    items += line + ',';
  }
  return ParseLimits(items);
}

std::optional<ProcessWindow> LoadWindow(const std::filesystem::path& folder, const std::string& name, std::string* error) {
  // The built-in name never reaches the disk, so a file of that name is never read.
  if (name == BuiltInWindowName) return Sac305Window();
  auto fail = [error](std::string reason) -> std::optional<ProcessWindow> {
    if (error) *error = std::move(reason);
    return std::nullopt;
  };
  if (!IsValidWindowName(name)) return fail("недопустимое имя окна процесса: " + name);
  EncodedText text;
  const ReadStatus status = ReadEncodedTextFile(Utf8Text(WindowFile(folder, name)), text);
  if (status == ReadStatus::Missing) return fail("нет окна процесса: " + name);
  if (status != ReadStatus::Ok) return fail("не удалось прочитать окно процесса: " + name);
  LimitsParse parsed = ParseWindowFile(text.utf8);
  // A parse failure reports the parser's error prefixed with the window's name.
  if (!parsed.limits) return fail(name + ": " + parsed.error);
  return ProcessWindow{name, *parsed.limits};
}

StoredWindows ListWindows(const std::filesystem::path& folder) {
  StoredWindows result{{Sac305Window()}, {}};
  std::vector<std::string> names;
  std::error_code error;
  // The error_code overloads end the scan on an absent folder or a failure mid-iteration instead
  // of throwing. The built-in window is still returned.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string file = Utf8Text(it->path().filename());
    // Something must come before the suffix, so a file named only ".ini" is skipped.
    if (file.size() <= std::string(WindowFileSuffix).size() || !file.ends_with(WindowFileSuffix)) continue;
    const std::string name = file.substr(0, file.size() - std::string(WindowFileSuffix).size());
    // Invalid names and the built-in name are dropped here without being reported as errors.
    if (name != BuiltInWindowName && IsValidWindowName(name)) names.push_back(name);
  }
  // Names are sorted byte-wise, so both the loaded windows and the errors come out in that order.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    std::string reason;
    if (auto window = LoadWindow(folder, name, &reason))
      result.windows.push_back(std::move(*window));
    else
      result.errors.push_back(name + WindowFileSuffix + ": " + reason);
  }
  return result;
}

bool SaveWindow(const std::filesystem::path& folder, const ProcessWindow& window) {
  if (window.name == BuiltInWindowName || !IsValidWindowName(window.name)) return false;
  std::error_code error;
  // The directory error is ignored. If the folder could not be made, the write fails and
  // SaveWindow returns false.
  std::filesystem::create_directories(folder, error);
  EncodedText text;
  text.utf8 = WindowFileText(window.limits);
  return ReplaceEncodedTextFile(Utf8Text(WindowFile(folder, window.name)), text);
}

bool DeleteWindow(const std::filesystem::path& folder, const std::string& name) {
  if (name == BuiltInWindowName || !IsValidWindowName(name)) return false;
  return RemoveFile(Utf8Text(WindowFile(folder, name)));
}
