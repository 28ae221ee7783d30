// Cycle analysis in the window: the record written beside a kept report and deleted with a
// discarded one, the analysis window following a live cycle, the profile lines on the chart, and a
// loaded report shown with its record's profile (or without, when its record is malformed).
#include <QAction>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include "gui/analysis_dialog/tanalysisfrm.h"
#include "recording/cycle/report_format.h"
#include "quality/record/cycle_record.h"
#include "gui/chart_panel/paint_box.h"
#include "window_fixture.h"

namespace {

class AnalysisWindowTest : public SerialWindowTest {
 protected:
  void SendProfile(const ProfileParams& p, const char* label8) {
    pty.Write(EncodeFrame(1, 30, ProfilePayload(p)));
    ASSERT_TRUE(WaitFor([&] { return frm->Label[8]->text() == QString::fromUtf8(label8); }));
  }
  // Both clocks at `seconds` after the start: the wall clock of the report, the monotonic one of
  // the samples' times.
  void At(double seconds) {
    now = TestStart + seconds * OneSecond;
    steadyMs = std::llround(seconds * 1000);
  }
  // A short cycle: three samples at 0, 1 and 7 s (no frame for 6 s), ended at 8 s.
  void RunCycle() {
    Status(0x04, 25, 26, 24, 1);
    At(1);
    Status(0x04, 100, 90, 80, 2);
    At(7);
    Status(0x04, 245, 230, 200, 3);
    At(8);
    Status(0x00, 30, 30, 30, 0);
  }
  std::filesystem::path RecordPath() const { return RecordPathFor(ReportPath().toStdString()); }
  QString TableValue(const QString& metric) const {
    for (int r = 0; r < frm->AnalysisFrm->Table->rowCount(); ++r)
      if (frm->AnalysisFrm->Table->item(r, 0)->text() == metric) return frm->AnalysisFrm->Table->item(r, 1)->text();
    return {};
  }
};

TEST_F(AnalysisWindowTest, RecordBesideTheKeptReport) {
  StartReading();
  SendProfile(StandardProfile(), "Тип термопрофиля: Стандартный");
  RunCycle();
  ASSERT_TRUE(WaitFor([&] { return boxes.Questions() == 1 && !frm->Recorder.NextQuestion(); }));  // answered
  ASSERT_TRUE(QFile::exists(ReportPath()));

  const std::optional<CycleRecord> r = ReadCycleRecord(RecordPath());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->source, "COM201");
  EXPECT_EQ(r->reportName, "2024.03.15 14.05.09.xls");
  EXPECT_NEAR(r->startDateTime, TestStart, 1e-3 / SecondsPerDay);
  EXPECT_EQ(r->durationSeconds, 7);  // first to last sample
  ASSERT_TRUE(r->profileAtStart);
  EXPECT_EQ(r->profileAtStart->kind, ProfileKind::Standard);
  EXPECT_EQ(r->profileAtStart->meltingTemp, 240);
  ASSERT_EQ(r->stageChanges.size(), 3u);
  EXPECT_EQ(r->stageChanges[2].ms, 7000);
  EXPECT_EQ(r->sampleMs, (std::vector<std::int64_t>{0, 1000, 7000}));
  EXPECT_EQ(r->stageChanges[2].stage, 3);
  ASSERT_TRUE(r->analysis.metrics);
  ASSERT_EQ(r->analysis.metrics->gaps.size(), 1u);  // 1 .. 7 s without frames
  EXPECT_NEAR(r->analysis.metrics->gaps[0].fromSeconds, 1, 1e-3);
  EXPECT_EQ(r->analysis.metrics->channels[ChannelTr].peak, 245);
  EXPECT_EQ(r->analysis.verdict, Verdict::Fail);  // 20 s at or above Tп were asked for; well under one came
  // The report list still lists the report alone.
  EXPECT_EQ(QDir(paths.ReportDir).entryList({QStringLiteral("*.xls")}, QDir::Files).size(), 1);
}

// "Нет" deletes the record with the report, and the cycle leaves the analysis window open beside
// it: no analysis of it, nothing to mark as a reference.
TEST_F(AnalysisWindowTest, AnsweringNoDeletesTheRecordWithTheReport) {
  StartReading();
  frm->AnalysisItem->trigger();
  boxes.answers = {false};
  RunCycle();
  ASSERT_TRUE(WaitFor([&] { return boxes.Questions() == 1 && !frm->Recorder.NextQuestion(); }));  // answered
  EXPECT_FALSE(QFile::exists(ReportPath()));
  EXPECT_FALSE(std::filesystem::exists(RecordPath()));
  EXPECT_TRUE(QDir(paths.ReportDir).entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(WaitFor([&] { return frm->AnalysisFrm->SubjectLabel->text() == QStringLiteral("Нет данных цикла"); }))
      << frm->AnalysisFrm->SubjectLabel->text().toStdString();
  EXPECT_EQ(frm->AnalysisFrm->VerdictLabel->text(), QStringLiteral("Нет данных цикла"));
  EXPECT_FALSE(frm->AnalysisFrm->MarkReferenceButton->isVisibleTo(frm->AnalysisFrm));
  EXPECT_EQ(frm->AnalysisFrm->windowTitle(), QStringLiteral("Анализ цикла — Нет данных цикла"));
}

// A cycle that starts in the second of an earlier kept report is kept as " (2)": its export carries
// its own record, not the earlier cycle's that the start time names.
TEST_F(AnalysisWindowTest, TheExportOfACycleCarriesItsOwnRecord) {
  QDir().mkpath(paths.ReportDir);
  QFile earlier(ReportPath());
  ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
  earlier.write(QByteArray::fromStdString(std::string(ReportHeader) + SampleLine(0, 25, 25, 25) + DescriptionLine("ранний")));
  earlier.close();
  QFile earlierRecord(QString::fromStdString(RecordPath().string()));
  ASSERT_TRUE(earlierRecord.open(QIODevice::WriteOnly));
  earlierRecord.write(R"({"format": "lorn-cycle-record", "formatVersion": 2, "lot": "ранняя партия"})");
  earlierRecord.close();

  StartReading();
  RunCycle();
  ASSERT_TRUE(WaitFor([&] { return boxes.Questions() == 1 && !frm->Recorder.NextQuestion(); }));
  ASSERT_TRUE(QFile::exists(ReportPath("2024.03.15 14.05.09 (2)")));

  QTemporaryDir out;
  saveAnswer = [&out](const QString&, const QString&) { return out.filePath(QStringLiteral("r.csv")); };
  frm->NSaveCsv->trigger();
  const QString csv = QString::fromUtf8(ReadFile(out.filePath(QStringLiteral("r.csv"))));
  EXPECT_TRUE(csv.contains(QStringLiteral("# Описание"))) << csv.left(300).toStdString();
  EXPECT_FALSE(csv.contains(QStringLiteral("ранняя партия"))) << csv.left(300).toStdString();
}

TEST_F(AnalysisWindowTest, AnalysisWindowFollowsTheLiveCycleAndProfileLinesAreAnOption) {
  StartReading();
  SendProfile(StandardProfile(), "Тип термопрофиля: Стандартный");
  Status(0x04, 25, 26, 24, 1);
  frm->AnalysisItem->trigger();
  ASSERT_TRUE(frm->AnalysisFrm && frm->AnalysisFrm->isVisible());
  EXPECT_FALSE(frm->AnalysisFrm->isModal());
  EXPECT_EQ(frm->AnalysisFrm->SubjectLabel->text(), QStringLiteral("Цикл 2024.03.15 14:05:09 (идет запись)"));
  EXPECT_EQ(TableValue(QStringLiteral("Tr: пик")), QStringLiteral("25 °C"));
  // Samples in quick succession are shown together, a moment later: the last one is never left out.
  for (int s = 1; s <= 5; ++s) {
    At(s);
    Status(0x04, static_cast<std::uint16_t>(100 + 10 * s), 120, 110, 2);
  }
  EXPECT_TRUE(WaitFor([&] { return TableValue(QStringLiteral("Tr: пик")) == QStringLiteral("150 °C"); }));
  // Peak and holds may still come while the cycle runs: pending, not failed.
  EXPECT_EQ(frm->AnalysisFrm->VerdictLabel->text(), QStringLiteral("Цикл идет: проверки, которые еще могут выполниться, ожидают"));

  // The target lines are off by default; the option draws Tп (240 °C) in blue across the plot.
  const auto bluePixelAtTp = [&] {
    const QImage image = frm->PaintBox3->grab().toImage();
    return image.pixelColor(ChartState::PlotLeft + 20, frm->Chart.TemperatureY(240)) == QColor(0, 0, 255);
  };
  EXPECT_FALSE(frm->ProfileLinesItem->isChecked());
  EXPECT_FALSE(bluePixelAtTp());
  frm->ProfileLinesItem->trigger();
  EXPECT_TRUE(bluePixelAtTp());
  EXPECT_TRUE(ReadFile(paths.IniPath).contains("[Анализ_цикла]\r\nЛинии_профиля=1"));
}

TEST_F(AnalysisWindowTest, LoadedReportShowsItsRecordsProfileOrItsSamplesAlone) {
  StartReading();
  SendProfile(StandardProfile(), "Тип термопрофиля: Стандартный");  // the live profile

  // A drying report with its record, longer than an hour: its time column wraps at 60:00.
  QDir().mkpath(paths.ReportDir);
  std::string body = std::string(ReportHeader);
  for (int s = 0; s <= 4000; s += 10) body += SampleLine(s * OneSecond, 110, 100, 90);
  body += DescriptionLine("Сушка");
  QFile report(ReportPath("2024.03.15 10.00.00"));
  ASSERT_TRUE(report.open(QIODevice::WriteOnly));
  report.write(body.data(), static_cast<qint64>(body.size()));
  report.close();
  CycleData dried;
  for (int s = 0; s <= 4000; s += 10) dried.samples.push_back({s * 1000LL, {110, 100, 90}});
  dried.profileAtStart = ThermalProfile{ProfileKind::Drying};
  dried.profileAtStart->dryingTemp = 110;
  dried.profileAtStart->dryingTime = 3600;
  ASSERT_TRUE(WriteCycleRecord(RecordPathFor(ReportPath("2024.03.15 10.00.00").toStdString()),
                               MakeCycleRecord(dried, AnalyseCycle(dried, {}), "COM201", "2024.03.15 10.00.00.xls",
                                               TestStart, TestStart + 1)));

  frm->N3Click();  // reading off: "Открыть" loads into this window
  AcceptNextDialog();
  frm->N4Click();
  ASSERT_EQ(frm->Samples.RowCount, 401);
  EXPECT_EQ(frm->Label[8]->text(), QStringLiteral("Тип термопрофиля: Сушка"));
  EXPECT_EQ(frm->GroupBox1->title(), QStringLiteral(" Параметры ТП: Сушка "));
  EXPECT_EQ(frm->Label[12]->text(), QStringLiteral("Tс = 110 °C"));
  EXPECT_EQ(frm->Label[14]->text(), QString());
  frm->AnalysisItem->trigger();
  EXPECT_EQ(frm->AnalysisFrm->SubjectLabel->text(), QStringLiteral("Отчет 2024.03.15 10:00:00"));
  EXPECT_EQ(TableValue(QStringLiteral("Длительность цикла")), QStringLiteral("1:06:40"));  // not 06:40
  EXPECT_EQ(TableValue(QStringLiteral("Время сушки Tr")), QStringLiteral("4000 с"));
  EXPECT_EQ(frm->AnalysisFrm->VerdictLabel->text(), QStringLiteral("Соответствует профилю"));

  // A newer report whose record is malformed: the report loads all the same, from its samples alone.
  QFile newer(ReportPath());
  ASSERT_TRUE(newer.open(QIODevice::WriteOnly));
  newer.write(QByteArray::fromStdString(std::string(ReportHeader) + "00:00\t25\t24\t23\r\n00:01\t26\t25\t23\r\n" + DescriptionLine("Плата")));
  newer.close();
  QFile broken(QString::fromStdString(RecordPath().string()));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("{\"format\": \"lorn-cycle-record\", \"formatVersion\": ");
  broken.close();
  AcceptNextDialog();
  frm->N4Click();
  ASSERT_EQ(frm->Samples.RowCount, 2);
  EXPECT_EQ(frm->Edit1->text(), QStringLiteral("Плата"));
  EXPECT_EQ(frm->Label[8]->text(), QString());  // as for any report: the kind is not known
  // Not the earlier report's drying profile: the live one again.
  EXPECT_EQ(frm->GroupBox1->title(), QStringLiteral(" Параметры ТП: Стандарт. "));
  EXPECT_EQ(frm->Label[12]->text(), QStringLiteral("Ta = 150 °C"));
  EXPECT_EQ(frm->AnalysisFrm->SubjectLabel->text(),
            QStringLiteral("Отчет 2024.03.15 14:05:09\nЗаписи цикла нет: анализ по времени отчета (целые секунды)"));
  EXPECT_EQ(frm->AnalysisFrm->VerdictLabel->text(), QStringLiteral("Соответствие профилю оценить нельзя: профиль не получен"));
}

}  // namespace
