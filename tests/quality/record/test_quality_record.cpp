/*
 * Tests that a cycle record written as JSON keeps its traceability and its process-window
 * judgement, and reads them back unchanged. A record without them leaves their keys out and reads
 * back with neither. Correcting the traceability rewrites only those fields and leaves unreadable
 * or absent files alone. Judged figures are written as their shortest decimals. The fixture builds
 * the same sample record on each call and gives each test a fresh temporary folder, which TearDown
 * removes.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <fstream>

#include "platform/core/file_bytes.h"
#include "quality/record/cycle_record.h"
#include "quality/record/quality_json.h"
#include "tests/quality/qc/qc_cycles.h"
#include "tests/temp_folder.h"

namespace fs = std::filesystem;

namespace {

class QualityRecord : public testing::Test {
 protected:
  // Removes the folder with every file the test wrote, so no record outlives its test.
  void TearDown() override { fs::remove_all(dir_); }

  // The short-tal cycle judged against SAC305 (tal fails, index 106.11 %), with a lot.
  static CycleRecord SampleRecord() {
    const CycleData cycle = CycleOf(ShortTalCycle(), StandardProfile());
    CycleRecord r = MakeCycleRecord(cycle, AnalyseCycle(cycle, {}), "COM7", "2024.03.15 14.05.09.xls", 45366.5, 45366.51);
    r.traceability = Traceability{"Печь 2", "ПУ-12", "0457", "Иванов", {"A1", "B2"}};
    // The window judgement is made apart from the cycle analysis, from metrics measured on the raw
    // samples with default options.
    r.processWindow = JudgeWindow(Sac305Window(), MeasureProcessMetrics(cycle.samples, {}));
    return r;
  }
  // A failed read marks the test failed without stopping it, and returns whatever bytes were read.
  std::string Read(const fs::path& path) {
    std::string bytes;
    EXPECT_EQ(ReadFileBytes(path, bytes), ReadStatus::Ok);
    return bytes;
  }

  // gtest builds a new fixture for each test, so each test gets its own folder.
  fs::path dir_ = MakeTempFolder("quality-record-");
};

TEST_F(QualityRecord, TheLotAndTheWindowJudgementAreKeptAsTheyWere) {
  const CycleRecord written = SampleRecord();
  const fs::path path = dir_ / "r.json";
  ASSERT_TRUE(WriteCycleRecord(path, written));
  const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(Read(path))).object();
  EXPECT_EQ(json.value("lot").toString(), "0457");
  EXPECT_EQ(json.value("operator").toString(), "Иванов");
  const QJsonObject window = json.value("processWindow").toObject();
  EXPECT_EQ(window.value("name").toString(), BuiltInWindowName);
  EXPECT_EQ(window.value("pwi").toDouble(), 106.11);  // 100 × 47.75 / 45, at 0.01
  EXPECT_EQ(window.value("worst").toString(), "tal");
  EXPECT_EQ(window.value("verdict").toString(), "fail");
  const QJsonObject tal = window.value("metrics").toObject().value("tal").toObject();
  EXPECT_EQ(tal.value("value").toDouble(), 57.25);
  EXPECT_EQ(tal.value("min").toDouble(), 60);
  EXPECT_EQ(tal.value("verdict").toString(), "fail");
  const QJsonObject ttp = window.value("metrics").toObject().value("time_to_peak").toObject();
  // A metric with no lower limit is written with an explicit null min, not with the key left out.
  EXPECT_TRUE(ttp.value("min").isNull());

  const std::optional<CycleRecord> read = ReadCycleRecord(path);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->traceability, written.traceability);
  ASSERT_TRUE(read->processWindow);
  // The window rebuilt from the stored judgement must equal the one it was judged against, so the
  // limits survive the round trip.
  EXPECT_EQ(WindowOfJudgement(*read->processWindow), Sac305Window());
  EXPECT_EQ(read->processWindow->worst, ProcessMetric::Tal);
  EXPECT_EQ(read->processWindow->metrics.size(), written.processWindow->metrics.size());
}

TEST_F(QualityRecord, ARecordWithoutThemReadsAsNoneOfThem) {
  CycleRecord old = SampleRecord();
  old.traceability.reset();
  old.processWindow.reset();
  const fs::path path = dir_ / "old.json";
  ASSERT_TRUE(WriteCycleRecord(path, old));
  const std::string json = Read(path);
  // Searching the raw text shows the keys are absent, not merely written as null; the quotes keep
  // a longer key that contains "lot" from matching.
  EXPECT_EQ(json.find("processWindow"), std::string::npos);
  EXPECT_EQ(json.find("\"lot\""), std::string::npos);
  const std::optional<CycleRecord> read = ReadCycleRecord(path);
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->traceability);
  EXPECT_FALSE(read->processWindow);
}

TEST_F(QualityRecord, CorrectingTheLotRewritesOnlyThoseFields) {
  const fs::path path = dir_ / "r.json";
  ASSERT_TRUE(WriteCycleRecord(path, SampleRecord()));
  const Traceability corrected{"Печь 2", "ПУ-13", "0458", "Петров", {"C3"}};
  ASSERT_TRUE(CorrectRecordTraceability(path, corrected));
  std::optional<CycleRecord> read = ReadCycleRecord(path);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->traceability, corrected);
  // Comparing the whole serialised record with a fresh sample that has only the traceability
  // swapped proves no other field, the window judgement included, was touched.
  CycleRecord expected = SampleRecord();
  expected.traceability = corrected;
  EXPECT_EQ(CycleRecordToJson(*read), CycleRecordToJson(expected));

  // A record that is no JSON stays as it was.
  std::ofstream(dir_ / "bad.json", std::ios::binary) << "{not json";
  EXPECT_FALSE(CorrectRecordTraceability(dir_ / "bad.json", corrected));
  EXPECT_EQ(Read(dir_ / "bad.json"), "{not json");
  // A missing record cannot be corrected, and the failed attempt must not create the file.
  EXPECT_FALSE(CorrectRecordTraceability(dir_ / "missing.json", corrected));
  EXPECT_FALSE(fs::exists(dir_ / "missing.json"));
}

}  // namespace

// The record's figures are the shortest decimals of the rounded values, never with binary noise
// (7.77 rounded by multiplying back would read 7.7700000000000005).
TEST(QualityJson, FiguresAreWrittenAsTheShortestDecimal) {
  ProcessMetrics metrics;
  metrics[int(ProcessMetric::MaxCoolingRate)] = 7.769999;
  metrics[int(ProcessMetric::TimeNearPeak)] = 0.94400001;
  // The limit text sets an upper bound of 9 on the cooling rate and a lower bound of 0.5 on the
  // time near peak. The index 86.33 below matches 100 × 7.77 / 9.
  ProcessWindow window{"w", *ParseLimits("max_cooling_rate=..9,time_near_peak=0.5..").limits};
  const std::string json =
      QJsonDocument(WindowJudgementToJson(JudgeWindow(window, metrics))).toJson(QJsonDocument::Compact).toStdString();
  // The trailing comma makes sure no further digits follow the shortest form.
  EXPECT_NE(json.find("\"value\":7.77,"), std::string::npos) << json;
  EXPECT_NE(json.find("\"value\":0.944,"), std::string::npos) << json;
  EXPECT_NE(json.find("\"index\":86.33,"), std::string::npos) << json;
}
