// A folder read in one pass, and its files' versions, tails and bytes asked relative to it, on real
// folders: what counts as a regular file, what changes a version, and many files asked at once.
#include "platform/core/folder_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <string>

#include "tests/temp_folder.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

class FolderReaderTest : public ::testing::Test {
 protected:
  ~FolderReaderTest() override { fs::remove_all(folder); }
  // Waits until the file system's clock has passed the change time of `file`: a change made then
  // gets a later time even on systems that keep times in coarse ticks.
  void WaitForTheClockPast(const std::string& file) const {
    const FileVersion before = *FolderReader(folder).Version(file);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      Write(folder / "clock", "tick");
      if (FolderReader(folder).Version("clock")->changedNs > before.changedNs &&
          FolderReader(folder).Version("clock")->modifiedNs > before.modifiedNs)
        return;
    }
    FAIL() << "the file system's clock did not move";
  }
  fs::path folder = MakeTempFolder("folder-reader-");
};

TEST_F(FolderReaderTest, EntriesTellRegularFilesFromTheRest) {
  Write(folder / "report.xls", "r");
  Write(folder / Utf8Path("Отчет.xls"), "r");  // UTF-8 names on every system
  fs::create_directory(folder / "folder.xls");
#ifndef _WIN32
  fs::create_symlink(folder / "report.xls", folder / "link.xls");
  fs::create_symlink(folder / "nowhere", folder / "dangling.xls");
  fs::create_directory_symlink(folder / "folder.xls", folder / "folder-link.xls");
  ASSERT_EQ(::mkfifo((folder / "pipe.xls").c_str(), 0600), 0);
#endif

  const FolderReader reader(folder);
  ASSERT_TRUE(reader.IsOpen());
  std::map<std::string, bool> regular;
  for (const FolderEntry& entry : reader.Entries()) regular[entry.name] = entry.regularFile;
  std::map<std::string, bool> expected{{"report.xls", true}, {"Отчет.xls", true}, {"folder.xls", false}};
#ifndef _WIN32
  expected.insert({{"link.xls", true}, {"dangling.xls", false}, {"folder-link.xls", false}, {"pipe.xls", false}});
#endif
  EXPECT_EQ(regular, expected);

  const FolderReader missing(folder / "missing");
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_TRUE(missing.Entries().empty());
  EXPECT_EQ(missing.Version("report.xls"), std::nullopt);
}

TEST_F(FolderReaderTest, TailsAreTheLastBytesAndNeverWait) {
  Write(folder / "short", "abc");
  Write(folder / "long", std::string(5000, 'x') + "the end");
  const FolderReader reader(folder);
  EXPECT_EQ(reader.Tail("short", 100), "abc");
  EXPECT_EQ(reader.Tail("long", 7), "the end");
  EXPECT_EQ(reader.Tail("missing", 7), std::nullopt);
#ifndef _WIN32
  // A pipe put under a report's name has no writer: the read ends at once.
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  EXPECT_EQ(reader.Tail("pipe", 100), "");
#endif
}

// Whole files only when they are regular files within the size asked for; a pipe, a folder, a
// missing or a larger file is none, and none of them waits.
TEST_F(FolderReaderTest, WholeFilesAreReadWithinTheirLimit) {
  Write(folder / "empty", "");
  Write(folder / "record", std::string(70000, 'r') + "end");
  fs::create_directory(folder / "sub");
  const FolderReader reader(folder);
  EXPECT_EQ(reader.Read("empty", 10), "");
  EXPECT_EQ(reader.Read("record", 70003), std::string(70000, 'r') + "end");
  EXPECT_EQ(reader.Read("record", 70002), std::nullopt);
  EXPECT_EQ(reader.Read("missing", 10), std::nullopt);
  EXPECT_EQ(reader.Read("sub", 10), std::nullopt);
#ifndef _WIN32
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  EXPECT_EQ(reader.Read("pipe", 100), std::nullopt);
#endif
  EXPECT_EQ(FolderReader(folder / "missing").Read("record", 70003), std::nullopt);
}

// Each way of changing a file gives it another version; a look that changes nothing does not.
TEST_F(FolderReaderTest, EveryChangeOfAFileChangesItsVersion) {
  struct Case {
    const char* what;
    void (*change)(const fs::path& file);
    bool posixOnly;  // Windows keeps no change time or file number in the versions
  };
  const Case cases[] = {
      {"appended", [](const fs::path& f) { std::ofstream(f, std::ios::binary | std::ios::app) << "more"; }, false},
      {"rewritten, same size", [](const fs::path& f) { Write(f, "0123456789ABCDEF"); }, false},
      {"rewritten, same size, old time put back",
       [](const fs::path& f) {
         const auto time = fs::last_write_time(f);
         Write(f, "0123456789ABCDEF");
         fs::last_write_time(f, time);
       },
       true},
      {"replaced by another file renamed over it",
       [](const fs::path& f) {
         const auto time = fs::last_write_time(f);
         Write(fs::path(f) += ".new", "0123456789abcdef");
         fs::last_write_time(fs::path(f) += ".new", time);
         fs::rename(fs::path(f) += ".new", f);
       },
       true},
      {"truncated", [](const fs::path& f) { Write(f, ""); }, false},
  };
  for (const Case& c : cases) {
#ifdef _WIN32
    if (c.posixOnly) continue;
#endif
    Write(folder / "f", "0123456789abcdef");
    WaitForTheClockPast("f");
    const std::optional<FileVersion> before = FolderReader(folder).Version("f");
    ASSERT_TRUE(before) << c.what;
    EXPECT_EQ(FolderReader(folder).Version("f"), before) << c.what << ": looked at twice";
    c.change(folder / "f");
    EXPECT_NE(FolderReader(folder).Version("f"), before) << c.what;
    // Through the path as through the folder.
    EXPECT_EQ(ReadFileVersion(folder / "f"), FolderReader(folder).Version("f")) << c.what;
  }
}

// Thousands of files are asked on several threads; each answer is that file's own.
TEST_F(FolderReaderTest, ManyFilesAtOnceGiveEachFilesOwnVersion) {
  std::vector<std::string> names;
  for (int i = 0; i < 2500; ++i) {
    names.push_back("file" + std::to_string(i));
    Write(folder / names.back(), std::string(static_cast<std::size_t>(i), 'x'));
  }
  names.insert(names.begin() + 1200, "missing");
  std::vector<const std::string*> asked;
  for (const std::string& name : names) asked.push_back(&name);

  const FolderReader reader(folder);
  const std::vector<std::optional<FileVersion>> versions = reader.Versions(asked);
  ASSERT_EQ(versions.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    ASSERT_EQ(versions[i], reader.Version(names[i])) << names[i];
    if (names[i] != "missing") {
      EXPECT_EQ(versions[i]->size, std::stoul(names[i].substr(4))) << names[i];
    }
  }
  EXPECT_EQ(versions[1200], std::nullopt);
  EXPECT_TRUE(reader.Versions({}).empty());
}

}  // namespace
