// The window on a real pseudo-terminal: port choice, switching reading on and off, whole cycles
// recorded to the report file and the sample table, closing during a recording.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QToolButton>
#include <thread>

#include "recording/cycle/report_format.h"
#include "platform/core/serial_port.h"
#include "quality/record/cycle_record.h"
#include "gui/chart_panel/paint_box.h"
#include "window_fixture.h"

namespace {

// The reports in the report folder, by name.
QStringList Reports(const AppPaths& paths) {
  return QDir(paths.ReportDir).entryList({QStringLiteral("*.xls")}, QDir::Files, QDir::Name);
}

// Files of the report folder that this process still holds open although they are deleted.
std::vector<std::string> OpenDeletedReports(const AppPaths& paths) {
  std::vector<std::string> found;
  std::error_code error;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
    if (target.starts_with(paths.ReportDir.toStdString()) && target.ends_with(" (deleted)")) found.push_back(target);
  }
  return found;
}

// Writes running-cycle status frames as fast as the line takes them, until stopped.
class Feeder {
 public:
  explicit Feeder(PseudoTerminal& pty)
      : thread_([this, &pty] {
          const auto frame = StatusFrame(0x04, 30, 31, 32);
          while (!stop_)
            if (!pty.TryWrite(frame)) std::this_thread::yield();  // nobody reads: the line is full
        }) {}
  ~Feeder() { Stop(); }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST_F(SerialWindowTest, RecordsACycleFromTheWireToTheReportFile) {
  LinkPort(201, pty.SlavePath());
  WriteIni("[Настройки]\r\nПорт_подключения=com201\r\n");
  Create();
  EXPECT_EQ(Panel(2), QString());  // empty until the first status packet
  frm->N3Click();
  WaitUntilPortRead();
  EXPECT_EQ(Panel(0), QStringLiteral("COM201"));
  EXPECT_TRUE(frm->SpeedButton1->isChecked());
  EXPECT_FALSE(frm->N5->isEnabled());

  Status(0x20, 24, 24, 23, 0);  // idle, lid open
  EXPECT_EQ(Panel(1), QStringLiteral("нет"));
  EXPECT_EQ(Panel(2), QStringLiteral("Открыт"));
  // The lamp flips with every packet between two pictures made once, not a new one per packet.
  const qint64 lamp = frm->SpeedButton1->icon().cacheKey();
  Status(0x20, 24, 24, 23, 0);
  EXPECT_NE(frm->SpeedButton1->icon().cacheKey(), lamp);
  Status(0x20, 24, 24, 23, 0);
  EXPECT_EQ(frm->SpeedButton1->icon().cacheKey(), lamp);

  Status(0x04, 25, 26, 24);  // the cycle starts; this packet is its first sample
  EXPECT_EQ(Panel(1), QStringLiteral("OK"));
  EXPECT_EQ(Panel(2), QStringLiteral("Закрыт"));
  EXPECT_FALSE(frm->Edit1->isReadOnly());
  frm->Edit1->setText(QStringLiteral("Плата 1"));

  // A damaged frame and noise between frames change nothing.
  auto bad = StatusFrame(0x00, 1, 1, 1);
  bad.back() ^= 0x01;
  pty.Write(bad);
  pty.Write({0x00, 0x13, 0x37});
  now = TestStart + OneSecond;
  Status(0x04, 183, 176, 150, 2);
  EXPECT_EQ(frm->Samples.RowCount, 2);
  EXPECT_TRUE(WaitFor([&] { return frm->LinkShown->hint.ends_with("Поврежденных кадров за сеанс: 1"); }));
  EXPECT_EQ(LinkLevelShown(), LinkLevel::Good);
  EXPECT_EQ(frm->Label[3]->text(), QStringLiteral("183 °C"));
  EXPECT_EQ(frm->Label[5]->text(), QStringLiteral("150 °C"));

  now = TestStart + 2 * OneSecond;
  Status(0x00, 100, 100, 100);  // ends the cycle and is not recorded
  ASSERT_TRUE(WaitFor([&] { return boxes.Questions() == 1; }));  // asked after the hand-off
  EXPECT_EQ(boxes.shown.back().caption, QStringLiteral("Сохранение отчета"));
  EXPECT_EQ(boxes.shown.back().text,
            QStringLiteral("Сохранить всю информацию о рабочем цикле в файл:\n%1 ?").arg(ReportPath()));
  EXPECT_EQ(ReadFile(ReportPath()), QByteArray::fromStdString(std::string(ReportHeader) +
                                                              "00:00\t25\t26\t24\r\n"
                                                              "00:01\t183\t176\t150\r\n" +
                                                              DescriptionLine("Плата 1")));
  EXPECT_TRUE(frm->Edit1->isReadOnly());
  EXPECT_EQ(Panel(1), QStringLiteral("нет"));
  EXPECT_EQ(frm->Samples.RowCount, 2);
  EXPECT_EQ(frm->Recorder.StageRow()[2], 1);

  frm->N3Click();  // reading off: the reader ends and closes the port
  EXPECT_TRUE(WaitFor([&] { return frm->Link.ReaderStopped.load() && !frm->Reader; }));
  EXPECT_EQ(frm->N3->text(), QStringLiteral("Включить"));
  EXPECT_TRUE(frm->N5->isEnabled());
  EXPECT_FALSE(frm->SpeedButton1->isChecked());
  EXPECT_TRUE(ProbeSerialPort(pty.SlavePath()));
}

TEST_F(SerialWindowTest, ChartFollowsTheNewestRowAndReadsOutUnderTheMouse) {
  StartReading("Сложность_интерфейса=OTK\r\n");
  EXPECT_EQ(frm->PaintBox3->size(), QSize(752, 403));  // the design size of the chart

  const auto profile = ProfilePayload(StandardProfile());
  pty.Write(EncodeFrame(1, 30, profile));
  ASSERT_TRUE(WaitFor([&] { return frm->Label[8]->text() == QStringLiteral("Тип термопрофиля: Стандартный"); }));
  EXPECT_EQ(frm->GroupBox1->title(), QStringLiteral(" Параметры ТП: Стандарт. "));

  // 690 samples, three more than the chart shows at one pixel per sample: the view follows the
  // newest rows.
  std::vector<std::uint8_t> burst;
  for (int i = 0; i < 690; ++i) {
    const auto f = StatusFrame(0x04, 100 + i % 50, 90 + i % 50, 80, i < 345 ? 1 : 2);
    burst.insert(burst.end(), f.begin(), f.end());
  }
  pty.Write(burst);
  ASSERT_TRUE(WaitFor([&] { return frm->Samples.RowCount == 690; }, 60000));  // 1,380 hand-offs on a busy machine
  EXPECT_TRUE(frm->ScrollBar1->isVisible());
  EXPECT_EQ(frm->ScrollBar1->maximum(), 3);
  EXPECT_EQ(frm->ScrollBar1->value(), 3);

  // The mouse over the 11th visible column selects row 3 + 10.
  QTest::mouseMove(frm->PaintBox3, QPoint(ChartState::PlotLeft + 1 + 10, 100));
  ASSERT_TRUE(WaitFor([&] { return frm->Chart.CursorRow == 13; }));
  EXPECT_EQ(frm->Label[20]->text(), QStringLiteral("113 °C"));
  EXPECT_EQ(frm->Label[22]->text(), QStringLiteral("103 °C"));
  EXPECT_EQ(frm->Label[27]->text(), QStringLiteral("10 °C"));
  EXPECT_EQ(frm->Label[6]->text(), QStringLiteral("00:00"));
  EXPECT_TRUE(frm->Label[6]->isVisible());
  EXPECT_TRUE(frm->Label[29]->text().startsWith(QStringLiteral("Vн = ")));
  EXPECT_TRUE(frm->Label[29]->isVisible());
}

TEST_F(SerialWindowTest, AnsweringNoDeletesTheReport) {
  StartReading();
  boxes.answers = {false};
  Status(0x04, 25, 26, 24);
  Status(0x44, 25, 26, 24);
  ASSERT_TRUE(WaitFor([&] { return boxes.Questions() == 1; }));
  EXPECT_FALSE(QFile::exists(ReportPath()));
  EXPECT_EQ(frm->Samples.RowCount, 1);
}

TEST_F(SerialWindowTest, SwitchingOffMidCycleWritesTheDescriptionAndAsksAtOnce) {
  StartReading();
  Status(0x04, 25, 26, 24);
  frm->Edit1->setText(QStringLiteral("stopped"));
  frm->N3Click();
  EXPECT_EQ(boxes.Questions(), 1);
  EXPECT_FALSE(frm->Recorder.Recording());
  EXPECT_TRUE(ReadFile(ReportPath()).endsWith("00:00\t25\t26\t24\r\nstopped\r\n"));
}

TEST_F(SerialWindowTest, SwitchingOffDuringABurstDeletesOnlyTheNamedReport) {
  StartReading();
  // The reader is caught waiting in either of a packet's two hand-offs; a few rounds make sure it
  // is caught in a status hand-off, the one that could start a cycle, too.
  for (int round = 0; round < 3; ++round) {
    now = TestStart + round * 100 * OneSecond;
    Status(0x04, 25, 26, 24);
    const QString named = QString::fromStdString(frm->Recorder.ReportPath());
    now = now + 10 * OneSecond;  // a cycle started from now on gets a name of its own
    Feeder feeder(pty);
    ASSERT_TRUE(WaitFor([&] { return frm->Samples.RowCount >= 50; }));
    // With the window's events held back, the reader is soon waiting in a hand-off of a running
    // cycle's packet and the line fills up behind it.
    const QDeadlineTimer filled(5000);
    while (pty.Queued() < 2000 && !filled.hasExpired()) std::this_thread::yield();

    // The answer takes a while: the window's events run until the reader has ended, so every
    // hand-off it had queued gets its chance to run meanwhile.
    boxes.answers = {false};
    boxes.whileAsking = [&] { EXPECT_TRUE(WaitFor([&] { return !frm->Reader; })); };
    frm->SpeedButton1->click();  // the lamp switches reading off
    ASSERT_EQ(boxes.Questions(), round + 1);
    EXPECT_EQ(boxes.shown.back().text,
              QStringLiteral("Сохранить всю информацию о рабочем цикле в файл:\n%1 ?").arg(named));
    feeder.Stop();
    EXPECT_TRUE(Reports(paths).isEmpty()) << "round " << round;  // the named file is gone, no cycle started since
    EXPECT_FALSE(frm->Recorder.Recording()) << "round " << round;
    EXPECT_EQ(OpenDeletedReports(paths), std::vector<std::string>{}) << "round " << round;
    pty.DiscardQueued();  // what came while reading was off
    frm->N3Click();
    WaitUntilPortRead();
  }

  // Switched on again, the next cycle is recorded whole.
  now = TestStart + 1000 * OneSecond;
  Status(0x04, 40, 41, 42);
  frm->Edit1->setText(QStringLiteral("next"));
  now = TestStart + 1001 * OneSecond;
  Status(0x04, 43, 44, 45);
  Status(0x00, 0, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return !frm->Recorder.NextQuestion(); }));
  EXPECT_EQ(Reports(paths), QStringList{QStringLiteral("2024.03.15 14.21.49.xls")});
  EXPECT_EQ(ReadFile(ReportPath("2024.03.15 14.21.49")),
            QByteArray::fromStdString(std::string(ReportHeader) + "00:00\t40\t41\t42\r\n00:01\t43\t44\t45\r\n" +
                                      DescriptionLine("next")));
}

TEST_F(SerialWindowTest, TheQuestionLeftOpenNeverStallsTheLink) {
  StartReading();
  Status(0x04, 25, 26, 24);
  boxes.answers = {false};
  // While the question about the first cycle is open, the next one starts and records.
  boxes.whileAsking = [&] {
    for (int i = 0; i < 4; ++i) {
      now = TestStart + (60 + i) * OneSecond;
      Status(0x04, 100 + i, 101, 102);
    }
    EXPECT_EQ(Panel(1), QStringLiteral("OK"));
    EXPECT_FALSE(frm->Edit1->isReadOnly());
    frm->Edit1->setText(QStringLiteral("second"));
  };
  now = TestStart + OneSecond;
  pty.Write(StatusFrame(0x00, 0, 0, 0));  // ends the first cycle
  ASSERT_TRUE(WaitFor([&] { return boxes.Questions() == 1 && !boxes.whileAsking && !frm->Recorder.NextQuestion(); }));
  EXPECT_EQ(boxes.shown.back().text,
            QStringLiteral("Сохранить всю информацию о рабочем цикле в файл:\n%1 ?").arg(ReportPath()));
  EXPECT_FALSE(QFile::exists(ReportPath()));  // the answer applied to the first cycle's file only

  // The second cycle's report is named after its own start; its samples keep their times.
  ASSERT_TRUE(frm->Recorder.Recording());
  ASSERT_EQ(frm->Samples.RowCount, 4);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(frm->Samples.GetDateTime(ColTime, i) * SecondsPerDay, i, 1e-3) << i;
  Status(0x00, 0, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return boxes.Questions() == 2; }));
  EXPECT_EQ(ReadFile(ReportPath("2024.03.15 14.06.09")),
            QByteArray::fromStdString(std::string(ReportHeader) +
                                      "00:00\t100\t101\t102\r\n00:01\t101\t101\t102\r\n"
                                      "00:02\t102\t101\t102\r\n00:03\t103\t101\t102\r\n" +
                                      DescriptionLine("second")));
}

TEST_F(SerialWindowTest, TheRealQuestionIgnoresEscAndCloseWhileTheLinkRunsOn) {
  QtMessageBoxes qtBoxes;
  realBoxes = &qtBoxes;
  StartReading();
  Status(0x04, 25, 26, 24);
  bool asked = false;
  AcceptNextDialog([&] {  // then Enter: "Да", the box's default button
    asked = true;
    QWidget* box = QApplication::activeModalWidget();
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && box->isAncestorOf(focus) ? focus : box, Qt::Key_Escape);
    box->close();
    QApplication::processEvents();
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(QFile::exists(ReportPath()));
    // The link is read on while the box is open.
    pty.Write(StatusFrame(0x20, 0, 0, 0, 0));
    EXPECT_TRUE(WaitFor([&] { return Panel(2) == QStringLiteral("Открыт"); }));
  });
  pty.Write(StatusFrame(0x00, 0, 0, 0));
  ASSERT_TRUE(WaitFor([&] { return asked && !frm->Recorder.NextQuestion(); }));
  EXPECT_TRUE(QFile::exists(ReportPath()));
}

TEST_F(SerialWindowTest, SwitchingOffAndOnAtOnceAlwaysReads) {
  StartReading();
  for (int round = 0; round < 5; ++round) {
    frm->N3Click();
    frm->N3Click();  // the new reader opens the port only once the old one has let it go
    WaitUntilPortRead();
    ASSERT_FALSE(HasFatalFailure()) << "round " << round;
  }
}

TEST_F(SerialWindowTest, ClosingWhileFramesPourInEndsTheReportAndDoesNotHang) {
  StartReading();
  Status(0x04, 25, 26, 24);
  frm->Edit1->setText(QStringLiteral("closed"));
  std::atomic<bool> stop{false};
  std::thread feeder([&] {
    for (int i = 0; !stop && i < 100000; ++i) pty.TryWrite(StatusFrame(0x04, 30, 31, 32));
  });
  QTest::qWait(50);  // let samples arrive while the window closes
  frm->close();
  stop = true;
  feeder.join();
  EXPECT_EQ(boxes.Questions(), 1);
  EXPECT_TRUE(frm->Link.ReaderStopped.load());  // ended before close returned
  EXPECT_TRUE(ReadFile(ReportPath()).endsWith("closed\r\n"));
}

TEST_F(SerialWindowTest, PortChoiceAndSettings) {
  PseudoTerminal other;
  LinkPort(150, pty.SlavePath());
  LinkPort(120, other.SlavePath());
  // No port saved yet: the lowest listed port is chosen and written.
  Create();
  QList<QAction*> items = frm->N5->actions();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->text(), QStringLiteral("COM120"));
  EXPECT_EQ(items[1]->text(), QStringLiteral("COM150"));
  EXPECT_TRUE(items[0]->isChecked());
  EXPECT_EQ(frm->PortName, QStringLiteral("COM120"));
  EXPECT_TRUE(ReadFile(paths.IniPath).contains("Порт_подключения=COM120"));

  frm->NCOM1Click(items[1]);
  EXPECT_TRUE(items[1]->isChecked());
  EXPECT_FALSE(items[0]->isChecked());
  EXPECT_EQ(Panel(0), QStringLiteral("COM150"));
  EXPECT_TRUE(ReadFile(paths.IniPath).contains("Порт_подключения=COM150"));
  EXPECT_TRUE(boxes.shown.empty());
  frm->close();
  frm.reset();

  // The saved port's device is missing at start (an adapter not plugged in yet): the choice is kept,
  // listed as absent in the order of the numbers, until the user picks another.
  WriteIni("[Настройки]\r\nПорт_подключения=COM130\r\n");
  Create();
  items = frm->N5->actions();
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[1]->text(), QStringLiteral("COM130 (нет устройства)"));
  EXPECT_TRUE(items[1]->isChecked());
  EXPECT_EQ(frm->PortName, QStringLiteral("COM130"));
  EXPECT_EQ(Panel(0), QStringLiteral("COM130"));
  EXPECT_TRUE(ReadFile(paths.IniPath).contains("Порт_подключения=COM130"));
  // Read from the moment its link appears, reading having been switched on before.
  frm->N3Click();
  PseudoTerminal late;
  LinkPort(130, late.SlavePath());
  line = &late;
  WaitUntilPortRead();
  frm->N3Click();
  frm->NCOM1Click(items[0]);
  EXPECT_TRUE(ReadFile(paths.IniPath).contains("Порт_подключения=COM120"));
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(SerialWindowTest, AFileInPlaceOfTheReportFolderSendsTheCycleToTheFallbackFolderAndReadingGoesOn) {
  QFile blocker(paths.ReportDir.chopped(1));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  paths.FallbackReportDir = appDir + QStringLiteral("user data/Report/");
  StartReading();
  Status(0x04, 25, 26, 24);
  const QString kept = paths.FallbackReportDir + QStringLiteral("2024.03.15 14.05.09.xls");
  ASSERT_EQ(boxes.notices.size(), 1u) << "told at once, in a box that does not wait";
  EXPECT_TRUE(boxes.notices[0].text.contains(paths.ReportDir)) << boxes.notices[0].text.toStdString();
  EXPECT_TRUE(boxes.notices[0].text.contains(kept)) << boxes.notices[0].text.toStdString();
  EXPECT_TRUE(Panel(3).contains(kept)) << Panel(3).toStdString();
  Status(0x04, 26, 27, 25);
  Status(0x00, 0, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return boxes.Questions() == 1; }));
  EXPECT_TRUE(boxes.shown.back().text.contains(kept));
  EXPECT_EQ(ReadFile(kept), QByteArray::fromStdString(std::string(ReportHeader) + "00:00\t25\t26\t24\r\n" +
                                                      "00:00\t26\t27\t25\r\n" + DescriptionLine("")));
  EXPECT_TRUE(QFile::exists(paths.FallbackReportDir + QStringLiteral("2024.03.15 14.05.09.json"))) << "the record beside it";
  EXPECT_EQ(boxes.notices.size(), 1u);
}

TEST_F(SerialWindowTest, APortHeldByAnotherProgram) {
  LinkPort(201, pty.SlavePath());
  // Held at start: not listed, so no port at all.
  {
    const auto holder = NewSerialPort();
    ASSERT_TRUE(holder->Open(pty.SlavePath()));
    Create();
    EXPECT_TRUE(frm->N5->actions().isEmpty());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].icon, MessageBoxes::Icon::Error);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Не обнаружено ни одного COM-порта!"));
    frm.reset();
  }
  // Free at start, held when reading is switched on: reading shows as on, status panel 0 says why
  // nothing arrives, and the port is read as soon as the other program lets it go.
  Create();
  ASSERT_EQ(frm->PortName, QStringLiteral("COM201"));
  auto holder = NewSerialPort();
  ASSERT_TRUE(holder->Open(pty.SlavePath()));
  frm->N3Click();
  EXPECT_TRUE(frm->N3->isChecked());
  ASSERT_TRUE(WaitFor([&] { return LinkHintStartsWith("Порт не открыт: порт занят другой программой"); }));
  EXPECT_EQ(LinkLevelShown(), LinkLevel::Fault);
  EXPECT_TRUE(frm->StatusPanel[0]->autoFillBackground());
  EXPECT_EQ(Panel(2), QString());
  EXPECT_EQ(boxes.shown.size(), 1u);  // only the one at the first start

  holder.reset();
  WaitUntilPortRead();
  EXPECT_TRUE(WaitFor([&] { return LinkHintStartsWith("Данные поступают"); }));
  EXPECT_FALSE(frm->StatusPanel[0]->autoFillBackground());

  frm->N3Click();  // reading off: no indication any more
  EXPECT_FALSE(frm->N3->isChecked());
  EXPECT_FALSE(frm->LinkShown);
  EXPECT_TRUE(frm->StatusPanel[0]->toolTip().isEmpty());
}

TEST_F(SerialWindowTest, ALinkLostMidCycleComesBackByItselfAndTheCycleGoesOn) {
  StartReading();
  Status(0x04, 25, 26, 24);  // the cycle starts
  frm->Edit1->setText(QStringLiteral("reconnected"));

  const QColor live = FigureColor(3);
  const QRect place = frm->Label[3]->geometry();
  pty.HangUp();  // the adapter is pulled
  ASSERT_TRUE(WaitFor([&] { return LinkHintStartsWith("Связь потеряна: "); }));
  EXPECT_EQ(LinkLevelShown(), LinkLevel::Fault);
  // The last temperatures stay where they were, greyed: not live any more.
  EXPECT_TRUE(FiguresStale());
  EXPECT_EQ(frm->Label[3]->text(), QStringLiteral("25 °C"));
  EXPECT_EQ(frm->Label[3]->geometry(), place);
  EXPECT_EQ(Panel(1), QStringLiteral("OK"));  // still recording
  EXPECT_TRUE(frm->N3->isChecked());

  // Ten seconds later it is back, under the same COM name; nobody clicks anything. (The wall
  // clock gives the report's times, the monotonic one the samples' exact times.)
  now = TestStart + 10 * OneSecond;
  steadyMs = 10'000;
  PseudoTerminal returned;
  LinkPort(201, returned.SlavePath());
  line = &returned;
  ASSERT_TRUE(WaitFor([&] {
    returned.Write(StatusFrame(0x04, 77, 78, 79));
    return QTest::qWaitFor([&] { return frm->Samples.RowCount > 1; }, 50);
  }));
  EXPECT_TRUE(WaitFor([&] { return LinkHintStartsWith("Данные поступают"); }));
  EXPECT_EQ(Panel(0), QStringLiteral("COM201"));
  EXPECT_FALSE(FiguresStale());
  EXPECT_EQ(FigureColor(3), live);

  now = TestStart + 11 * OneSecond;
  steadyMs = 11'000;
  Status(0x00, 0, 0, 0);  // the cycle ends
  ASSERT_TRUE(WaitFor([&] { return boxes.Questions() == 1; }));  // asked after the hand-off
  const QByteArray report = ReadFile(ReportPath());
  EXPECT_TRUE(report.startsWith(QByteArray::fromStdString(std::string(ReportHeader) +
                                                           "00:00\t25\t26\t24\r\n00:10\t77\t78\t79\r\n")))
      << report.toStdString();
  EXPECT_TRUE(report.endsWith("reconnected\r\n"));
  // The record beside the report keeps the interval without frames.
  const std::optional<CycleRecord> record = ReadCycleRecord(RecordPathFor(ReportPath().toStdString()));
  ASSERT_TRUE(record && record->analysis.metrics);
  ASSERT_FALSE(record->analysis.metrics->gaps.empty());
  EXPECT_NEAR(record->analysis.metrics->gaps[0].fromSeconds, 0, 1e-3);
  EXPECT_NEAR(record->analysis.metrics->gaps[0].toSeconds, 10, 1e-3);
}

TEST_F(SerialWindowTest, SwitchingOffAndOnWhileFramesPourInReadsTheLineAgainEveryTime) {
  StartReading();
  std::atomic<bool> stop{false};
  std::thread feeder([&] {
    while (!stop) pty.TryWrite(StatusFrame(0x20, 30, 31, 32));
  });
  // A new reader may find the port still held by the one before it: it takes it a moment later.
  for (int i = 0; i < 5; ++i) {
    frm->N3Click();
    EXPECT_FALSE(frm->LinkShown);
    frm->N3Click();
    EXPECT_TRUE(WaitFor([&] { return LinkHintStartsWith("Данные поступают"); })) << "round " << i;
  }
  frm->N3Click();
  stop = true;
  feeder.join();
  EXPECT_TRUE(WaitFor([&] { return frm->Link.ReaderStopped.load() && !frm->Reader; }));
  EXPECT_TRUE(ProbeSerialPort(pty.SlavePath()));
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(SerialWindowTest, SilenceLongerThanTheSettingIsShownUntilTheNextPacket) {
  StartReading("[Связь]\r\nНет_данных_секунд=3\r\n");
  ASSERT_TRUE(WaitFor([&] { return LinkHintStartsWith("Данные поступают"); }));

  // The clock runs on while nothing arrives.
  ASSERT_TRUE(WaitFor([&] {
    steadyMs += 100;
    return LinkLevelShown() == LinkLevel::NoData;
  }));
  EXPECT_TRUE(LinkHintStartsWith("Нет данных от устройства "));
  EXPECT_GE(steadyMs.load(), 3000);
  EXPECT_TRUE(frm->StatusPanel[0]->autoFillBackground());
  EXPECT_TRUE(FiguresStale());

  Status(0x00, 1, 2, 3);
  EXPECT_TRUE(WaitFor([&] { return LinkLevelShown() == LinkLevel::Good; }));
  EXPECT_FALSE(FiguresStale());
  EXPECT_TRUE(ReadFile(paths.IniPath).contains("Нет_данных_секунд=3"));  // read, never rewritten
}

TEST_F(SerialWindowTest, InterfaceLevel) {
  struct Case {
    const char* value;
    bool shown;
    const char* written;  // the value in the file afterwards
  };
  for (const Case& c : {Case{"OTK", true, "OTK"}, Case{"otk", false, "otk"}, Case{"0", false, ""},
                        Case{"01", false, ""}, Case{"", false, ""}, Case{"Admin", false, "Admin"}}) {
    WriteIni(std::string("[Настройки]\r\nСложность_интерфейса=") + c.value + "\r\n");
    Create();
    for (int i : {25, 26, 27, 28, 29}) EXPECT_EQ(!frm->Label[i]->isHidden(), c.shown) << c.value << " Label" << i;
    EXPECT_TRUE(ReadFile(paths.IniPath).contains(QByteArray("Сложность_интерфейса=") + c.written + "\r\n"))
        << c.value;
    frm.reset();
  }
}

TEST_F(SerialWindowTest, ShowInstanceRestoresAMinimisedWindow) {
  Create();
  frm->showMinimized();
  frm->ShowInstance();
  EXPECT_FALSE(frm->isMinimized());
}

}  // namespace
