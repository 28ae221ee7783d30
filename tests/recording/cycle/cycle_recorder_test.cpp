// The cycle recorder: when cycles start and end, what lands in the report file and the table,
// and that a cycle ended by the user never receives a line after its description.
#include "recording/cycle/cycle_recorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "recording/cycle/report_format.h"
#include "recording/cycle/time_text.h"
#include "controller/device/packets.h"
#ifdef __linux__
#include "tests/support/small_file_system.h"
#endif

namespace fs = std::filesystem;

namespace {

class FakeView : public RecorderView {
 public:
  void ShowRecording(bool r) override { panel1 = r ? "OK" : "нет"; }
  void ShowLidOpen(bool open) override { panel2 = open ? "Открыт" : "Закрыт"; }
  void ShowGlyph(int g) override { glyphs.push_back(g); }
  void CycleStarted() override {
    ++started;
    editable = true;
  }
  std::string Description() override { return description; }
  void ReportClosed() override { editable = false; }
  void ReportFinished(const std::string& path) override {
    finished.push_back(path);
    finishedFileEnds = fs::exists(path);
  }
  void QuestionPending() override { ++pending; }
  void ReportDiscarded(const std::string& path) override {
    discarded.push_back(path);
    discardedWasGone = !fs::exists(path);
  }

  void ReportFolderRefused(const std::string& folder, const std::string& fallbackPath) override {
    refused.push_back(folder + " -> " + fallbackPath);
  }
  void ReportWriteFailing(const std::string&, bool failing) override { writeFailing.push_back(failing); }
  void ReportIncomplete(const std::string& path, const std::string& restPath) override {
    incomplete.push_back(path + " -> " + restPath);
  }

  std::string panel1 = "нет", panel2, description;  // panel 1 starts with its design text
  std::vector<std::string> refused, incomplete;
  std::vector<bool> writeFailing;
  std::vector<int> glyphs;
  std::vector<std::string> asked, finished, discarded;
  bool askedAfterFinished = false, finishedFileEnds = false, discardedWasGone = false;
  int started = 0, pending = 0;
  bool editable = false;
  bool keep = true;
};

// 2024-03-15 14:05:09 local, as days since 1899-12-30.
constexpr double Start = 45366.0 + (14 * 3600 + 5 * 60 + 9) / SecondsPerDay;

class RecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("recorder_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    removal.path = dir;
    samples.SetColumns(SampleColumnTypes, 4);
    recorder.SetReportDir((dir / "Report").string() + "/");
  }

  // One status packet through the order the reader uses: status, then the per-sample step and
  // the append; then, as the window does once the hand-off has returned, the waiting questions.
  void Packet(std::uint8_t flags, std::uint16_t tr, std::uint16_t ti, std::uint16_t te, std::uint8_t stage = 1) {
    HandOff(flags, tr, ti, te, stage);
    Ask();
  }
  void HandOff(std::uint8_t flags, std::uint16_t tr, std::uint16_t ti, std::uint16_t te, std::uint8_t stage = 1) {
    recorder.OnStatus((flags & OpenBit) != 0, CycleRunning(flags), stage);
    if (auto s = recorder.LogSample(tr, ti, te)) recorder.AppendSample(*s);
  }
  // Answers every waiting question with view.keep, oldest first.
  void Ask() {
    while (const auto q = recorder.NextQuestion()) {
      view.asked.push_back(q->path);
      view.askedAfterFinished = view.finished.size() == view.asked.size();
      recorder.AnswerQuestion(q->id, view.keep);
    }
  }
  std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  // Removes the folder after the recorder has closed its file (members end in reverse order):
  // Windows cannot remove a folder while a file in it is open.
  struct FolderRemoval {
    fs::path path;
    ~FolderRemoval() {
      std::error_code ignored;
      if (!path.empty()) fs::remove_all(path, ignored);
    }
  } removal;
  fs::path dir;
  double now = Start;
  LStorage samples;
  FakeView view;
  CycleRecorder recorder{samples, view, [this] { return now; }};
};

TEST_F(RecorderTest, StartAndEndFlags) {
  struct Case {
    std::uint8_t flags;
    bool recordingAfter;
  };
  // From idle: 0x04, 0x05, 0x24 start a cycle; 0x44 does not. While recording: 0x04 keeps it,
  // 0x00, 0x40, 0x44 end it.
  const std::vector<std::vector<Case>> sequences = {
      {{0x44, false}, {0x04, true}, {0x04, true}, {0x00, false}},
      {{0x05, true}, {0x40, false}},
      {{0x24, true}, {0x44, false}, {0x40, false}},
  };
  for (const auto& seq : sequences) {
    for (const Case& c : seq) {
      Packet(c.flags, 25, 26, 24);
      EXPECT_EQ(recorder.Recording(), c.recordingAfter) << "flags " << int(c.flags);
      EXPECT_EQ(view.panel1, c.recordingAfter ? "OK" : "нет");
    }
  }
}

TEST_F(RecorderTest, CycleFileByteForByte) {
  view.description = "Плата 1";
  Packet(0x04, 25, 26, 24);  // starts the cycle and is its first sample, at 00:00
  now += 1.0 * OneSecond;
  Packet(0x04, 183, 176, 150);
  now += 59.0 * 60 * OneSecond;
  Packet(0x24, 65535, 0, 7);
  now += OneSecond;
  Packet(0x00, 1, 2, 3);  // ends the cycle and is not recorded

  const fs::path file = dir / "Report" / "2024.03.15 14.05.09.xls";
  ASSERT_EQ(view.asked.size(), 1u);
  EXPECT_EQ(fs::path(view.asked[0]), file);
  EXPECT_EQ(view.finished, view.asked);
  EXPECT_TRUE(view.discarded.empty());  // kept
  EXPECT_EQ(recorder.CycleStamp(), "2024.03.15 14:05:09");
  EXPECT_DOUBLE_EQ(recorder.CycleStart(), Start);
  EXPECT_EQ(ReadFile(file), std::string(ReportHeader) +
                                "00:00\t25\t26\t24\r\n"
                                "00:01\t183\t176\t150\r\n"
                                "59:01\t65535\t0\t7\r\n" +
                                DescriptionLine("Плата 1"));
  ASSERT_EQ(samples.RowCount, 3);
  EXPECT_EQ(samples.Row(2)[ColTr], 65535);
  EXPECT_NEAR(samples.GetDateTime(ColTime, 1) * SecondsPerDay, 1.0, 1e-6);
  EXPECT_FALSE(view.editable);
}

TEST_F(RecorderTest, AnswerNoDeletesTheFileAndANewCycleClearsTheTable) {
  view.keep = false;
  Packet(0x04, 25, 26, 24);
  Packet(0x04, 30, 31, 32);
  Packet(0x00, 0, 0, 0);
  EXPECT_EQ(samples.RowCount, 2);
  EXPECT_FALSE(fs::exists(view.asked.at(0)));
  EXPECT_EQ(view.panel1, "нет");
  // The hooks name the same file: finished before the question, discarded after its deletion.
  EXPECT_EQ(view.finished, view.asked);
  EXPECT_TRUE(view.askedAfterFinished);
  EXPECT_TRUE(view.finishedFileEnds);
  EXPECT_EQ(view.discarded, view.asked);
  EXPECT_TRUE(view.discardedWasGone);

  now += 10 * OneSecond;
  Packet(0x04, 40, 41, 42);
  EXPECT_EQ(view.started, 2);
  EXPECT_EQ(samples.RowCount, 1);
  EXPECT_EQ(samples.Row(0)[ColTr], 40);
}

TEST_F(RecorderTest, StatusPanelsAndGlyphFollowEveryPacket) {
  Packet(0x20, 0, 0, 0);
  EXPECT_EQ(view.panel2, "Открыт");
  Packet(0x44, 0, 0, 0);
  EXPECT_EQ(view.panel2, "Закрыт");
  Packet(0x24, 0, 0, 0);
  EXPECT_EQ(view.panel2, "Открыт");
  EXPECT_EQ(view.glyphs, (std::vector<int>{1, 0, 1}));
}

TEST_F(RecorderTest, ARefusedReportFolderSendsTheReportToTheFallbackFolder) {
  // A file where the report folder should be.
  std::ofstream(dir / "Report", std::ios::binary) << "not a folder";
  const std::string refused = (dir / "Report").string() + "/";
  const std::string fallback = (dir / "data" / "lorn" / "Report").string() + "/";
  recorder.SetFallbackDir(fallback);
  view.description = "D";
  Packet(0x04, 25, 26, 24);
  const std::string kept = fallback + "2024.03.15 14.05.09.xls";
  EXPECT_EQ(view.refused, std::vector<std::string>{refused + " -> " + kept}) << "told at the start of the cycle";
  Packet(0x00, 0, 0, 0);
  EXPECT_EQ(view.asked, std::vector<std::string>{kept});
  EXPECT_EQ(ReadFile(kept), std::string(ReportHeader) + "00:00\t25\t26\t24\r\n" + DescriptionLine("D"));

  // With no fallback that takes it, the cycle is in the table only, and the view says so.
  recorder.SetFallbackDir(refused);
  view.asked.clear();
  Packet(0x04, 25, 26, 24);
  Packet(0x04, 26, 27, 25);
  Packet(0x00, 0, 0, 0);
  EXPECT_EQ(view.refused.back(), refused + " -> ");
  EXPECT_EQ(samples.RowCount, 2);
  EXPECT_TRUE(view.asked.empty());
  EXPECT_TRUE(view.editable);  // stays editable: no file was closed
}

TEST_F(RecorderTest, StageRowNotesTheLatestRowOfEachStageAndIgnoresUnknownStages) {
  Packet(0x04, 25, 25, 25, 0);
  Packet(0x04, 26, 26, 26, 0);
  Packet(0x04, 27, 27, 27, 2);
  Packet(0x04, 28, 28, 28, 9);  // no such stage: recorded, but noted for none
  EXPECT_EQ(recorder.StageRow()[0], 1);
  EXPECT_EQ(recorder.StageRow()[2], 2);
  EXPECT_EQ(recorder.CurrentStage(), 9);
  EXPECT_EQ(samples.RowCount, 4);
}

TEST_F(RecorderTest, UserEndingACycleWhileSamplesArriveLeavesTheDescriptionLast) {
  view.description = "END";
  for (int round = 0; round < 20; ++round) {
    Packet(0x04, 25, 26, 24);
    ASSERT_TRUE(recorder.Recording());
    std::atomic<bool> stop{false};
    std::thread reader([&] {
      while (!stop) recorder.LogSample(100, 101, 102);  // the reader thread's per-sample step
    });
    std::this_thread::yield();
    recorder.ToggleRecording();  // the user switches reading off mid-cycle
    stop = true;
    reader.join();
    Ask();
    const std::string text = ReadFile(view.asked.back());
    ASSERT_GE(text.size(), 5u);
    EXPECT_EQ(text.substr(text.size() - 5), "END\r\n") << "round " << round;
    now += OneSecond;
  }
}

TEST_F(RecorderTest, ALinkUnderTheReportsNameIsNeverWrittenThrough) {
  const fs::path reportDir = dir / "Report";
  const fs::path file = reportDir / "2024.03.15 14.05.09.xls";
  const fs::path victim = dir / "victim.txt";
  struct Case {
    const char* what;
    void (*make)(const fs::path& target, const fs::path& link, std::error_code& error);
  } cases[] = {
      {"symbolic link", [](const fs::path& t, const fs::path& l, std::error_code& e) { fs::create_symlink(t, l, e); }},
      {"hard link", [](const fs::path& t, const fs::path& l, std::error_code& e) { fs::create_hard_link(t, l, e); }},
  };
  std::string notMade;
  view.description = "D";
  for (const Case& c : cases) {
    fs::remove_all(reportDir);
    fs::create_directories(reportDir);
    std::ofstream(victim, std::ios::binary) << "keep me";
    std::error_code error;
    c.make(victim, file, error);
    if (error) {  // Windows lets only privileged users make symbolic links; Wine's C++ library none
      notMade += std::string(" ") + c.what + ": " + error.message() + ";";
      continue;
    }
    Packet(0x04, 25, 26, 24);
    Packet(0x00, 0, 0, 0);
    EXPECT_EQ(ReadFile(victim), "keep me") << c.what;
    const fs::path report = reportDir / "2024.03.15 14.05.09 (2).xls";  // the name is taken: the next free one
    EXPECT_EQ(fs::path(recorder.ReportPath()), report) << c.what;
    EXPECT_EQ(ReadFile(report), std::string(ReportHeader) + "00:00\t25\t26\t24\r\n" + DescriptionLine("D")) << c.what;
    EXPECT_EQ(std::distance(fs::directory_iterator(reportDir), {}), 2) << c.what;  // no temporary left
  }
  if (!notMade.empty()) GTEST_SKIP() << "links this system cannot make, not tested:" << notMade;
}

TEST_F(RecorderTest, TheQuestionWaitsWhileTheNextCycleRecordsAndAnswersOnlyItsOwnFile) {
  view.description = "first";
  HandOff(0x04, 25, 26, 24);
  now += OneSecond;
  HandOff(0x00, 0, 0, 0);
  // Ended: the file is complete and closed before anyone is asked.
  const auto first = recorder.NextQuestion();
  ASSERT_TRUE(first);
  EXPECT_EQ(view.pending, 1);
  EXPECT_FALSE(recorder.ReportOpen());
  EXPECT_FALSE(view.editable);
  EXPECT_EQ(ReadFile(first->path), std::string(ReportHeader) + "00:00\t25\t26\t24\r\n" + DescriptionLine("first"));

  // The next cycle starts and records while the question waits.
  now += 5 * OneSecond;
  HandOff(0x04, 30, 31, 32);
  now += OneSecond;
  HandOff(0x04, 33, 34, 35);
  const std::string second = recorder.ReportPath();
  EXPECT_NE(second, first->path);
  recorder.AnswerQuestion(first->id, false);
  EXPECT_FALSE(fs::exists(first->path));
  EXPECT_FALSE(recorder.NextQuestion());
  ASSERT_TRUE(recorder.ReportOpen());

  view.description = "second";
  now += OneSecond;
  HandOff(0x04, 36, 37, 38);
  HandOff(0x00, 0, 0, 0);
  EXPECT_EQ(ReadFile(second), std::string(ReportHeader) +
                                  "00:00\t30\t31\t32\r\n"
                                  "00:01\t33\t34\t35\r\n"
                                  "00:02\t36\t37\t38\r\n" +
                                  DescriptionLine("second"));
  EXPECT_EQ(samples.RowCount, 3);
}

TEST_F(RecorderTest, AReportOfTheSameSecondTakesTheNextFreeSuffixAndNeverReplacesAnother) {
  // Reports and records already there, as a clock set back or two cycles in one second leave them.
  const fs::path reportDir = dir / "Report";
  fs::create_directories(reportDir);
  std::ofstream(reportDir / "2024.03.15 14.05.09.xls", std::ios::binary) << "earlier";
  std::ofstream(reportDir / "2024.03.15 14.05.09 (2).json", std::ios::binary) << "{}";  // a record whose report went
  view.description = "second";
  HandOff(0x04, 30, 31, 32);
  HandOff(0x00, 0, 0, 0);
  const fs::path third = reportDir / "2024.03.15 14.05.09 (3).xls";
  EXPECT_EQ(fs::path(recorder.ReportPath()), third);
  EXPECT_EQ(ReadFile(reportDir / "2024.03.15 14.05.09.xls"), "earlier");
  EXPECT_EQ(ReadFile(third), std::string(ReportHeader) + "00:00\t30\t31\t32\r\n" + DescriptionLine("second"));

  // No to the older question deletes its own file only, while the next cycle of that second records.
  const auto older = recorder.NextQuestion();
  ASSERT_TRUE(older);
  HandOff(0x04, 40, 41, 42);
  EXPECT_EQ(fs::path(recorder.ReportPath()), reportDir / "2024.03.15 14.05.09 (4).xls");
  recorder.AnswerQuestion(older->id, false);
  EXPECT_FALSE(fs::exists(third));
  HandOff(0x00, 0, 0, 0);
  EXPECT_EQ(ReadFile(reportDir / "2024.03.15 14.05.09 (4).xls"),
            std::string(ReportHeader) + "00:00\t40\t41\t42\r\n" + DescriptionLine("second"));
}

#ifdef __linux__
TEST_F(RecorderTest, AFullDiskHoldsTheLinesUntilSpaceReturnsAndKeepsWhatItNeverTookInTheFallbackFolder) {
  const fs::path small = dir / "small";
  if (const std::string why = MountSmallFileSystem(small); !why.empty()) GTEST_SKIP() << why;
  recorder.SetReportDir((small / "Report").string() + "/");
  const std::string fallback = (dir / "fallback").string() + "/";
  recorder.SetFallbackDir(fallback);
  view.description = "D";

  // Samples until the disk refuses one (a full page of the report's own is written first).
  std::string lines;
  auto sample = [&](std::uint16_t v) {
    HandOff(0x04, v, v, v);
    lines += SampleLine(now - recorder.CycleStart(), v, v, v);
    now += OneSecond;
  };
  auto untilRefused = [&] {
    for (std::uint16_t v = 100; view.writeFailing.size() % 2 == 0 && v < 1000; ++v) sample(v);
  };

  // Full in the middle of the cycle, space back before its end: one whole report.
  sample(1);
  const std::string first = recorder.ReportPath();
  FillFileSystem(small / "filler");
  untilRefused();
  ASSERT_EQ(view.writeFailing, std::vector<bool>{true});
  sample(2);
  fs::remove(small / "filler");
  sample(3);
  EXPECT_EQ(view.writeFailing, (std::vector<bool>{true, false})) << "told when the lines reach the disk again";
  Packet(0x00, 0, 0, 0);
  EXPECT_EQ(ReadFile(first), std::string(ReportHeader) + lines + DescriptionLine("D"));
  EXPECT_TRUE(view.incomplete.empty());

  // Still full at the end: the report stops where the disk stopped it (mid-line as may be), the
  // rest with a header of its own is a report in the fallback folder, and nothing is lost between.
  now += 60 * OneSecond;
  lines.clear();
  sample(4);
  const std::string second = recorder.ReportPath();
  FillFileSystem(small / "filler");
  untilRefused();
  sample(5);
  Packet(0x00, 0, 0, 0);
  const std::string rest = fallback + fs::path(second).filename().string();
  EXPECT_EQ(view.incomplete, std::vector<std::string>{second + " -> " + rest});
  const std::string cut = ReadFile(second), restText = ReadFile(rest);
  ASSERT_TRUE(restText.starts_with(ReportHeader));
  EXPECT_EQ(cut + restText.substr(ReportHeader.size()), std::string(ReportHeader) + lines + DescriptionLine("D"));
  EXPECT_EQ(view.asked.back(), second);

  // Full before the start: nothing reaches the report folder, and no empty file stays there.
  now += 60 * OneSecond;
  lines.clear();
  sample(6);
  const std::string third = recorder.ReportPath();
  Packet(0x00, 0, 0, 0);
  EXPECT_FALSE(fs::exists(third));
  const std::string whole = fallback + fs::path(third).filename().string();
  EXPECT_EQ(view.refused.back(), (small / "Report").string() + "/ -> " + whole);
  EXPECT_EQ(ReadFile(whole), std::string(ReportHeader) + lines + DescriptionLine("D"));
  EXPECT_EQ(view.asked.back(), whole);
  UnmountSmallFileSystem(small);
}
#endif

}  // namespace
