/*
 * Reads and writes the factory link's settings: the plain keys go to Param.ini's factory section
 * through the profile-string calls, while the broker's user name and password go to a separate
 * file that is replaced whole by a rename. LoadFactorySettings reads each key with its own
 * fallback, derives the handle from the oven's name when none was typed, and then overlays the
 * credentials. SaveFactorySettings writes every key back and then the credentials, so a later load
 * gives back the same settings.
 */
#include "factory/publisher/factory_settings.h"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <system_error>

#include "platform/core/computer_name.h"
#include "platform/core/file_bytes.h"
#include "platform/core/private_profile.h"
#include "platform/core/system_files.h"
#include "platform/core/user_config_folder.h"
#include "factory/cfx/cfx_station_messages.h"
#include "quality/qc/traceability.h"

namespace {

constexpr std::size_t LongestValue = 2048;  // a URL with a long host name still fits

// Parses the whole text as seconds; empty text, a leading '+', any other character or trailing
// characters give the default without a message. Below 1 becomes 0 and above the longest becomes
// the longest, each logged: "-5" reads as 0. A number too large for long long is taken as one past
// the longest, so it is clamped and logged the same way.
int HeartbeatFrom(const std::string& text) {
  long long seconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (error == std::errc::result_out_of_range) seconds = text.starts_with('-') ? -1 : LongestHeartbeatSeconds + 1;
  else if (error != std::errc() || end != text.data() + text.size()) return DefaultHeartbeatSeconds;
  const long long allowed = seconds <= 0 ? 0 : std::min<long long>(seconds, LongestHeartbeatSeconds);
  if (allowed != seconds)
    std::clog << "lorn: Param.ini [" << FactorySection << "] " << FactoryHeartbeatKey << "=" << text
              << ": a heartbeat period is 1 to " << LongestHeartbeatSeconds << " s or 0, read as " << allowed << "\n";
  return static_cast<int>(allowed);
}

// The credentials file: the user name on the first line, the password on the second.
void ReadCredentials(const std::filesystem::path& path, FactorySettings& settings) {
  std::string bytes;
  if (ReadFileBytes(path, bytes) != ReadStatus::Ok) return;
  // The user name is everything before the first '\n'; with no newline the whole file is the user
  // name and the password keeps its earlier value. Otherwise the password is the rest, with one
  // trailing '\n' dropped.
  const std::size_t newline = bytes.find('\n');
  settings.user = bytes.substr(0, newline);
  if (newline == std::string::npos) return;
  settings.password = bytes.substr(newline + 1);
  if (!settings.password.empty() && settings.password.back() == '\n') settings.password.pop_back();
}

bool WriteCredentials(const std::filesystem::path& path, const FactorySettings& settings) {
  std::error_code error;
  // No user name means anonymous login, so the file goes; std::filesystem::remove reports no error
  // for a file that was never there.
  if (settings.user.empty()) {
    std::filesystem::remove(path, error);
    return !error;
  }
  std::filesystem::create_directories(path.parent_path(), error);
  std::string temp;
  const std::string target = Utf8Text(path);
  // The text goes to a temporary file beside the target and only a successful rename replaces it,
  // so a failure part-way leaves the old credentials as they were.
  OutputFile file = OutputFile::CreateBeside(target, temp);
  if (!file.IsOpen()) return false;
  // Readable by its owner alone before anything is in it (on Windows the profile folder is the user's).
  std::filesystem::permissions(Utf8Path(temp), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::replace, error);
  // The && chain stops at the first failing step.
  const bool written = !error && file.Write(settings.user + "\n" + settings.password + "\n") && file.Sync() &&
                       file.Close() && RenameReplacing(temp, target);
  if (!written) RemoveFile(temp);
  return written;
}

}  // namespace

std::string DefaultHandle(const std::string& ovenName) {
  std::string name = ovenName.empty() ? "oven" : ovenName;
  for (char& c : name)
    if (c == ' ' || c == '.' || c == '\t') c = '_';
  return "lorn." + name;
}

FactorySettings LoadFactorySettings(const std::string& iniPath, const std::filesystem::path& credentialsPath,
                                    const std::string& ovenName) {
  const auto get = [&](const std::string& key, const std::string& fallback) {
    return GetPrivateProfileString(iniPath, FactorySection, key, fallback, LongestValue);
  };
  FactorySettings s;
  // Only an exact "1" turns enabled and gzip on, and only an exact "0" turns publishDeleted off,
  // so a missing or mistyped key leaves the first two off and deletion publishing on.
  s.enabled = get(FactoryEnabledKey, "0") == "1";
  s.broker = get(FactoryBrokerKey, "");
  s.address = get(FactoryAddressKey, "");
  s.handle = get(FactoryHandleKey, "");
  // handleTyped lets a save write the key back empty, so the default keeps following the oven's
  // name.
  s.handleTyped = !s.handle.empty();
  if (!s.handleTyped) s.handle = DefaultHandle(ovenName);
  s.heartbeatSeconds = HeartbeatFrom(get(FactoryHeartbeatKey, std::to_string(DefaultHeartbeatSeconds)));
  s.publishDeleted = get(FactoryDeletedKey, "1") != "0";
  s.gzip = get(FactoryGzipKey, "0") == "1";
  ReadCredentials(credentialsPath, s);
  return s;
}

FactorySettings LoadFactorySettings(const std::string& iniPath, const std::filesystem::path& credentialsPath) {
  return LoadFactorySettings(iniPath, credentialsPath, LoadTraceability(iniPath, ComputerName()).values.oven);
}

bool SaveFactorySettings(const std::string& iniPath, const std::filesystem::path& credentialsPath,
                         const FactorySettings& s) {
  bool written = true;
  const auto put = [&](const std::string& key, const std::string& value) {
    // The write happens before the &&, so every key is attempted even after one fails.
    written = WritePrivateProfileString(iniPath, FactorySection, key, value) && written;
  };
  put(FactoryEnabledKey, s.enabled ? "1" : "0");
  put(FactoryBrokerKey, s.broker);
  put(FactoryAddressKey, s.address);
  put(FactoryHandleKey, s.handleTyped ? s.handle : std::string());
  put(FactoryHeartbeatKey, std::to_string(s.heartbeatSeconds));
  put(FactoryDeletedKey, s.publishDeleted ? "1" : "0");
  put(FactoryGzipKey, s.gzip ? "1" : "0");
  // The credentials are written even when a Param.ini key failed, because they are called first.
  return WriteCredentials(credentialsPath, s) && written;
}

std::filesystem::path DefaultCredentialsPath() {
  const std::filesystem::path folder = UserConfigFolder();
  return folder.empty() ? std::filesystem::path() : folder / "factory-credentials";
}
