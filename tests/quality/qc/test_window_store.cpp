/*
 * Checks the folder of process-window files: saving a window as an ini file named after it,
 * listing saved windows behind the built-in SAC305 window, loading and deleting by name, and
 * reading hand-written files. Each test runs in its own temporary root, and the window folder
 * inside it is only created by the first save or write. The built-in window cannot be overwritten,
 * deleted or shadowed by a file, and names that cannot be file names are refused.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "quality/qc/window_store.h"
#include "tests/temp_folder.h"

namespace {

class WindowStore : public testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove_all(root_); }
  // Writes raw bytes under a UTF-8 name; u8path keeps Cyrillic names intact on Windows, where the
  // native path encoding differs.
  void WriteFile(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(folder_);
    std::ofstream(folder_ / std::filesystem::u8path(name), std::ios::binary) << bytes;
  }
  std::filesystem::path root_ = MakeTempFolder("qc-windows-");
  std::filesystem::path folder_ = root_ / WindowFolderName;
};

TEST_F(WindowStore, SavedWindowsListAfterTheBuiltInOneAndLoadBack) {
  ProcessWindow paste{"Паста Б (плата 4)", ParseLimits("peak=238..248,max_cooling_rate=..4.5").limits.value()};
  ASSERT_TRUE(SaveWindow(folder_, paste));  // creates the folder
  // The name begins with a full-width letter, so non-ASCII names are covered as well as Cyrillic
  // ones.
  ASSERT_TRUE(SaveWindow(folder_, {"Ａ narrow", ParseLimits("tal=70..90").limits.value()}));
  const StoredWindows listed = ListWindows(folder_);
  EXPECT_TRUE(listed.errors.empty());
  // The built-in window plus the two saved ones.
  ASSERT_EQ(listed.windows.size(), 3u);
  EXPECT_EQ(listed.windows[0], Sac305Window());
  EXPECT_EQ(listed.windows[1], paste);
  EXPECT_EQ(LoadWindow(folder_, paste.name), paste);
  EXPECT_TRUE(DeleteWindow(folder_, paste.name));
  std::string error;
  // After deletion the load fails, and the error text carries the window's name.
  EXPECT_FALSE(LoadWindow(folder_, paste.name, &error));
  EXPECT_NE(error.find(paste.name), std::string::npos);
}

TEST_F(WindowStore, TheBuiltInWindowCannotBeReplacedOrDeleted) {
  ProcessWindow changed = Sac305Window();
  changed.limits[int(ProcessMetric::Peak)].max = 260;
  // Saving under the built-in name is refused even though the limits differ.
  EXPECT_FALSE(SaveWindow(folder_, changed));
  WriteFile(std::string(BuiltInWindowName) + ".ini", "[Пределы]\npeak=..999\n");  // copied in by hand
  EXPECT_FALSE(DeleteWindow(folder_, BuiltInWindowName));
  // Loading by the built-in name still gives the built-in limits, not the 999 from the file.
  EXPECT_EQ(LoadWindow(folder_, BuiltInWindowName), Sac305Window());
  // The copied file does not add a second entry under the built-in name.
  EXPECT_EQ(ListWindows(folder_).windows.size(), 1u);
}

TEST_F(WindowStore, HandEditedFilesAreReadAndBrokenOnesNamed) {
  // Written on a Windows PC: CR LF, a decimal comma, other sections and comments around.
  WriteFile("ручное.ini", "; мой комментарий\r\n[Прочее]\r\npeak=1..2\r\n[Пределы]\r\n  peak = 230,5..245\r\n; x\r\ntal=..90\r\n");
  // A reversed band makes this file an error, but it does not stop the other files from listing.
  WriteFile("битое.ini", "[Пределы]\npeak=250..230\n");
  // Only .ini files are windows; this one is neither listed nor reported as an error.
  WriteFile("не окно.txt", "[Пределы]\npeak=..1\n");
  const StoredWindows listed = ListWindows(folder_);
  ASSERT_EQ(listed.windows.size(), 2u);
  EXPECT_EQ(listed.windows[1].name, "ручное");
  EXPECT_EQ(FormatLimits(listed.windows[1].limits), "peak=230.5..245,tal=..90");
  ASSERT_EQ(listed.errors.size(), 1u);
  // rfind at position 0 checks that the error begins with the file name and a colon.
  EXPECT_EQ(listed.errors[0].rfind("битое.ini: ", 0), 0u) << listed.errors[0];
}

TEST_F(WindowStore, NamesThatCannotBeFilesAreRefused) {
  for (const char* bad : {"", "a/b", "a\\b", "a:b", "what?", "x*", " lead", "trail.", "tab\there", ".."})
    EXPECT_FALSE(SaveWindow(folder_, {bad, Sac305Window().limits})) << bad;
  // A name that climbs out of the folder must not be loaded.
  EXPECT_FALSE(LoadWindow(folder_, "../escape"));
}

}  // namespace
