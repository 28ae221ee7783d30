/*
 * Checks how the QC settings are read from the program's ini file: the process-window section
 * (liquidus, soak band, second channel, window in force), the cycle-analysis section that supplies
 * the judged channel and rate window, and the traceability values with their barcodes. Each test
 * writes the ini text through the fixture into a fresh temporary folder, then loads it back with
 * the same calls the program uses. Values that are missing or cannot be read fall back to defaults
 * instead of failing the whole load.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "quality/qc/qc_settings.h"
#include "quality/qc/traceability.h"
#include "quality/qc/window_store.h"
#include "tests/temp_folder.h"

namespace {

class QcSettingsFile : public testing::Test {
 protected:
  // Removes the whole folder, the ini and any window folder made inside it, so nothing carries
  // over into the next test.
  void TearDown() override { std::filesystem::remove_all(folder_); }
  // The stream truncates, so each call replaces the file's whole text; binary mode writes "\n" as
  // given, with no CR added on Windows.
  void Write(const std::string& text) { std::ofstream(ini_, std::ios::binary) << text; }
  std::filesystem::path folder_ = MakeTempFolder("qc-settings-");
  std::string ini_ = (folder_ / "Param.ini").string();
};

TEST_F(QcSettingsFile, ReadsItsSectionAndKeepsDefaultsForWhatIsMissingOrWrong) {
  // The file has not been written yet, so every setting is a default and the window in force is
  // the built-in one.
  EXPECT_EQ(LoadQcSettings(ini_).windowName, BuiltInWindowName);  // no file at all
  // The liquidus uses a decimal comma, which must still read as 221.5.
  Write("[Окно_процесса]\nЛиквидус=221,5\nЗона_выдержки_от=140\nЗона_выдержки_до=180\nВторой_канал=te\nОкно=Паста Б\n");
  QcSettings s = LoadQcSettings(ini_);
  EXPECT_EQ(s.liquidus, 221.5);
  EXPECT_EQ(s.soakLow, 140);
  EXPECT_EQ(s.soakHigh, 180);
  EXPECT_EQ(s.secondChannel, ChannelTe);
  EXPECT_EQ(s.windowName, "Паста Б");
  // A band upside down, a word for a number, an unknown channel.
  Write("[Окно_процесса]\nЛиквидус=горячо\nЗона_выдержки_от=200\nЗона_выдержки_до=150\nВторой_канал=T4\n");
  s = LoadQcSettings(ini_);
  // The word cannot be read as a number, so the default liquidus of 217 is kept.
  EXPECT_EQ(s.liquidus, 217);
  // The band 200..150 is not refused: its ends are swapped into 150..200.
  EXPECT_EQ(s.soakLow, 150);
  EXPECT_EQ(s.soakHigh, 200);
  EXPECT_FALSE(s.secondChannel);
  // Writes the name into the same ini, so the next load sees it.
  ASSERT_TRUE(SaveWindowInForce(ini_, "Другое"));
  EXPECT_EQ(LoadQcSettings(ini_).windowName, "Другое");
  std::string error;
  // No window file with that name exists in the window folder, so the window cannot be put in
  // force and the error text has to name the missing window.
  EXPECT_FALSE(WindowInForce(LoadQcSettings(ini_), folder_ / WindowFolderName, &error));
  EXPECT_NE(error.find("Другое"), std::string::npos);
}

TEST_F(QcSettingsFile, TheJudgedChannelAndRateWindowComeFromTheCycleAnalysis) {
  Write("[Анализ_цикла]\nКанал=Ti\nОкно_скорости=10\n[Окно_процесса]\nЛиквидус=200\n");
  // The judged channel and the rate window come from the analysis section, and the liquidus from
  // the process-window section; MetricSettingsFor merges both into one set of metric settings.
  const ProcessMetricSettings s = MetricSettingsFor(LoadQcSettings(ini_), LoadAnalysisSettings(ini_));
  EXPECT_EQ(s.channel, ChannelTi);
  EXPECT_EQ(s.rateWindowSeconds, 10);
  EXPECT_EQ(s.liquidus, 200);
}

TEST_F(QcSettingsFile, TraceabilityKeepsItsValuesAndTheOvenDefaultsToTheComputer) {
  // With no file yet, the oven falls back to the computer name that is passed in.
  EXPECT_EQ(LoadTraceability(ini_, "PC-7").values.oven, "PC-7");
  // Fields in order: oven, product, lot, operator, barcodes, then barcodesForOneCycle set to
  // false.
  TraceabilitySettings s{{"Печь 2", "ПУ-12", "0457", "Иванов", {"A;1", " B2 ", "", "C\n3"}}, false};
  ASSERT_TRUE(SaveTraceability(ini_, s));
  const TraceabilitySettings read = LoadTraceability(ini_, "PC-7");
  EXPECT_EQ(read.values.oven, "Печь 2");
  EXPECT_EQ(read.values.product, "ПУ-12");
  EXPECT_EQ(read.values.lot, "0457");
  EXPECT_EQ(read.values.operatorName, "Иванов");
  // A separator or line break inside a scanned code cannot split it or break the file.
  EXPECT_EQ(read.values.barcodes, (std::vector<std::string>{"A 1", "B2", "C 3"}));
  // The oven does not appear in the status line, and the barcode count is 3 because the empty code
  // was dropped.
  EXPECT_EQ(TraceabilityStatusText(read.values), "Изделие: ПУ-12 · Партия: 0457 · Оператор: Иванов · Штрихкодов: 3");
  // Kept across cycles unless they are for one cycle only.
  EXPECT_EQ(TakeTraceabilityForCycle(ini_, "PC-7").barcodes.size(), 3u);
  EXPECT_EQ(TakeTraceabilityForCycle(ini_, "PC-7").barcodes.size(), 3u);
  s.barcodesForOneCycle = true;
  ASSERT_TRUE(SaveTraceability(ini_, s));
  // With the one-cycle flag set, this take still returns the three codes but clears them from the
  // file, so the next take has none.
  EXPECT_EQ(TakeTraceabilityForCycle(ini_, "PC-7").barcodes.size(), 3u);
  const Traceability next = TakeTraceabilityForCycle(ini_, "PC-7");
  EXPECT_TRUE(next.barcodes.empty());
  EXPECT_EQ(next.lot, "0457");  // the lot stays
}

}  // namespace
