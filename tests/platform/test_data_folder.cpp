// Where the program keeps its files: beside the executable in a writable folder, otherwise in the
// user's data folder, on real folders.
#include "platform/core/data_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // The current value, or its absence, is saved before the new one is set, so the destructor can
  // put it back exactly, unsetting a variable that was not there before.
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
  }
  ~ScopedEnv() { Set(old_); }

 private:
  // An empty optional unsets the variable instead of setting it to an empty string.
  void Set(const std::optional<std::string>& value) {
    if (value) ::setenv(name_, value->c_str(), 1);
    else ::unsetenv(name_);
  }
  // Only the pointer is kept, so the name must outlive the object; string literals are passed
  // here.
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

TEST(UserDataHome, FollowsTheXdgBaseDirectories) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // An absolute XDG value wins. A relative or empty one falls back to HOME plus .local/share. With
  // no usable HOME the result is an empty path.
  for (const Case& c : {Case{"/data/alice", "/home/alice", "/data/alice"},
                        Case{"relative/data", "/home/alice", "/home/alice/.local/share"},  // relative: ignored
                        Case{"", "/home/alice", "/home/alice/.local/share"},
                        Case{nullptr, "/home/alice", "/home/alice/.local/share"},
                        Case{nullptr, nullptr, ""}, Case{nullptr, "", ""}}) {
    EXPECT_EQ(UserDataHome(c.xdg, c.home), fs::path(c.expected))
        << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

TEST(ProgramFolderWritable, InstalledTreesNeverWhateverThePermissions) {
  TempDir dir;
  EXPECT_TRUE(ProgramFolderWritable(dir.path));
  EXPECT_FALSE(ProgramFolderWritable(dir.path / "missing"));
  // Folders under /usr and /opt count as installed whatever their permissions, including a
  // spelling that goes through "..".
  for (const char* installed : {"/usr/bin/", "/usr/local/bin", "/usr/lib/lorn/../../bin", "/opt/lorn/"})
    EXPECT_FALSE(ProgramFolderWritable(installed)) << installed;
}

TEST(DataFolder, BesideAWritableProgramElseTheUsersFolderMadeOnFirstUse) {
  TempDir program, home;
  const ScopedEnv noXdg("XDG_DATA_HOME", std::nullopt);
  const ScopedEnv tempHome("HOME", home.path.string());
  EXPECT_EQ(DataFolder(program.path), program.path);
  // Data beside the program creates nothing in the user's folder.
  EXPECT_FALSE(fs::exists(home.path / ".local"));

  const fs::path users = home.path / ".local/share/lorn";
  EXPECT_EQ(DataFolder("/usr/bin/"), users);
  // When the program folder is refused, the user's folder is created on first use.
  EXPECT_TRUE(fs::is_directory(users));
  {
    const ScopedEnv xdg("XDG_DATA_HOME", (home.path / "xdg").string());
    EXPECT_EQ(DataFolder("/usr/bin/"), home.path / "xdg/lorn");
  }
  // With neither XDG_DATA_HOME nor HOME set there is no user folder to fall back on.
  const ScopedEnv noHome("HOME", std::nullopt);
  EXPECT_EQ(DataFolder("/opt/lorn/"), fs::path("/opt/lorn/"));  // nowhere else to go
}
