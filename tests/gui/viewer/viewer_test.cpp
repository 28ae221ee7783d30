// The report viewer on stored report files: the report in a window of its own with its chart,
// readout, analysis and export, and the messages for a file that cannot be shown.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "output/chart/chart_view.h"
#include "gui/analysis_dialog/tanalysisfrm.h"
#include "gui/chart_panel/chart_panel.h"
#include "gui/chart_panel/paint_box.h"
#include "recording/cycle/report_format.h"
#include "recording/cycle/time_text.h"
#include "platform/qt/message_boxes.h"
#include "platform/core/system_files.h"
#include "tests/gui/viewer/mouse_over.h"
#include "gui/viewer/tviewerfrm.h"

namespace {

// Records the icon and text of every box whatever its caption, and answers Yes to every question.
class NotedBoxes : public MessageBoxes {
 public:
  void Inform(QWidget*, Icon icon, const QString&, const QString& text) override { shown.push_back({icon, text}); }
  void Notify(QWidget*, Icon icon, const QString&, const QString& text) override { shown.push_back({icon, text}); }
  bool AskYesNo(QWidget*, const QString&, const QString&) override { return true; }
  std::vector<std::pair<Icon, QString>> shown;
};

// Viewers are children of owner, so the final test can count any that were left; the save dialogs
// always answer with whatever savePath holds at that moment.
class ViewerTest : public ::testing::Test {
 protected:
  QString ReportPath(const char* stamp) const { return dir.filePath(QString::fromUtf8(stamp) + QStringLiteral(".xls")); }
  void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // A ramp from 100 °C up, one sample a second.
  void WriteReport(const char* stamp, int samples, const char* description) {
    std::string bytes(ReportHeader);
    // Sample s is at s seconds with temperatures 100+s%150, 90+s%150 and 80. For 800 samples the
    // last is s=799, giving 100+49=149 °C; for 30 samples it is s=29, giving 129 °C.
    for (int s = 0; s < samples; ++s) bytes += SampleLine(s * OneSecond, 100 + s % 150, 90 + s % 150, 80);
    bytes += DescriptionLine(description);
    WriteFile(ReportPath(stamp), QByteArray::fromStdString(bytes));
  }
  TViewerFrm* Open(const QString& path) {
    // Open returns null for a file it cannot show, so only an opened viewer is waited on until
    // exposed.
    TViewerFrm* viewer = TViewerFrm::Open(&owner, Utf8Path(path.toStdString()),
                                          {boxes, commands, dir.filePath(QStringLiteral("Param.ini")), true, false});
    if (viewer) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(viewer));
    }
    return viewer;
  }

  QTemporaryDir dir;
  NotedBoxes boxes;
  QString savePath;
  ReportCommands commands{boxes, [this](const QString&, const QString&) { return savePath; }};
  QWidget owner;
};

TEST_F(ViewerTest, AReportOpensInAViewerOfItsOwn) {
  WriteReport("2024.03.15 14.05.09", 800, "Плата 1");
  WriteReport("2024.03.16 08.00.00", 30, "Плата 2");
  TViewerFrm* viewer = Open(ReportPath("2024.03.15 14.05.09"));
  TViewerFrm* other = Open(ReportPath("2024.03.16 08.00.00"));
  ASSERT_TRUE(viewer && other);
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_EQ(viewer->ChartArea->PaintBox3->size(), QSize(752, 403));  // the main window's chart size
  EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Отчет 2024.03.15 14:05:09"));
  EXPECT_EQ(viewer->Edit1->text(), QStringLiteral("Плата 1"));
  EXPECT_TRUE(viewer->Edit1->isReadOnly());
  EXPECT_EQ(viewer->Samples.RowCount, 800);
  EXPECT_EQ(viewer->Label[3]->text(), QStringLiteral("149 °C"));  // the report's last sample
  EXPECT_EQ(other->Label[3]->text(), QStringLiteral("129 °C"));

  // Time zoom, scroll and the readout under the mouse, in this viewer alone.
  TemperatureChartPanel& chart = *viewer->ChartArea;
  // This button doubles only this viewer's time zoom; the other viewer stays at 1.
  chart.SpeedButton7->click();
  EXPECT_EQ(viewer->Chart.TimeZoom, 2);
  EXPECT_EQ(other->Chart.TimeZoom, 1);
  chart.ScrollBar1->setValue(100);
  // At zoom 2, a point 20 pixels into the plot is 10 rows in; with the scroll at 100 that gives
  // row 110.
  MouseOver(chart.PaintBox3, QPoint(ChartState::PlotLeft + 1 + 2 * 10, 100));
  ASSERT_EQ(viewer->Chart.CursorRow, 110);
  // Row 110 reads 100+110=210 °C and 90+110=200 °C, so the difference is 10 °C and the time is 110
  // s, shown as 01:50.
  EXPECT_EQ(viewer->Label[20]->text(), QStringLiteral("210 °C"));
  EXPECT_EQ(viewer->Label[27]->text(), QStringLiteral("10 °C"));  // the difference labels at level OTK
  EXPECT_EQ(chart.Label6->text(), QStringLiteral("01:50"));
  EXPECT_EQ(other->Chart.CursorRow, -1);

  // The analysis and the exports are of this viewer's report.
  viewer->Items.Analysis->trigger();
  ASSERT_TRUE(viewer->AnalysisFrm);
  EXPECT_TRUE(viewer->AnalysisFrm->SubjectLabel->text().startsWith(QStringLiteral("Отчет 2024.03.15 14:05:09\n")));
  EXPECT_GT(viewer->AnalysisFrm->Table->rowCount(), 0);
  savePath = dir.filePath(QStringLiteral("viewer.csv"));
  viewer->Items.SaveCsv->trigger();
  QFile csv(savePath);
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(csv.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("Плата 1")));
  EXPECT_EQ(text.count(QStringLiteral("\r\n")), 3 + 800) << "start, description, header, one line a sample";
  savePath = dir.filePath(QStringLiteral("viewer.png"));
  viewer->Items.SavePng->trigger();
  EXPECT_EQ(QImage(savePath).size(), chart.PaintBox3->size() + QSize(0, ChartHeadingHeight)) << "the chart under its heading";
  EXPECT_TRUE(boxes.shown.empty());

  viewer->close();  // the other one stays as it was
  // The other viewer is still at zoom 1 and scroll 0, so 5 pixels in is row 5, which reads
  // 100+5=105 °C.
  MouseOver(other->ChartArea->PaintBox3, QPoint(ChartState::PlotLeft + 1 + 5, 100));
  EXPECT_EQ(other->Label[20]->text(), QStringLiteral("105 °C"));
}

TEST_F(ViewerTest, AFileThatCannotBeShownOpensNoViewer) {
  // The first case is a file whose bytes are not a report; the second stamp is never written, so
  // opening that file fails with a read error instead.
  WriteFile(ReportPath("2024.04.01 08.00.00"), QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
  const struct {
    const char* stamp;
    QString message;
  } cases[] = {{"2024.04.01 08.00.00", QStringLiteral("Файл не является отчетом:\n%1")},
               {"2024.04.02 08.00.00", QStringLiteral("Нумогу прочитать файл отчета:\n%1\nвозможно он открыт другой программой.")}};
  // Each failure must give a null viewer and exactly one error box, whose text names the path as
  // it comes out of Utf8Path and Utf8Text.
  for (const auto& c : cases) {
    boxes.shown.clear();
    EXPECT_EQ(Open(ReportPath(c.stamp)), nullptr) << c.stamp;
    ASSERT_EQ(boxes.shown.size(), 1u) << c.stamp;
    EXPECT_EQ(boxes.shown[0].first, MessageBoxes::Icon::Error);
    EXPECT_EQ(boxes.shown[0].second, c.message.arg(QString::fromStdString(Utf8Text(Utf8Path(ReportPath(c.stamp).toStdString())))));
  }
  // No viewer, not even a hidden one, is left under the owner after the failed opens.
  EXPECT_TRUE(owner.findChildren<TViewerFrm*>().isEmpty());
}

}  // namespace
