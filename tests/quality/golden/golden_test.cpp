// The reference runs as the window and lorn-report find them: marks kept in a real data folder,
// the marked reports read from real files with their records, and a reference whose file is gone.
#include <gtest/gtest.h>

#include "quality/golden/reference_in_force.h"
#include "platform/core/private_profile.h"
#include "platform/core/system_files.h"
#include "quality/record/cycle_record.h"
#include "tests/recording/reports/report_fixture.h"

namespace {

class ReferenceFolder : public ::testing::Test {
 protected:
  std::filesystem::path Data() const { return dir.Path(); }
  std::filesystem::path Marks() const { return Data() / ReferenceFileName; }
  // A report of four samples 0, 1, 2, 3 s apart in its times: 25, 100, 160, 200 °C on Tr.
  std::filesystem::path WriteReport(const std::string& stamp) const {
    // Any text passed after the rows (here "Эталон") makes the report complete; CutOffReportBytes
    // at 423 writes one without it, and that is refused as a reference.
    dir.Write(stamp + ".xls", ReportBytes({{0, 25, 24, 23}, {1, 100, 90, 80}, {2, 160, 150, 140}, {3, 200, 190, 180}},
                                          "Эталон"));
    return Data() / Utf8Path(stamp + ".xls");
  }
  TempReportDir dir;
};

TEST_F(ReferenceFolder, MarksSurviveARestartAndTheProductComesBeforeTheWindow) {
  std::vector<ReferenceMark> marks;
  MarkReference(marks, {ReferenceTarget::Product, "ПУ-12", Data() / Utf8Path("Отчеты/2024.03.15 14.05.09.xls")});
  MarkReference(marks, {ReferenceTarget::Window, "Паста Б", Data() / "b.xls"});
  // Marking the same target and name again replaces the earlier mark instead of adding one, so two
  // marks remain.
  MarkReference(marks, {ReferenceTarget::Product, "ПУ-12", Data() / "c.xls"});  // replaces the first
  ASSERT_EQ(marks.size(), 2u);
  // A false result from SaveReferenceMarks is the successful case; the marks then read back equal.
  ASSERT_FALSE(SaveReferenceMarks(Marks(), marks));
  const std::vector<ReferenceMark> read = LoadReferenceMarks(Marks());
  EXPECT_EQ(read, marks);

  // The product's mark wins over the window's; an unmarked product (ПУ-13) or an empty one falls
  // back to the window mark, and with neither matching there is no reference.
  EXPECT_EQ(ReferenceFor(read, "ПУ-12", "Паста Б")->report, Data() / "c.xls");
  EXPECT_EQ(ReferenceFor(read, "ПУ-13", "Паста Б")->report, Data() / "b.xls");
  EXPECT_EQ(ReferenceFor(read, "", "Паста Б")->target, ReferenceTarget::Window);
  EXPECT_FALSE(ReferenceFor(read, "ПУ-13", "SAC305 (J-STD-020)"));

  std::vector<ReferenceMark> fewer = read;
  // Unmarking matches target and name together, so the window target with the product's name
  // removes nothing.
  EXPECT_TRUE(UnmarkReference(fewer, ReferenceTarget::Product, "ПУ-12"));
  EXPECT_FALSE(UnmarkReference(fewer, ReferenceTarget::Window, "ПУ-12"));
  ASSERT_EQ(fewer.size(), 1u);

  // A damaged or foreign file holds no marks.
  for (const char* bytes : {"", "{\"format\": \"lorn-refer", "{\"format\": \"other\", \"references\": []}", "[1, 2]"}) {
    dir.Write(ReferenceFileName, bytes);
    EXPECT_TRUE(LoadReferenceMarks(Marks()).empty()) << bytes;
  }
}

TEST_F(ReferenceFolder, TheReferenceIsReadWithItsRecordsExactTimes) {
  const std::filesystem::path report = WriteReport("2024.03.15 14.05.09");
  const ReferenceMark mark{ReferenceTarget::Product, "ПУ-12", report};
  std::optional<LoadedReference> alone = LoadReference(mark);
  ASSERT_TRUE(alone);
  ASSERT_EQ(alone->samples.size(), 4u);
  // With no record beside the report, times are the report's whole seconds: row 3 gives 3000 ms.
  EXPECT_EQ(alone->samples[3].ms, 3000);  // the report's whole seconds
  EXPECT_EQ(alone->samples[2].temps[0], 160);

  CycleRecord record;
  record.sampleMs = {0, 700, 2300, 3100};
  // Once a cycle record exists at RecordPathFor(report), its sampleMs replace the report's times,
  // so row 1 reads 700 ms instead of 1000.
  ASSERT_TRUE(WriteCycleRecord(RecordPathFor(report), record));
  const std::optional<LoadedReference> recorded = LoadReference(mark);
  ASSERT_TRUE(recorded);
  EXPECT_EQ(recorded->samples[1].ms, 700);
  EXPECT_EQ(recorded->samples[3].ms, 3100);
}

TEST_F(ReferenceFolder, AReferenceThatIsGoneIsNoneAndSaysWhy) {
  const std::filesystem::path report = WriteReport("2024.03.15 14.05.09");
  // Four raw bytes that are not a report, for the window mark to point at.
  dir.Write("не отчет.xls", std::string("\0\1\2\3", 4));
  ASSERT_FALSE(SaveReferenceMarks(Marks(), {{ReferenceTarget::Product, "ПУ-12", report},
                                            {ReferenceTarget::Window, "Паста Б", Data() / Utf8Path("не отчет.xls")}}));
  ReferenceInForce inForce = FindReferenceInForce(Data(), "ПУ-12", "Паста Б");
  ASSERT_TRUE(inForce.reference);
  EXPECT_TRUE(inForce.problem.empty());

  std::filesystem::remove(report);
  // The product's mark still applies after its file is removed: there is no fallback to the window
  // mark, and the problem names the missing file.
  inForce = FindReferenceInForce(Data(), "ПУ-12", "Паста Б");
  EXPECT_FALSE(inForce.reference);
  EXPECT_EQ(inForce.problem, "Эталон «ПУ-12» не действует: " + Utf8Text(report) + " — файл не найден");
  // ПУ-13 reaches the window mark, whose file has no samples, so the problem says so.
  inForce = FindReferenceInForce(Data(), "ПУ-13", "Паста Б");
  EXPECT_FALSE(inForce.reference);
  EXPECT_NE(inForce.problem.find("в файле нет отсчетов"), std::string::npos) << inForce.problem;
  // Nothing matches "другое" and there is no product mark for ПУ-13: no reference, and an empty
  // problem, since nothing went wrong.
  inForce = FindReferenceInForce(Data(), "ПУ-13", "другое");
  EXPECT_FALSE(inForce.reference);
  EXPECT_TRUE(inForce.problem.empty()) << "nothing marked for it";
}

// Only a whole run can serve: the report still being recorded (no description line yet) is refused
// when it is marked and is no reference while marked, and so is one whose recording was cut off.
TEST_F(ReferenceFolder, AReportStillBeingRecordedIsNoReference) {
  dir.Write("2024.03.15 15.00.00.xls", CutOffReportBytes({{0, 25, 24, 23}, {1, 100, 90, 80}}));
  const ReferenceMark mark{ReferenceTarget::Product, "ПУ-12", Data() / Utf8Path("2024.03.15 15.00.00.xls")};
  std::string problem, reason;
  // The problem and reason come back through optional out-pointers; at 433 a null problem pointer
  // is passed.
  EXPECT_FALSE(LoadReference(mark, &problem, &reason));
  EXPECT_EQ(reason, "отчет не завершен (еще записывается или прерван)");
  EXPECT_NE(problem.find("не действует"), std::string::npos) << problem;
  ASSERT_FALSE(SaveReferenceMarks(Marks(), {mark}));
  // A mark pointing at an incomplete report gives no reference in force.
  EXPECT_FALSE(FindReferenceInForce(Data(), "ПУ-12", "").reference);
  // Completed, the same file serves.
  dir.Write("2024.03.15 15.00.00.xls", ReportBytes({{0, 25, 24, 23}, {1, 100, 90, 80}}, "готово"));
  EXPECT_TRUE(LoadReference(mark, nullptr, &reason));
}

TEST_F(ReferenceFolder, SettingsComeFromParamIni) {
  const std::string ini = Utf8Text(Data() / "Param.ini");
  // With no Param.ini yet: no limit, alignment at the cycle start, a soak bottom of 150 and
  // channel Tr.
  ReferenceSettings s = LoadReferenceSettings(Data());
  EXPECT_FALSE(s.limit);
  EXPECT_EQ(s.alignment, ReferenceAlignment::CycleStart);
  EXPECT_EQ(s.soakBottom, 150);
  EXPECT_EQ(s.channel, ChannelTr);

  // The limit is written with a decimal comma (2,5 → 2.5); the soak bottom comes from
  // Зона_выдержки_от, and the channel from the cycle analysis section.
  dir.Write("Param.ini", "[Анализ_цикла]\nКанал=Te\n[Окно_процесса]\nЗона_выдержки_от=140\nЗона_выдержки_до=190\n"
                         "[Эталон]\nПредел_отклонения=2,5\nВыравнивание=зона_выдержки\n");
  s = LoadReferenceSettings(Data());
  EXPECT_EQ(s.limit, 2.5);
  EXPECT_EQ(s.alignment, ReferenceAlignment::SoakBottom);
  EXPECT_EQ(s.soakBottom, 140);
  EXPECT_EQ(s.channel, ChannelTe);

  ASSERT_TRUE(SaveReferenceSettings(Data(), ReferenceAlignment::CycleStart, 3.25));
  s = LoadReferenceSettings(Data());
  EXPECT_EQ(s.limit, 3.25);
  EXPECT_EQ(s.alignment, ReferenceAlignment::CycleStart);
  // Saving with std::nullopt clears the limit from the file.
  ASSERT_TRUE(SaveReferenceSettings(Data(), ReferenceAlignment::SoakBottom, std::nullopt));
  EXPECT_FALSE(LoadReferenceSettings(Data()).limit);
  // A limit that does not parse as a number loads as no limit.
  WritePrivateProfileString(ini, ReferenceSection, "Предел_отклонения", "много");
  EXPECT_FALSE(LoadReferenceSettings(Data()).limit) << "an unreadable limit is none";
}

}  // namespace
