/*
 * Checks the cycle record: it is built from a synthetic cycle and its analysis, written as JSON
 * next to its report and read back field by field, and malformed or ill-typed text must read as no
 * record or as absent members. It also checks the durable write, which leaves a whole file or
 * none, and the choice of folder when the report's own folder cannot hold the record. Times are
 * days since 1899-12-30 as doubles, as LocalDays builds them, and must round-trip through ISO text
 * with the local offset. Each test gets its own folder, removed again on teardown.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "tests/quality/analysis/synthetic_curves.h"
#include "recording/cycle/time_text.h"
#include "quality/record/cycle_record.h"
#include "quality/record/durable_record.h"
#include "quality/record/record_json.h"
#ifdef __linux__
#include "tests/support/small_file_system.h"
#endif

namespace fs = std::filesystem;

namespace {

class CycleRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep runs and tests apart; removing first clears anything
    // left behind by a run that did not finish.
    dir_ = fs::temp_directory_path() / ("cycle_record_" + std::to_string(QCoreApplication::applicationPid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Days since 1899-12-30 plus the fraction of the day; for example 14:05:09.123 adds (50400 + 300
  // + 9.123) / 86400, about 0.5869.
  static double LocalDays(int y, int mo, int d, int h, int mi, double s) {
    return QDate(1899, 12, 30).daysTo(QDate(y, mo, d)) + (h * 3600 + mi * 60 + s) / SecondsPerDay;
  }

  // A reflow cycle of 260 s with a standard profile at the start, another profile during it,
  // stage changes and one interval without frames (samples 100 .. 110 s missing).
  static CycleRecord SampleRecord() {
    CycleData cycle = CycleOf(SampleCurve(ReflowCorners, EvenTimes(260)), StandardProfile());
    // Drops the samples strictly between 100 s and 110 s, which the metrics must report as the
    // single gap {100, 110}.
    std::erase_if(cycle.samples, [](const CycleSample& s) { return s.ms > 100'000 && s.ms < 110'000; });
    // A different profile takes over 12 s into the cycle.
    cycle.profilesDuring = {{12'000, AcceleratedProfile(60, 60, 90)}};
    cycle.stageChanges = {{0, 0}, {60'000, 1}, {125'000, 2}, {210'000, 3}};
    const CycleAnalysis analysis = AnalyseCycle(cycle, {});
    // The wall-clock span is 14:09:30.623 − 14:05:09.123 = 261.5 s, yet the record's duration must
    // be 260, taken from the samples and not from these times.
    return MakeCycleRecord(cycle, analysis, "COM7", "2024.03.15 14.05.09.xls", LocalDays(2024, 3, 15, 14, 5, 9.123),
                           LocalDays(2024, 3, 15, 14, 9, 30.623));
  }

  fs::path dir_;
};

TEST_F(CycleRecordTest, WrittenAndReadBackWhole) {
  const CycleRecord written = SampleRecord();
  ASSERT_TRUE(written.analysis.metrics);
  ASSERT_EQ(written.analysis.metrics->gaps, (std::vector<FrameGap>{{100, 110}}));
  EXPECT_EQ(written.analysis.verdict, Verdict::Pass);
  EXPECT_DOUBLE_EQ(written.durationSeconds, 260);  // first to last sample, as the metrics count it

  // The record takes the report's name with .json in place of .xls.
  const fs::path path = RecordPathFor(dir_ / "2024.03.15 14.05.09.xls");
  EXPECT_EQ(path.filename(), "2024.03.15 14.05.09.json");
  ASSERT_TRUE(WriteCycleRecord(path, written));

  const std::optional<CycleRecord> read = ReadCycleRecord(path);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->formatVersion, 2);
  EXPECT_EQ(read->programVersion, ProgramVersion());
  EXPECT_EQ(read->source, "COM7");
  EXPECT_EQ(read->reportName, "2024.03.15 14.05.09.xls");
  // Half a millisecond in days as the tolerance: the text keeps times to the millisecond.
  EXPECT_NEAR(read->startDateTime, written.startDateTime, 0.5 / MillisecondsPerDay);
  EXPECT_NEAR(read->endDateTime, written.endDateTime, 0.5 / MillisecondsPerDay);
  EXPECT_DOUBLE_EQ(read->durationSeconds, 260);
  EXPECT_EQ(read->sampleMs, written.sampleMs);
  EXPECT_EQ(read->profileAtStart, StandardProfile());
  EXPECT_EQ(read->profilesDuring, written.profilesDuring);
  EXPECT_EQ(read->stageChanges, written.stageChanges);
  EXPECT_EQ(read->analysis.metrics, written.analysis.metrics);
  EXPECT_EQ(read->analysis.profile, StandardProfile());
  EXPECT_EQ(read->analysis.channel, ChannelTr);
  EXPECT_EQ(read->analysis.checks, written.analysis.checks);
  EXPECT_EQ(read->analysis.verdict, Verdict::Pass);

  // The text a person or another tool reads.
  std::ifstream in(path);
  const std::string json((std::istreambuf_iterator<char>(in)), {});
  // Fragments of the indented text that a person or another tool would search for, including the
  // "gaps" start at 100 s.
  for (const char* fragment : {"\"formatVersion\": 2", "\"programVersion\": \"2.2.0\"", "\"source\": \"COM7\"",
                               "\"start\": \"2024-03-15T14:05:09.123", "\"kind\": \"standard\"", "\"Tp\": 217",
                               "\"fromSeconds\": 100", "\"verdict\": \"pass\""})
    EXPECT_NE(json.find(fragment), std::string::npos) << fragment;
  // Nothing but the record is left in the folder (no temporary file).
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(CycleRecordTest, TrueDurationOfACycleLongerThanAnHour) {
  // 4100 s is 1 h 08 min 20 s; start 23:30:00 and end 00:38:20.5 the next day differ by 4100.5 s,
  // but the duration must still come from the samples.
  const CycleData cycle = CycleOf(SampleCurve(DryingCorners, EvenTimes(4100)), DryingProfile(120, 4000));
  const CycleRecord r = MakeCycleRecord(cycle, AnalyseCycle(cycle, {}), "USB", "2024.03.15 23.30.00.xls",
                                        LocalDays(2024, 3, 15, 23, 30, 0), LocalDays(2024, 3, 16, 0, 38, 20.5));
  EXPECT_DOUBLE_EQ(r.durationSeconds, 4100);  // the report's time column would read 08:20
  const std::optional<CycleRecord> read = CycleRecordFromJson(CycleRecordToJson(r));
  ASSERT_TRUE(read);
  EXPECT_DOUBLE_EQ(read->durationSeconds, 4100);
  EXPECT_NEAR(read->analysis.metrics->channels[ChannelTr].secondsAtDrying.value(), 4005, 1e-9);
  EXPECT_EQ(read->analysis.verdict, Verdict::Pass);
  EXPECT_EQ(read->source, "USB");
}

TEST_F(CycleRecordTest, NoProfileIsRecordedAsNone) {
  const CycleData cycle = CycleOf(SampleCurve(ReflowCorners, EvenTimes(260)));
  const std::optional<CycleRecord> read =
      CycleRecordFromJson(CycleRecordToJson(MakeCycleRecord(cycle, AnalyseCycle(cycle, {}), "COM1", "x.xls", 45000, 45000.01)));
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->profileAtStart);
  EXPECT_FALSE(read->analysis.profile);
  EXPECT_TRUE(read->analysis.checks.empty());
  EXPECT_EQ(read->analysis.verdict, Verdict::Unknown);
  EXPECT_FALSE(read->analysis.metrics->channels[ChannelTr].secondsAboveMelting);
}

TEST_F(CycleRecordTest, MalformedRecordsAreNoRecord) {
  const std::string valid = CycleRecordToJson(SampleRecord());
  std::string otherVersion = valid;
  // 18 is the length of "\"formatVersion\": 2", so only the version digit changes.
  otherVersion.replace(otherVersion.find("\"formatVersion\": 2"), 18, "\"formatVersion\": 3");
  // Empty, non-JSON, an array, an empty object, no version, another format, another version, a
  // cut-off half, and raw bytes; the explicit length 4 keeps the leading NUL in the string.
  const std::string cases[] = {
      "", "not json", "[]", "{}", "{\"format\": \"lorn-cycle-record\"}", "{\"format\": \"other\", \"formatVersion\": 1}",
      otherVersion, valid.substr(0, valid.size() / 2), std::string("\x00\xff\xfe{", 4),
  };
  for (const std::string& text : cases) {
    EXPECT_FALSE(CycleRecordFromJson(text)) << text.substr(0, 40);
    const fs::path path = dir_ / "bad.json";
    std::ofstream(path, std::ios::binary) << text;
    EXPECT_FALSE(ReadCycleRecord(path));
  }
  // A missing path and a folder that carries the record's extension must both read as no record.
  EXPECT_FALSE(ReadCycleRecord(dir_ / "missing.json"));
  fs::create_directory(dir_ / "folder.json");
  EXPECT_FALSE(ReadCycleRecord(dir_ / "folder.json"));
}

TEST_F(CycleRecordTest, IllTypedMembersReadAsAbsent) {
  // Version 1 is still accepted; wrongly typed members read as absent, non-object list entries are
  // skipped, an unknown check is dropped and an unknown verdict reads as Unknown, without
  // rejecting the whole record.
  const std::optional<CycleRecord> r = CycleRecordFromJson(
      R"({"format": "lorn-cycle-record", "formatVersion": 1, "start": 5, "metrics": "x", "stageChanges": 7,
          "profileAtStart": {"kind": "reflow"}, "profilesDuring": [1, {"seconds": 3, "profile": {"kind": "drying", "Tc": 90}}],
          "conformance": {"checks": [{"check": "later", "verdict": "pass"}, {"check": "soak", "value": "x", "limit": 60}],
                          "verdict": "maybe"}})");
  ASSERT_TRUE(r);
  EXPECT_DOUBLE_EQ(r->startDateTime, 0);
  EXPECT_FALSE(r->analysis.metrics);
  EXPECT_TRUE(r->stageChanges.empty());
  EXPECT_FALSE(r->profileAtStart);
  ASSERT_EQ(r->profilesDuring.size(), 1u);
  EXPECT_EQ(r->profilesDuring[0].profile.dryingTemp, 90);
  ASSERT_EQ(r->analysis.checks.size(), 1u);
  EXPECT_EQ(r->analysis.checks[0].kind, CheckKind::Soak);
  EXPECT_FALSE(r->analysis.checks[0].value);
  EXPECT_EQ(r->analysis.verdict, Verdict::Unknown);
}

TEST_F(CycleRecordTest, WriteReplacesAnOlderRecordAndFailsWithoutAFolder) {
  const fs::path path = dir_ / "r.json";
  // An existing file is replaced, but this writer does not create missing folders.
  std::ofstream(path) << "old";
  ASSERT_TRUE(WriteCycleRecord(path, SampleRecord()));
  EXPECT_TRUE(ReadCycleRecord(path));
  EXPECT_FALSE(WriteCycleRecord(dir_ / "no such folder" / "r.json", SampleRecord()));
}

TEST_F(CycleRecordTest, ADurableRecordIsWholeOrNotThereAndItsFolderIsMade) {
  // Unlike WriteCycleRecord, the durable write creates "new folder" itself.
  const fs::path path = dir_ / "new folder" / "2024.03.15 14.05.09.json";
  CycleRecord record = SampleRecord();
  record.interrupted = true;
  ASSERT_TRUE(WriteDurableRecord(path, record));
  const std::optional<CycleRecord> read = ReadCycleRecord(path);
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->interrupted);
  // A record that was never marked reads back as not interrupted.
  EXPECT_FALSE(CycleRecordFromJson(CycleRecordToJson(SampleRecord()))->interrupted);
#ifdef __linux__
  const fs::path small = dir_ / "small";
  // The small file system cannot be mounted on every machine; the test is skipped with the reason
  // instead of failing.
  if (const std::string why = MountSmallFileSystem(small); !why.empty()) GTEST_SKIP() << why;
  // Fills the small file system so the write runs out of space partway through.
  FillFileSystem(small / "filler");
  EXPECT_FALSE(WriteDurableRecord(small / "r.json", record));
  EXPECT_FALSE(fs::exists(small / "r.json")) << "no empty or cut record left";
  fs::remove(small / "filler");
  EXPECT_TRUE(WriteDurableRecord(small / "r.json", record));
  EXPECT_TRUE(ReadCycleRecord(small / "r.json"));
  UnmountSmallFileSystem(small);
#endif
}

// Where a kept report's record goes when it cannot stand beside the report (here a file stands
// where the report's folder should be): beside the rest of the report, else in the fallback folder,
// never over the place that refused it.
TEST_F(CycleRecordTest, AKeptRecordGoesBesideTheRestOrIntoTheFallbackFolder) {
  // A file named "blocked" means any path below it cannot be a folder, so a record cannot be
  // written there.
  std::ofstream(dir_ / "blocked") << "a file, not a folder";
  const fs::path refused = dir_ / "blocked" / "2024.03.15 14.05.09.xls";
  const fs::path rest = dir_ / "fallback" / "2024.03.15 14.05.09.xls";
  const fs::path fallback = dir_ / "fallback";
  struct Case {
    fs::path report, rest, fallbackDir, expected;
  } cases[] = {
      {dir_ / "Report" / "a.xls", rest, fallback, dir_ / "Report" / "a.json"},  // beside, whatever else there is
      {refused, rest, {}, dir_ / "fallback" / "2024.03.15 14.05.09.json"},      // beside the rest
      {refused, {}, dir_ / "other", dir_ / "other" / "2024.03.15 14.05.09.json"},
      {refused, {}, dir_ / "blocked", {}},  // the fallback folder is the refused one
      {refused, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report.string() + " / " + c.rest.string() + " / " + c.fallbackDir.string());
    EXPECT_EQ(KeepRecordDurably(c.report, c.rest, c.fallbackDir, SampleRecord()), c.expected);
    // An empty expectation means no file was written, so there is nothing to read back.
    if (!c.expected.empty()) {
      EXPECT_TRUE(ReadCycleRecord(c.expected));
    }
  }
}

TEST(RecordDateTime, IsoTextCarriesTheLocalTimeAndItsOffset) {
  // 8:00:00 plus 0.25 s, which must show as .250 in the text.
  const double days = QDate(1899, 12, 30).daysTo(QDate(2024, 7, 1)) + (8 * 3600 + 0.25) / SecondsPerDay;
  const QString iso = DateTimeToIso(days);
  EXPECT_TRUE(iso.startsWith("2024-07-01T08:00:00.250")) << iso.toStdString();
  const QDateTime parsed = QDateTime::fromString(iso, Qt::ISODateWithMs);
  // The offset written must be the local offset in force at that date, summer or winter.
  EXPECT_EQ(parsed.offsetFromUtc(), QDateTime(QDate(2024, 7, 1), QTime(8, 0), Qt::LocalTime).offsetFromUtc());
  EXPECT_NEAR(*DateTimeFromIso(iso), days, 0.5 / MillisecondsPerDay);
  EXPECT_FALSE(DateTimeFromIso("yesterday"));

  // Text written under another offset reads as this machine's local time of the same moment, as
  // Qt converts it, on both sides of a change to summer time and before 1970.
#ifdef _WIN32
  const char* zones[] = {nullptr};
#else
  // POSIX TZ strings; the CET rule switches to summer time on the last Sunday of March at 01:00
  // UTC, which the first two texts straddle.
  const char* zones[] = {nullptr, "UTC0", "MSK-3", "CET-1CEST,M3.5.0,M10.5.0/3"};
  // Saved so the machine's zone can be put back once the loop has run.
  const std::string savedZone = std::getenv("TZ") ? std::getenv("TZ") : "";
#endif
  for (const char* zone : zones) {
#ifndef _WIN32
    // tzset makes the C library take up the new TZ before Qt converts any times.
    if (zone) setenv("TZ", zone, 1), tzset();
#endif
    for (const char* text : {"2024-03-31T00:59:59.999Z", "2024-03-31T01:00:00.000Z", "2024-10-27T03:30:00.125+05:00",
                             "2024-07-01T08:00:00+03:00", "1969-12-31T23:59:59.500Z"}) {
      const QDateTime local = QDateTime::fromString(text, Qt::ISODateWithMs).toLocalTime();
      const double expected =
          QDate(1899, 12, 30).daysTo(local.date()) + local.time().msecsSinceStartOfDay() / double(MillisecondsPerDay);
      // Exact equality: the reader has to produce the same days value as this conversion through
      // Qt's local time.
      EXPECT_EQ(DateTimeFromIso(text), expected) << text << " in " << (zone ? zone : "the machine's zone");
    }
  }
#ifndef _WIN32
  savedZone.empty() ? unsetenv("TZ") : setenv("TZ", savedZone.c_str(), 1);
  tzset();
#endif
}

}  // namespace
