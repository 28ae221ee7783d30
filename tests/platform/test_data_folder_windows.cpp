// Where the Windows program keeps its files: beside a portable copy in a folder it may write to,
// in the user's local application data when it runs from Program Files or cannot write beside
// itself; on real folders.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/core/data_folder.h"

namespace fs = std::filesystem;

namespace {
fs::path Env(const wchar_t* name) {
  const wchar_t* value = _wgetenv(name);
  return value != nullptr ? fs::path(value) : fs::path();
}
}  // namespace

TEST(WindowsDataFolder, BesideAPortableCopyElseTheUsersLocalAppData) {
  const fs::path portable = fs::temp_directory_path() / (L"lorn-portable-" + std::to_wstring(GetCurrentProcessId()));
  fs::create_directories(portable);
  EXPECT_EQ(DataFolder(portable), portable);
  EXPECT_TRUE(ProgramFolderWritable(portable));
  EXPECT_EQ(std::distance(fs::directory_iterator(portable), fs::directory_iterator()), 0) << "the probe stays";
  fs::remove_all(portable);

  const fs::path programFiles = Env(L"ProgramFiles"), users = Env(L"LOCALAPPDATA") / L"ЛОРН";
  ASSERT_FALSE(programFiles.empty());
  ASSERT_FALSE(users.parent_path().empty());
  // Under Wine everyone may write into Program Files: the installed copy must still not.
  const fs::path installed = programFiles / L"ЛОРН";
  fs::create_directories(installed);
  std::wstring otherSpelling = installed.generic_wstring();
  CharLowerW(otherSpelling.data());
  const fs::path notWritable[] = {installed, otherSpelling, portable / L"missing"};
  for (const fs::path& program : notWritable) {
    SCOPED_TRACE(&program - notWritable);
    EXPECT_FALSE(ProgramFolderWritable(program));
    EXPECT_EQ(DataFolder(program), users);
    EXPECT_TRUE(fs::is_directory(users));
  }
  fs::remove_all(installed);
}
