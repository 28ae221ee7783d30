// Windows' file calls on wide-character paths, COM port names and the executable's own path.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "recording/cycle/report_writer.h"
#include "platform/core/com_ports.h"
#include "platform/core/executable_path.h"
#include "platform/core/file_bytes.h"
#include "platform/core/system_files.h"
#include "tests/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a new folder with a non-ASCII name inside a fresh temporary folder.
class Win32Files : public ::testing::Test {
 protected:
  void SetUp() override {
    // A Cyrillic folder name: the ANSI calls and path::string() would lose it.
    folder = Utf8Text(MakeTempFolder("files-")) + "/Отчёты ЛОРН";
    ASSERT_TRUE(MakeFolder(folder));
  }
  // Removes the parent so that the temporary folder goes too, not only the test folder.
  void TearDown() override { fs::remove_all(Utf8Path(folder).parent_path()); }

  std::string Read(const std::string& path) {
    std::string bytes;
    // EXPECT rather than ASSERT because the helper returns a value; on failure the possibly empty
    // string is still returned.
    EXPECT_EQ(ReadFileBytes(Utf8Path(path), bytes), ReadStatus::Ok) << path;
    return bytes;
  }
  // Counts entries in the test folder, to show that no temporary file is left behind.
  std::size_t Entries() { return static_cast<std::size_t>(std::distance(fs::directory_iterator(Utf8Path(folder)), {})); }

  std::string folder;
};

TEST_F(Win32Files, ANewFileTakesItsNameOverAnOlderOne) {
  const std::string target = folder + "/Param.ini";
  // The first pass creates the target; the second replaces an existing file.
  for (const char* content : {"first", "second"}) {
    std::string temp;
    // CreateBeside reports the temporary file's path through temp.
    OutputFile file = OutputFile::CreateBeside(target, temp);
    ASSERT_TRUE(file.IsOpen());
    ASSERT_TRUE(file.Write(content) && file.Sync() && file.Close());
    ASSERT_TRUE(RenameReplacing(temp, target)) << "rename() refuses an existing target on Windows";
    EXPECT_EQ(Read(target), content);
  }
  EXPECT_EQ(Entries(), 1u) << "no temporary file left";
  // MakeFolder reports false for a folder that already exists.
  EXPECT_FALSE(MakeFolder(folder)) << "it exists";
  EXPECT_TRUE(RemoveFile(target));
  EXPECT_EQ(Entries(), 0u);
}

TEST_F(Win32Files, AReportFileIsRenamedWhileOpenAndReplacesOneOfTheSameSecond) {
  const std::string path = folder + "/2024.03.15 14.05.09.xls";
  ReportWriter writer;
  ASSERT_TRUE(writer.Create(path, "header\r\n"));
  // Finishing a report reports whether a file was open.
  ASSERT_TRUE(writer.Finish("first\r\n").wasOpen);
  // A second report with the same name, as from the same second, must replace the first file
  // rather than add one.
  ASSERT_TRUE(writer.Create(path, "header\r\n"));
  // The predicate returns true, so the row is written.
  EXPECT_TRUE(writer.WriteIf([] { return true; }, "00:00\t1\t2\t3\r\n"));
  EXPECT_EQ(Read(path), "header\r\n00:00\t1\t2\t3\r\n") << "readable while it is being written";
  ASSERT_TRUE(writer.Finish("second\r\n").wasOpen);
  EXPECT_EQ(Read(path), "header\r\n00:00\t1\t2\t3\r\nsecond\r\n");
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(Win32Files, AReadOnlyFileIsNotReplaced) {
  const std::string path = folder + "/Param.ini";
  std::string temp;
  OutputFile file = OutputFile::CreateBeside(path, temp);
  file.Close();
  ASSERT_TRUE(RenameReplacing(temp, path));
  EXPECT_TRUE(MayWriteOrCreate(path));
  // Removing all write bits leaves the file read-only.
  fs::permissions(Utf8Path(path), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_FALSE(MayWriteOrCreate(path));
  // A read-only file blocks only its own name, not a new file in the same folder.
  EXPECT_TRUE(MayWriteOrCreate(folder + "/new.ini"));
  // Write permission is restored so that TearDown can delete the file.
  fs::permissions(Utf8Path(path), fs::perms::owner_write, fs::perm_options::add);  // for the clean-up
}

TEST(ComPorts, AreTheSystemsOwnDevicesProbedFromTheHighestNumberDown) {
  // Port numbers map to the device form \\.\COMn for 1 to 255; 256 gives an empty string.
  EXPECT_EQ(ComDevicePath({}, 1), "\\\\.\\COM1");
  EXPECT_EQ(ComDevicePath({}, 12), "\\\\.\\COM12");
  EXPECT_EQ(ComDevicePath({}, 256), "");
  std::vector<std::string> probed;
  const auto present = PresentComPorts({}, [&](const std::string& device) {
    probed.push_back(device);
    return device == "\\\\.\\COM4" || device == "\\\\.\\COM1" || device == "\\\\.\\COM255";
  });
  // Although probing runs from the highest number down, the present ports come back in ascending
  // order.
  EXPECT_EQ(present, (std::vector<int>{1, 4, 255}));
  // Every number from 255 to 1 is probed exactly once.
  ASSERT_EQ(probed.size(), 255u);
  EXPECT_EQ(probed.front(), "\\\\.\\COM255");
  EXPECT_EQ(probed.back(), "\\\\.\\COM1");
}

TEST(ExecutablePath, IsTheRunningProgramWithForwardSlashes) {
  const std::string path = ExecutablePath();
  EXPECT_TRUE(path.ends_with("/windows_platform_test.exe")) << path;
  EXPECT_EQ(path.find('\\'), std::string::npos) << path;
  EXPECT_TRUE(fs::exists(Utf8Path(path)));
}

}  // namespace
