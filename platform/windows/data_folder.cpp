#include "platform/core/data_folder.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace {
fs::path KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  fs::path folder;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path))) folder = path;
  CoTaskMemFree(path);
  return folder;
}

// Windows compares file names without case.
bool SameName(const fs::path& a, const fs::path& b) {
  const std::wstring& x = a.native();
  const std::wstring& y = b.native();
  return CompareStringOrdinal(x.c_str(), static_cast<int>(x.size()), y.c_str(), static_cast<int>(y.size()), TRUE) ==
         CSTR_EQUAL;
}

bool IsUnder(const fs::path& folder, const fs::path& tree) {
  if (tree.empty()) return false;
  const fs::path normal = folder.lexically_normal(), root = tree.lexically_normal();
  return std::mismatch(root.begin(), root.end(), normal.begin(), normal.end(), SameName).first == root.end();
}

// Windows keeps who may write where in access control lists, which _waccess does not read: the
// only sure answer is to create a file there (and remove it).
bool CanCreateFiles(const fs::path& folder) {
  wchar_t name[MAX_PATH];
  if (GetTempFileNameW(folder.c_str(), L"lrn", 0, name) == 0) return false;
  DeleteFileW(name);
  return true;
}
}  // namespace

bool ProgramFolderWritable(const fs::path& programFolder) {
  // An installed program's folder belongs to its installer, even where an administrator could
  // write into it.
  if (IsUnder(programFolder, KnownFolder(FOLDERID_ProgramFiles)) ||
      IsUnder(programFolder, KnownFolder(FOLDERID_ProgramFilesX86)))
    return false;
  return CanCreateFiles(programFolder);
}

fs::path UserDataFolder() {
  // The local (not roaming) application data: reports pile up, and roaming profiles copy theirs
  // at every log-on.
  const fs::path home = KnownFolder(FOLDERID_LocalAppData);
  return home.empty() ? fs::path() : home / L"ЛОРН";
}
