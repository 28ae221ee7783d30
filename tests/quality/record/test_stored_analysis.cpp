// One cycle, one answer: a reopened report with its record shows the recorded answer number for
// number; today's settings that judge otherwise are shown beside it; without a record the report's
// own times are analysed and the analysis says so.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "quality/analysis/analysis_text.h"
#include "quality/analysis/stored_analysis.h"
#include "recording/cycle/time_text.h"
#include "quality/record/cycle_record.h"
#include "tests/quality/analysis/synthetic_curves.h"

namespace {

// Frames 0.3 .. 3 s apart along the reflow curve, with a steep stretch whose rate depends on the
// exact times: the whole seconds of a report give another fastest heating.
CycleData IrregularCycle() {
  std::vector<CycleSample> samples;
  const std::int64_t steps[] = {300, 2700, 1100, 3000, 450, 1900, 800, 2550};
  const std::vector<Corner> corners{{0, 20}, {65, 150}, {125, 150}, {150, 220}, {175, 240}, {205, 240}, {260, 40}};
  for (std::int64_t ms = 0, k = 0; ms <= 260'000; ms += steps[k++ % 8]) {
    const int tr = static_cast<int>(std::lround(TempAt(corners, MsToSeconds(ms))));
    samples.push_back({ms, {tr, tr - 10, 25}});
  }
  CycleData cycle = CycleOf(std::move(samples), StandardProfile());
  cycle.stageChanges = {{0, 1}, {65'000, 2}, {125'000, 3}, {205'000, 5}};
  return cycle;
}

// The report's table: the wall clock's times since the cycle's start, kept to whole seconds, the
// first sample 0.7 s after the start.
void FillReportTable(const CycleData& cycle, LStorage& table) {
  table.SetColumns(SampleColumnTypes, 4);
  for (std::int32_t r = 0; r < static_cast<std::int32_t>(cycle.samples.size()); ++r) {
    table.SetDateTime(ColTime, r, std::floor(cycle.samples[r].Seconds() + 0.7) / SecondsPerDay);
    std::int32_t* row = table.Row(r);
    for (int c = 0; c < ChannelCount; ++c) row[ColTr + c] = cycle.samples[r].temps[c];
  }
}

// The cycle recorded as the window records it, its record written as JSON and read back, and its
// report's table.
struct Reopened {
  explicit Reopened(const CycleData& cycle, const AnalysisSettings& settings = {}) {
    const CycleRecord written = MakeCycleRecord(cycle, AnalyseCycle(cycle, settings), "COM7", "x.xls", 45000, 45000.01);
    const std::optional<CycleRecord> read = CycleRecordFromJson(CycleRecordToJson(written));
    EXPECT_TRUE(read);
    record = read.value_or(written);
    FillReportTable(cycle, table);
  }
  CycleRecord record;
  LStorage table;
};

TEST(StoredAnalysis, ReopenedWithItsRecordGivesTheLiveAnswerNumberForNumber) {
  const CycleData cycle = IrregularCycle();
  const AnalysisSettings settings;
  const CycleAnalysis live = AnalyseCycle(cycle, settings);
  const Reopened r(cycle, settings);
  EXPECT_EQ(r.record.analysis, live);  // what the JSON text holds reads back exactly

  const StoredCycleAnalysis stored = AnalyseStoredCycle(r.table, RecordedCycleOf(r.record), settings);
  EXPECT_EQ(stored.analysis, live);
  EXPECT_FALSE(stored.today);
  EXPECT_EQ(stored.basis, AnalysisBasis::ExactTimes);
  EXPECT_TRUE(StoredAnalysisNotes(stored).empty());

  // The report's whole seconds alone tell another story on these frames: that is why the record
  // keeps the times.
  const StoredCycleAnalysis alone = AnalyseStoredCycle(r.table, std::nullopt, settings);
  EXPECT_EQ(alone.basis, AnalysisBasis::ReportTimes);
  EXPECT_NE(alone.analysis.metrics->channels[ChannelTr].maxHeatingRate, live.metrics->channels[ChannelTr].maxHeatingRate);
  EXPECT_EQ(StoredAnalysisNotes(alone).at(0), "Записи цикла нет: анализ по времени отчета (целые секунды)");
}

TEST(StoredAnalysis, ChangedSettingsShowTheRecordedAnswerAndTodaysBesideIt) {
  const CycleData cycle = IrregularCycle();
  const Reopened r(cycle);
  ASSERT_EQ(r.record.analysis.verdict, Verdict::Pass);
  AnalysisSettings stricter;
  stricter.conformance.maxHeatingRate = 1.5;
  const StoredCycleAnalysis stored = AnalyseStoredCycle(r.table, RecordedCycleOf(r.record), stricter);
  EXPECT_EQ(stored.analysis, r.record.analysis);
  ASSERT_TRUE(stored.today);
  EXPECT_EQ(stored.today->verdict, Verdict::Fail);
  const std::vector<std::string> notes = StoredAnalysisNotes(stored);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0], "Итог записан при окончании цикла; по текущим настройкам итог другой: Не соответствует профилю");
  EXPECT_EQ(notes[1].rfind("По текущим настройкам: Скорость нагрева Tr: ", 0), 0u) << notes[1];
  EXPECT_NE(notes[1].find("(≤ 1,5 °C/с) — не норма"), std::string::npos) << notes[1];
}

// The deviation from a reference run is measured against a curve the report does not hold: the
// record keeps it, a reopened report takes it as recorded, today's answer included.
TEST(StoredAnalysis, TheDeviationFromAReferenceIsTakenAsRecorded) {
  const CycleData cycle = IrregularCycle();
  CycleAnalysis analysis = AnalyseCycle(cycle, {});
  ASSERT_EQ(analysis.verdict, Verdict::Pass);
  ReferenceComparison reference;
  reference.targetName = "ПУ-12";
  reference.report = "2024.03.15 14.05.09.xls";
  reference.alignment = ReferenceAlignment::SoakBottom;
  reference.shiftMs = -1500;
  reference.deviation = ReferenceDeviation{4.25, 56.5, 3.08, 100.25};
  reference.limit = 3;
  AddCheck(analysis, *DeviationCheck(reference, false));
  ASSERT_EQ(analysis.verdict, Verdict::Fail);
  CycleRecord written = MakeCycleRecord(cycle, analysis, "COM7", "x.xls", 45000, 45000.01);
  written.reference = reference;
  const std::optional<CycleRecord> read = CycleRecordFromJson(CycleRecordToJson(written));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->reference, reference);
  EXPECT_EQ(read->analysis, analysis);

  LStorage table;
  FillReportTable(cycle, table);
  const StoredCycleAnalysis stored = AnalyseStoredCycle(table, RecordedCycleOf(*read), {});
  EXPECT_EQ(stored.analysis, analysis);
  EXPECT_FALSE(stored.today) << "no other answer today for want of the reference's curve";
  AnalysisSettings stricter;
  stricter.conformance.maxHeatingRate = 1.5;
  const StoredCycleAnalysis today = AnalyseStoredCycle(table, RecordedCycleOf(*read), stricter);
  ASSERT_TRUE(today.today);
  EXPECT_EQ(today.today->checks.back(), analysis.checks.back());

  // Not aligned (the cycle never reached the soak band), no limit: the figures read back as none.
  ReferenceComparison unaligned = reference;
  unaligned.shiftMs.reset();
  unaligned.deviation.reset();
  unaligned.limit.reset();
  written.reference = unaligned;
  EXPECT_EQ(CycleRecordFromJson(CycleRecordToJson(written))->reference, unaligned);
  // Written before references existed, or by a later program with another form of it: none.
  written.reference.reset();
  std::string json = CycleRecordToJson(written);
  EXPECT_EQ(json.find("\"reference\""), std::string::npos);
  EXPECT_FALSE(CycleRecordFromJson(json)->reference);
  written.reference = reference;
  json = CycleRecordToJson(written);
  json.replace(json.find("\"version\": 1"), 14, "\"version\": 2");
  EXPECT_FALSE(CycleRecordFromJson(json)->reference);
}

TEST(StoredAnalysis, FirstFormatRecordIsReadAndAnalysedOnTheReportsTimes) {
  const CycleData cycle = IrregularCycle();
  const Reopened r(cycle);
  std::string json = CycleRecordToJson(r.record);
  json.replace(json.find("\"formatVersion\": 2"), 18, "\"formatVersion\": 1");
  json.replace(json.find("\"sampleMilliseconds\""), 20, "\"somethingElse\"");
  const std::optional<CycleRecord> old = CycleRecordFromJson(json);
  ASSERT_TRUE(old);
  EXPECT_TRUE(old->sampleMs.empty());
  const StoredCycleAnalysis stored = AnalyseStoredCycle(r.table, RecordedCycleOf(*old), {});
  EXPECT_EQ(stored.basis, AnalysisBasis::RecordReportTimes);
  EXPECT_EQ(stored.analysis, r.record.analysis);  // the recorded answer is what is shown
  EXPECT_EQ(StoredAnalysisNotes(stored).at(0), "В записи цикла нет времени отсчетов: пересчет по времени отчета (целые секунды)");
}

TEST(StoredAnalysis, RecordNumbersCarryNoBinaryNoise) {
  const std::string json = CycleRecordToJson(Reopened(IrregularCycle()).record);
  // No number with more than three decimals (seconds to 0.001, °C and °C/s to 0.01).
  const std::regex noisy(R"([0-9]\.[0-9]{4,})");
  std::smatch m;
  EXPECT_FALSE(std::regex_search(json, m, noisy)) << m.str();
}

}  // namespace
