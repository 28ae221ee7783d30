// The report commands of the window: opening a stored report (list, load, messages) and printing.
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QTest>

#include "recording/cycle/report_format.h"
#include "gui/chart_panel/paint_box.h"
#include "window_fixture.h"

namespace {

// Create empties boxes.shown after the window is built, so every test below indexes shown[0] as
// the first message its own clicks raise. WriteReport puts ReportHeader before the given body,
// whose rows read "mm:ss\tTr\tTi\tTe" and whose last line is the description.
class ReportWindowTest : public WindowTest {
 protected:
  // No serial port exists here; the start-up message about it is not what these tests look at.
  void Create() {
    WindowTest::Create();
    boxes.shown.clear();
  }
  void WriteReport(const char* stamp, const std::string& body) {
    // QFile does not create folders, so the report folder is made first; an ASSERT failing in this
    // void helper leaves only the helper, not the test.
    QDir().mkpath(paths.ReportDir);
    QFile f(ReportPath(stamp));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const std::string bytes = std::string(ReportHeader) + body;
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
};

// With no report files, opening one raises a single warning with an empty caption and loads
// nothing.
TEST_F(ReportWindowTest, NoReportsYet) {
  Create();
  frm->N4Click();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].icon, MessageBoxes::Icon::Warning);
  EXPECT_EQ(boxes.shown[0].caption, QString());
  EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Файлов с отчетами пока нет."));
}

TEST_F(ReportWindowTest, OpensTheChosenReport) {
  WriteReport("2024.01.02 09.00.00", "00:00\t1\t1\t1\r\nolder\r\n");
  WriteReport("2024.03.15 14.05.09",
              "00:00\t25\t24\t23\r\n00:01\t26\t25\t23\r\n00:02\t27\t25\t24\r\n" + DescriptionLine("Плата 1"));
  Create();
  frm->Label[8]->setText(QStringLiteral("Тип термопрофиля: Стандартный"));
  // Accepting the list as offered picks its first row, the newest stamp, so 2024.03.15 wins over
  // 2024.01.02.
  AcceptNextDialog();  // the newest report is the first row
  frm->N4Click();
  ASSERT_EQ(frm->Samples.RowCount, 3);
  const std::int32_t expected[3][3] = {{25, 24, 23}, {26, 25, 23}, {27, 25, 24}};
  for (int r = 0; r < 3; ++r) {
    // GetDateTime gives the time as a fraction of a day, so multiplying by SecondsPerDay turns row
    // r back into r seconds, e.g. "00:02" into 2.
    EXPECT_NEAR(frm->Samples.GetDateTime(ColTime, r) * SecondsPerDay, r, 1e-6);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(frm->Samples.Row(r)[1 + c], expected[r][c]);
  }
  EXPECT_EQ(frm->Edit1->text(), QStringLiteral("Плата 1"));
  EXPECT_TRUE(frm->Edit1->isReadOnly());
  EXPECT_EQ(frm->Recorder.CycleStamp(), "2024.03.15 14:05:09");
  // The profile type set at 538 belongs to live reading; loading a stored report clears it and
  // drops the chart cursor to -1.
  EXPECT_EQ(frm->Label[8]->text(), QString());
  EXPECT_EQ(frm->Chart.CursorRow, -1);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ReportWindowTest, AReportThatCannotBeReadLeavesTheTableAsItWas) {
  WriteReport("2024.03.15 14.05.09", "00:00\t25\t24\t23\r\nkept\r\n");
  WriteReport("2024.04.01 08.00.00", "00:00\t1\t1\t1\r\ngone\r\n");
  Create();
  AcceptNextDialog();
  frm->N4Click();  // loads the newest
  ASSERT_EQ(frm->Samples.RowCount, 1);
  // The file is removed while the dialog is open, after the list was built, so the chosen row
  // names a file that no longer exists.
  AcceptNextDialog([&] { QFile::remove(ReportPath("2024.04.01 08.00.00")); });
  frm->N4Click();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].icon, MessageBoxes::Icon::Error);
  EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Нумогу прочитать файл отчета:\n%1\nвозможно он открыт другой программой.")
                                     .arg(ReportPath("2024.04.01 08.00.00")));
  EXPECT_EQ(frm->Samples.RowCount, 1);
  // "gone" is the description from the first load of this same newest report; the failed second
  // load leaves it as it was.
  EXPECT_EQ(frm->Edit1->text(), QStringLiteral("gone"));
}

// A garbage file named like a report is said to be no report and changes nothing; a recording
// cut off before its description still opens, its last sample standing as the description.
TEST_F(ReportWindowTest, AFileThatIsNoReportIsSaidToBeNone) {
  WriteReport("2024.03.15 14.05.09", "00:00\t25\t24\t23\r\nkept\r\n");
  // Two sample rows and no description: the last row stands as the description, which leaves one
  // row in the table.
  WriteReport("2024.04.01 08.00.00", "00:00\t1\t1\t1\r\n00:01\t2\t2\t2\r\n");  // cut off
  Create();
  AcceptNextDialog();
  frm->N4Click();
  ASSERT_EQ(frm->Samples.RowCount, 1);
  EXPECT_EQ(frm->Edit1->text(), QStringLiteral("00:01\t2\t2\t2"));
  EXPECT_TRUE(boxes.shown.empty());

  // Three bodies that are no report: bytes with embedded zeros (hence the explicit length of 16,
  // so they are kept), lines with no tabs, and an empty file.
  for (const QByteArray& garbage : {QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), QByteArray("a\nb\nc\n"), QByteArray()}) {
    boxes.shown.clear();
    AcceptNextDialog([&] {
      // Truncate empties the file before the garbage is written, so nothing of the earlier cut-off
      // recording is left after it.
      QFile f(ReportPath("2024.04.01 08.00.00"));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(garbage);
    });
    frm->N4Click();
    ASSERT_EQ(boxes.shown.size(), 1u) << garbage.toStdString();
    EXPECT_EQ(boxes.shown[0].icon, MessageBoxes::Icon::Error);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Файл не является отчетом:\n%1").arg(ReportPath("2024.04.01 08.00.00")));
    EXPECT_EQ(frm->Samples.RowCount, 1) << "the table stays as it was";
  }
}

TEST_F(ReportWindowTest, FailingReadsOfSettingsAndReportsAreMessagesNotEnds) {
  // Reading /proc/self/mem from its start fails with EIO, as a failing disk or share does.
  std::filesystem::create_symlink("/proc/self/mem", paths.IniPath.toStdString());
  WriteReport("2024.03.15 14.05.09", "00:00\t25\t24\t23\r\nkept\r\n");
  Create();  // the settings' defaults: the interface level hides the difference labels
  EXPECT_TRUE(frm->Label[29]->isHidden());
  // The unreadable settings file is still the same symlink, so the failed read did not replace it
  // with the defaults.
  EXPECT_EQ(std::filesystem::read_symlink(paths.IniPath.toStdString()), "/proc/self/mem");

  AcceptNextDialog();
  frm->N4Click();
  ASSERT_EQ(frm->Samples.RowCount, 1);
  // A newer stamp lists this link first, so the plain accept picks the file whose read fails with
  // EIO.
  std::filesystem::create_symlink("/proc/self/mem", ReportPath("2024.04.01 08.00.00").toStdString());
  AcceptNextDialog();  // the newest: the unreadable one
  frm->N4Click();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].icon, MessageBoxes::Icon::Error);
  EXPECT_EQ(boxes.shown[0].caption, QString());
  EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Нумогу прочитать файл отчета:\n%1\nвозможно он открыт другой программой.")
                                     .arg(ReportPath("2024.04.01 08.00.00")));
  EXPECT_EQ(frm->Samples.RowCount, 1);
  EXPECT_EQ(frm->Edit1->text(), QStringLiteral("kept"));
  // The cycle stamp also stays that of the report loaded before, like the table and the
  // description.
  EXPECT_EQ(frm->Recorder.CycleStamp(), "2024.03.15 14:05:09");
}

TEST_F(ReportWindowTest, ALoadedDescriptionIsShownWholeWhileTypingStopsAt90Characters) {
  QString longText;
  // Each item is 6 + 3 + 2 = 11 characters, since arg(i, 3) pads the number to width 3; 12 items
  // make 132.
  for (int i = 0; i < 12; ++i) longText += QStringLiteral("Плата %1, ").arg(i, 3);  // 132 characters
  WriteReport("2024.01.02 09.00.00", "00:00\t1\t1\t1\r\nshort\r\n");
  WriteReport("2024.03.15 14.05.09", "00:00\t1\t1\t1\r\n" + DescriptionLine(longText.toStdString()));
  Create();
  AcceptNextDialog();
  frm->N4Click();
  EXPECT_EQ(frm->Edit1->text(), longText);

  // Down in the list moves the selection to the second row, the older report with the description
  // "short".
  AcceptNextDialog([] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down); });
  frm->N4Click();
  ASSERT_EQ(frm->Edit1->text(), QStringLiteral("short"));
  // A loaded description is read-only, so editing is switched back on and the cursor moved to the
  // end. The 100 typed characters are cut to 90, while the loaded 132 were shown whole.
  frm->Edit1->setReadOnly(false);
  frm->Edit1->end(false);
  QTest::keyClicks(frm->Edit1, QString(100, QLatin1Char('x')));
  EXPECT_EQ(frm->Edit1->text().size(), 90);
}

TEST_F(ReportWindowTest, AxisLabelsStandOnThePalettesFaceColour) {
  Create();
  QPalette dark = frm->palette();
  dark.setColor(QPalette::Window, QColor(40, 44, 52));
  dark.setColor(QPalette::WindowText, QColor(220, 220, 220));
  frm->setPalette(dark);
  const QImage chart = frm->PaintBox3->grab().toImage();
  // The label "0" of the temperature axis, right-aligned left of its tick at y = PlotBottom - 1.
  const QFontMetrics metrics(frm->PaintBox3->font());
  // One digit's box: its right edge sits 6 px left of PlotLeft, and it is centred on the tick at
  // PlotBottom - 1.
  const QRect label(ChartState::PlotLeft - 6 - metrics.horizontalAdvance(QStringLiteral("0")),
                    frm->Chart.PlotBottom - 1 - metrics.height() / 2, metrics.horizontalAdvance(QStringLiteral("0")),
                    metrics.height());
  int face = 0, text = 0;
  for (int x = label.left(); x <= label.right(); ++x) {
    for (int y = label.top(); y <= label.bottom(); ++y) {
      // Face pixels must match the palette's dark Window colour exactly; text pixels are any with
      // a grey level above 150.
      face += chart.pixelColor(x, y) == QColor(40, 44, 52);
      text += qGray(chart.pixel(x, y)) > 150;
    }
  }
  EXPECT_GT(face, label.width() * label.height() / 2) << "the box behind the text";
  EXPECT_GT(text, 3) << "the text itself, light on dark";
}

TEST_F(ReportWindowTest, GroupBoxTitlesSitOnTheFrameLineAboveTheLabels) {
  Create();
  for (QGroupBox* box : {frm->GroupBox1, frm->GroupBox2, frm->GroupBox3}) {
    QImage image(box->size(), QImage::Format_RGB32);
    // Only the background is drawn, without DrawChildren, so the labels inside the box do not hide
    // the frame line.
    box->render(&image, {}, {}, QWidget::DrawWindowBackground);  // the box alone, no labels
    const QColor face = box->palette().color(QPalette::Window);
    // The top frame line, seen in the box's right-most columns, beyond the title.
    int lineY = -1;
    // Going down column width - 4 from the top, the first pixel not in the face colour is taken as
    // the top frame line.
    for (int y = 0; y < image.height() && lineY < 0; ++y)
      if (image.pixelColor(box->width() - 4, y) != face) lineY = y;
    const QFontMetrics metrics(box->font());
    EXPECT_EQ(lineY, metrics.height() / 2 - 1) << box->title().toStdString();
    EXPECT_LT(lineY + 1, 16) << "above the first row of labels";
    int titleInk = 0;  // the title is drawn across the line
    // The title's ink is counted from x = 8 across its advance, over the full font height.
    for (int x = 8; x < 8 + metrics.horizontalAdvance(box->title()); ++x)
      for (int y = 0; y < metrics.height(); ++y) titleInk += image.pixelColor(x, y) != face;
    EXPECT_GT(titleInk, 20);
  }
}

TEST_F(ReportWindowTest, PrintingNothingAndPrintingWithoutAPrinter) {
  Create();
  // With nothing loaded, printing only informs.
  frm->N6Click();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].icon, MessageBoxes::Icon::Information);
  EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Печатать нечего."));

  // The rest needs a machine without printers, since it checks the error for their absence.
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "this machine has a printer";
  WriteReport("2024.03.15 14.05.09", "00:00\t25\t24\t23\r\n00:01\t26\t25\t23\r\nx\r\n");
  AcceptNextDialog();
  frm->N4Click();
  frm->N6Click();
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[1].icon, MessageBoxes::Icon::Error);
  EXPECT_EQ(boxes.shown[1].caption, QStringLiteral("Ошибка"));
  EXPECT_EQ(boxes.shown[1].text, QStringLiteral("Нет установленных принтеров."));
}

}  // namespace
