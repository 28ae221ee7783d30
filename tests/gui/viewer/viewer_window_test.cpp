// Reports opened while the main window reads a real pseudo-terminal: each opens in a viewer of its
// own through "Открыть", and the cycle being recorded goes on whole, whatever is done with them.
#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <chrono>
#include <thread>

#include "gui/analysis_dialog/tanalysisfrm.h"
#include "gui/chart_panel/chart_panel.h"
#include "gui/chart_panel/paint_box.h"
#include "recording/cycle/report_format.h"
#include "tests/gui/main_window/window_fixture.h"
#include "tests/gui/viewer/mouse_over.h"
#include "gui/viewer/tviewerfrm.h"

namespace {

class ViewerWindowTest : public SerialWindowTest {
 protected:
  void WriteReport(const char* stamp, int samples, const char* description) {
    QDir().mkpath(paths.ReportDir);
    QFile f(ReportPath(stamp));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    std::string bytes(ReportHeader);
    for (int s = 0; s < samples; ++s) bytes += SampleLine(s * OneSecond, 100 + s, 90 + s, 80);
    bytes += DescriptionLine(description);
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  // "Открыть" with the list's row chosen; returns the viewer it opened.
  TViewerFrm* OpenRow(int row) {
    const int before = frm->Viewers().size();
    AcceptNextDialog([row] {
      auto* grid = QApplication::activeModalWidget()->findChild<QTableView*>();
      grid->selectRow(row);
    });
    frm->N4Click();
    EXPECT_EQ(frm->Viewers().size(), before + 1);
    if (frm->Viewers().size() != before + 1) return nullptr;
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frm->Viewers().back()));
    return frm->Viewers().back();
  }
  static std::vector<std::string> AnalysisTable(const TAnalysisFrm& window) {
    std::vector<std::string> cells;
    for (int r = 0; r < window.Table->rowCount(); ++r)
      for (int c = 0; c < window.Table->columnCount(); ++c)
        cells.push_back(window.Table->item(r, c) ? window.Table->item(r, c)->text().toStdString() : "");
    return cells;
  }
};

// Distinct temperatures for every streamed frame, so that a lost, doubled or reordered sample shows.
std::array<std::uint16_t, 3> Streamed(int i) {
  return {static_cast<std::uint16_t>(100 + i % 150), static_cast<std::uint16_t>(50 + i % 97),
          static_cast<std::uint16_t>(20 + i % 31)};
}

TEST_F(ViewerWindowTest, ViewersOpenedMidCycleAtAHighFrameRateLeaveTheRecordingWhole) {
  WriteReport("2024.01.02 09.00.00", 800, "старый");
  WriteReport("2024.02.03 10.00.00", 40, "новый");
  StartReading();
  Status(0x04, 25, 26, 24);  // the cycle starts
  frm->Edit1->setText(QStringLiteral("живой цикл"));

  // About 500 frames a second from another thread, as the controller would send them.
  constexpr int Frames = 1500;
  std::atomic<int> sent{0};
  std::jthread controller([&](std::stop_token stop) {
    for (int i = 0; i < Frames && !stop.stop_requested(); ++i) {
      const auto t = Streamed(i);
      // A line that the window does not read for a while fills up; waiting here and not in the
      // write lets a failed test end.
      while (pty.Queued() > 2048 && !stop.stop_requested()) std::this_thread::yield();
      pty.Write(StatusFrame(0x04, t[0], t[1], t[2]));
      sent = i + 1;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  ASSERT_TRUE(WaitFor([&] { return frm->Samples.RowCount > 50; }));

  // The newest stored report (the one being written is not listed), then the older one.
  TViewerFrm* first = OpenRow(0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->windowTitle(), QStringLiteral("Отчет 2024.02.03 10:00:00"));
  EXPECT_EQ(first->Samples.RowCount, 40);
  EXPECT_EQ(first->Edit1->text(), QStringLiteral("новый"));
  ASSERT_TRUE(first->Items.Analysis);
  first->Items.Analysis->trigger();
  ASSERT_TRUE(first->AnalysisFrm && first->AnalysisFrm->isVisible());
  EXPECT_TRUE(first->AnalysisFrm->SubjectLabel->text().startsWith(QStringLiteral("Отчет 2024.02.03 10:00:00")));

  TViewerFrm* second = OpenRow(1);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->Samples.RowCount, 800);
  // Zoom and scroll act on this viewer only; the readout follows the row under the mouse.
  TemperatureChartPanel& chart = *second->ChartArea;
  chart.SpeedButton5->click();  // temperature range narrowed by 10 °C at each end
  EXPECT_EQ(second->Chart.TempMin, 10);
  EXPECT_EQ(second->Chart.TempMax, 290);
  EXPECT_EQ(first->Chart.TempMax, 300);
  EXPECT_EQ(frm->Chart.TempMax, 300);
  ASSERT_GT(chart.ScrollBar1->maximum(), 50);
  chart.ScrollBar1->setValue(50);
  MouseOver(chart.PaintBox3, QPoint(ChartState::PlotLeft + 1 + 10, 100));
  ASSERT_EQ(second->Chart.CursorRow, 60);
  EXPECT_EQ(second->Label[20]->text(), QStringLiteral("160 °C"));
  EXPECT_EQ(second->Label[22]->text(), QStringLiteral("150 °C"));
  EXPECT_EQ(chart.Label6->text(), QStringLiteral("01:00"));
  EXPECT_EQ(frm->Chart.CursorRow, -1) << "the main window's selection is its own";

  first->close();
  EXPECT_TRUE(WaitFor([&] { return frm->Viewers().size() == 1; }));
  EXPECT_TRUE(frm->Recorder.Recording());
  EXPECT_LT(sent.load(), Frames) << "the viewers were used while the frames still poured in";
  ASSERT_TRUE(WaitFor([&] { return sent == Frames; }, 120000));  // the window reads on meanwhile
  controller.join();

  // Every streamed frame is a sample of the cycle, in order, and the cycle ends only when the
  // controller ends it: one question, the report's bytes as without any viewer.
  ASSERT_TRUE(WaitFor([&] { return frm->Samples.RowCount == 1 + Frames; }, 120000));
  EXPECT_EQ(boxes.Questions(), 0);
  Status(0x00, 0, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return boxes.Questions() == 1 && !frm->Recorder.NextQuestion(); }));
  std::string expected = std::string(ReportHeader) + SampleLine(0, 25, 26, 24);
  for (int i = 0; i < Frames; ++i) {
    const auto t = Streamed(i);
    expected += SampleLine(0, t[0], t[1], t[2]);
  }
  expected += DescriptionLine("живой цикл");
  EXPECT_TRUE(ReadFile(ReportPath()) == QByteArray::fromStdString(expected));
  EXPECT_EQ(second->Samples.RowCount, 800) << "the viewer's table is its own";
}

// The same report in a viewer (reading on) and in the main window (reading off): the same
// analysis, profile panel and export.
TEST_F(ViewerWindowTest, AViewerShowsWhatTheMainWindowShowsOfTheSameReport) {
  StartReading();
  pty.Write(EncodeFrame(1, 30, ProfilePayload(StandardProfile())));
  ASSERT_TRUE(WaitFor([&] { return frm->Label[8]->text() == QStringLiteral("Тип термопрофиля: Стандартный"); }));
  // A recorded cycle with its record: 40 samples a second apart, heating past Tп and back.
  for (int s = 0; s < 40; ++s) {
    now = TestStart + s * OneSecond;
    steadyMs = s * 1000;
    const auto t = static_cast<std::uint16_t>(s < 25 ? 25 + 9 * s : 250 - 8 * (s - 25));
    Status(0x04, t, static_cast<std::uint16_t>(t - 5), static_cast<std::uint16_t>(t - 20), s < 25 ? 2 : 4);
  }
  frm->Edit1->setText(QStringLiteral("Плата 7"));
  Status(0x00, 30, 30, 30, 0);
  ASSERT_TRUE(WaitFor([&] { return boxes.Questions() == 1 && !frm->Recorder.NextQuestion(); }));
  ASSERT_TRUE(ReadCycleRecord(RecordPathFor(ReportPath().toStdString())));

  QTemporaryDir out;
  saveAnswer = [&](const QString&, const QString&) { return out.filePath(QStringLiteral("viewer.csv")); };
  TViewerFrm* viewer = OpenRow(0);
  ASSERT_TRUE(viewer);
  viewer->Items.Analysis->trigger();
  viewer->Items.SaveCsv->trigger();
  const std::vector<std::string> viewerTable = AnalysisTable(*viewer->AnalysisFrm);
  const QString viewerVerdict = viewer->AnalysisFrm->VerdictLabel->text();

  frm->N3Click();  // reading off: "Открыть" loads into the main window as it always has
  AcceptNextDialog();
  frm->N4Click();
  ASSERT_EQ(frm->Viewers().size(), 1);
  ASSERT_EQ(frm->Samples.RowCount, 40);
  frm->AnalysisItem->trigger();
  saveAnswer = [&](const QString&, const QString&) { return out.filePath(QStringLiteral("main.csv")); };
  frm->SaveCsvClick();

  EXPECT_FALSE(viewerTable.empty());
  EXPECT_EQ(viewerTable, AnalysisTable(*frm->AnalysisFrm));
  EXPECT_EQ(viewerVerdict, frm->AnalysisFrm->VerdictLabel->text());
  EXPECT_EQ(viewer->AnalysisFrm->SubjectLabel->text(), frm->AnalysisFrm->SubjectLabel->text());
  for (int i : {8, 12, 13, 14, 15, 16, 17, 18}) EXPECT_EQ(viewer->Label[i]->text(), frm->Label[i]->text()) << i;
  EXPECT_EQ(viewer->GroupBox1->title(), frm->GroupBox1->title());
  EXPECT_EQ(ReadFile(out.filePath(QStringLiteral("viewer.csv"))), ReadFile(out.filePath(QStringLiteral("main.csv"))));
  for (const ScriptedBoxes::Shown& box : boxes.shown) EXPECT_NE(box.icon, MessageBoxes::Icon::Error) << box.text.toStdString();
}

}  // namespace
