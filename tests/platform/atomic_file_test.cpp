/*
 * Checks ReplaceFileAtomically and SameFile against real files in a fresh temporary folder for
 * each test. Every replace test checks the returned value and what the folder holds afterwards.
 * The value is std::nullopt on success and a reason text on failure. A leftover temporary file or
 * a changed target therefore fails the test as surely as a wrong result. On Linux further tests
 * cover devices written in place, symbolic links kept as links, and a genuinely full tmpfs mounted
 * in a forked child.
 */
#include "platform/core/atomic_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/temp_folder.h"

#ifdef __linux__
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// Gives each test its own new folder and removes it with everything inside when the test's scope
// ends, failed expectations included.
struct TempDir {
  std::filesystem::path path = MakeTempFolder("atomic_file_test_");
  ~TempDir() { std::filesystem::remove_all(path); }
};

// Reads the whole file as raw bytes. A file that cannot be opened reads as an empty string.
std::string Contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so it is flushed and closed at the end of the statement, before any
// later line reads the file.
void Put(const std::filesystem::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// Nothing but the named files: no temporary file is left behind.
std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // Sorted so the comparison does not depend on the order the directory lists its entries.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(AtomicFile, CreatesAndReplacesWholeFiles) {
  TempDir dir;
  const auto file = dir.path / "out.csv";
  EXPECT_EQ(ReplaceFileAtomically(file.string(), "first"), std::nullopt);
  EXPECT_EQ(ReplaceFileAtomically(file.string(), "second, longer"), std::nullopt);
  EXPECT_EQ(Contents(file), "second, longer");
  // The second, longer write left no trace of the first and no temporary file beside the target.
  EXPECT_EQ(Names(dir.path), std::vector<std::string>{"out.csv"});
}

TEST(AtomicFile, FailuresSayWhyAndLeaveTheTargetAsItWas) {
  TempDir dir;
  std::filesystem::create_directory(dir.path / "folder");
  Put(dir.path / "folder" / "inside", "kept");
  const struct {
    std::string target;
    std::string reason;
  } cases[] = {
      {(dir.path / "missing" / "out.pdf").string(), "нет такой папки"},
      {(dir.path / "folder").string(), "это папка, а не файл"},
#ifdef __linux__
      {"/dev/full", "нет места на диске"},  // a device is written in place, and its failure seen
#endif
  };
  // The target is streamed with each failure so the failing case can be told apart.
  for (const auto& c : cases) EXPECT_EQ(ReplaceFileAtomically(c.target, "bytes"), c.reason) << c.target;
  // The failed replace aimed at the folder left the file inside it untouched.
  EXPECT_EQ(Contents(dir.path / "folder" / "inside"), "kept");
  // Neither the missing subfolder nor any temporary file was created along the way.
  EXPECT_EQ(Names(dir.path), std::vector<std::string>{"folder"});
}

TEST(SameFile, ByIdentityNotByName) {
  TempDir dir;
  std::filesystem::create_directory(dir.path / "sub");
  Put(dir.path / "a.xls", "a");
  Put(dir.path / "b.xls", "a");
  EXPECT_TRUE(SameFile(dir.path / "a.xls", dir.path / "sub" / ".." / "a.xls"));
  EXPECT_FALSE(SameFile(dir.path / "a.xls", dir.path / "b.xls")) << "same bytes, another file";
  EXPECT_FALSE(SameFile(dir.path / "a.xls", dir.path / "none.xls"));
  std::error_code error;
  std::filesystem::create_hard_link(dir.path / "a.xls", dir.path / "hard.pdf", error);
  if (!error) {
    EXPECT_TRUE(SameFile(dir.path / "a.xls", dir.path / "hard.pdf"));
  }
}

#ifdef __linux__
TEST(AtomicFile, ADeviceIsWrittenInPlace) {
  EXPECT_EQ(ReplaceFileAtomically("/dev/null", "bytes"), std::nullopt);
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

TEST(AtomicFile, ALinkKeepsLeadingToTheReplacedFile) {
  TempDir dir;
  Put(dir.path / "real.csv", "old");
  std::filesystem::create_symlink("real.csv", dir.path / "link.csv");
  EXPECT_EQ(ReplaceFileAtomically((dir.path / "link.csv").string(), "new"), std::nullopt);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path / "link.csv"));
  EXPECT_EQ(Contents(dir.path / "real.csv"), "new");
}

// On a full file system the good file stays whole and no temporary file is left. The file system
// is a small tmpfs mounted in a private mount namespace of a child process.
TEST(AtomicFile, AFullDiskNeverReplacesAGoodFile) {
  TempDir dir;
  // The namespace and the mounts change only the child, so the host's view of the folder stays as
  // it was.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The mount tree is made recursively private first, so the tmpfs never shows up outside the
    // child. Any refusal exits with 77, which the parent turns into a skip.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("none", dir.path.c_str(), "tmpfs", 0, "size=64k") != 0)
      _exit(77);
    const auto good = dir.path / "r.json";
    Put(good, std::string(3000, 'g'));
    {
      // 4096-byte blocks are written and flushed until one fails, which leaves the 64k file system
      // full after the 3000-byte good file.
      std::ofstream filler(dir.path / "filler", std::ios::binary);
      const std::string block(4096, 'f');
      while (filler.write(block.data(), block.size())) filler.flush();
    }
    const std::optional<std::string> failure = ReplaceFileAtomically(good.string(), std::string(9000, 'n'));
    const bool ok = failure == "нет места на диске" && Contents(good) == std::string(3000, 'g') &&
                    Names(dir.path) == std::vector<std::string>{"filler", "r.json"};
    // _exit skips destructors, so the child's copy of TempDir does not remove the folder; the
    // parent's copy does that.
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // 77 is the child's sign that it could not get a private mount namespace or the tmpfs.
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no private mount namespace here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the good file was replaced, or the failure not reported";
}
#endif

}  // namespace
