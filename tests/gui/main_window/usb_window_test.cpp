// The window with a USB controller (fake HID backend): the search at start, arrival, removal,
// locking of the serial side, and a cycle recorded over USB.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include "recording/cycle/report_format.h"
#include "gui/viewer/tviewerfrm.h"
#include "window_fixture.h"

namespace {

constexpr const char* Instance = "0003:0483:5750.0001";

FakeHidDeviceSpec Controller(const char* instance = Instance, const char* serial = "ABC123") {
  FakeHidDeviceSpec spec;
  spec.instance = instance;
  spec.serialNumber = serial;
  return spec;
}

class UsbWindowTest : public WindowTest {
 protected:
  // One status frame in one input report: report id, frame, zeros.
  void Status(std::uint8_t flags, std::uint16_t tr, std::uint16_t ti, std::uint16_t te) {
    std::vector<std::uint8_t> report(65, 0);
    const auto frame = StatusFrame(flags, tr, ti, te);
    std::copy(frame.begin(), frame.end(), report.begin() + 1);
    const int glyph = frm->Recorder.GlyphIndex();
    const int rows = frm->Recorder.Recording() ? frm->Samples.RowCount : 0;
    hid.OpenedReports(Instance)->PushReport(report);
    ASSERT_TRUE(WaitFor([&] { return frm->Recorder.GlyphIndex() != glyph; }));
    if (frm->Recorder.Recording()) {
      ASSERT_TRUE(WaitFor([&] { return frm->Samples.RowCount == rows + 1; }));
    }
  }
  bool SerialSideLocked() const {
    return !frm->N2->isEnabled() && !frm->SpeedButton1->isEnabled() && frm->SpeedButton1->isChecked() &&
           frm->N3->isChecked();
  }
  void ProcessNotices() { QTest::qWait(20); }  // queued device notices reach the window

  // The reading switch as menu and button show it: N3's mark (no check box at all while off) and
  // SpeedButton1 down; the serial switch: N3's caption and the "Порт" menu locked.
  void ExpectSwitches(bool readingShown, bool serialOn) const {
    EXPECT_EQ(frm->N3->isChecked(), readingShown);
    EXPECT_EQ(frm->N3->isCheckable(), readingShown);
    EXPECT_EQ(frm->SpeedButton1->isChecked(), readingShown);
    EXPECT_EQ(frm->N3->text(), serialOn ? QStringLiteral("Выключить") : QStringLiteral("Включить"));
    EXPECT_EQ(frm->N5->isEnabled(), !serialOn);
  }
};

TEST_F(UsbWindowTest, ControllerFoundAtStartRecordsACycleAndIsReleasedByItsRemoval) {
  hid.Plug(Controller());
  Create();
  EXPECT_EQ(Panel(0), QStringLiteral("USB"));
  EXPECT_TRUE(frm->Link.HidMode);
  EXPECT_TRUE(SerialSideLocked());
  EXPECT_EQ(frm->DeviceKey, "ABC123");
  // Status panel 0 tells about the USB link as about a serial one.
  EXPECT_TRUE(WaitFor([&] { return LinkHintStartsWith("Ожидание данных от устройства"); }));
  ASSERT_TRUE(WaitFor([&] {
    steadyMs += 100;
    return LinkLevelShown() == LinkLevel::NoData;
  }));

  Status(0x04, 25, 26, 24);
  EXPECT_TRUE(WaitFor([&] { return LinkHintStartsWith("Данные поступают"); }));
  now = TestStart + OneSecond;
  Status(0x04, 30, 31, 32);
  frm->Edit1->setText(QStringLiteral("usb"));
  Status(0x00, 0, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return boxes.Questions() == 1; }));
  EXPECT_EQ(ReadFile(ReportPath()),
            QByteArray::fromStdString(std::string(ReportHeader) + "00:00\t25\t26\t24\r\n00:01\t30\t31\t32\r\nusb\r\n"));

  hid.Unplug(Instance);  // removal of the HID path, then of the USB path keyed by the serial
  ASSERT_TRUE(WaitFor([&] { return !frm->Link.HidMode; }));
  EXPECT_TRUE(WaitFor([&] { return frm->Link.ReaderStopped.load(); }));
  EXPECT_TRUE(frm->N2->isEnabled());
  EXPECT_TRUE(frm->SpeedButton1->isEnabled());
  ExpectSwitches(false, false);
  EXPECT_TRUE(boxes.Questions() == 1);  // no message on removal
  EXPECT_FALSE(frm->LinkShown);
}

TEST_F(UsbWindowTest, AfterTheControllerASerialPortShowsItsNameOnlyOnceOpen) {
  PseudoTerminal pty;
  LinkPort(201, pty.SlavePath());
  hid.Plug(Controller());
  Create();
  ASSERT_EQ(Panel(0), QStringLiteral("USB"));
  hid.Unplug(Instance);
  ASSERT_TRUE(WaitFor([&] { return !frm->Link.HidMode; }));

  auto holder = NewSerialPort();
  ASSERT_TRUE(holder->Open(pty.SlavePath()));
  frm->N3Click();  // serial reading on, but the port is held
  ASSERT_TRUE(WaitFor([&] { return LinkHintStartsWith("Порт не открыт: порт занят другой программой"); }));
  EXPECT_EQ(Panel(0), QStringLiteral("USB"));

  holder.reset();
  EXPECT_TRUE(WaitFor([&] { return Panel(0) == QStringLiteral("COM201"); }));
}

TEST_F(UsbWindowTest, SerialReadingSwitchedOnWithoutItsPortKeepsMenuButtonAndReaderTogether) {
  PseudoTerminal pty;
  LinkPort(201, pty.SlavePath());
  Create();
  LinkPort(201, "/nonexistent/tty");  // the port went away after start: its open fails
  frm->N3Click();
  ExpectSwitches(true, true);  // reading shows as on; the reader keeps trying the port

  FakeHidDeviceSpec controller = Controller();
  controller.inputReportLength = 33;
  hid.Plug(controller);
  ProcessNotices();
  EXPECT_FALSE(frm->Link.HidMode) << "a serial reader runs";
  ExpectSwitches(true, true);

  frm->N3Click();  // the button's next click switches reading off
  ExpectSwitches(false, false);
  ASSERT_TRUE(WaitFor([&] { return frm->Link.ReaderStopped.load(); }));
  hid.Unplug(Instance);
  ProcessNotices();
  hid.Plug(controller);
  ASSERT_TRUE(WaitFor([&] { return frm->Link.HidMode && !frm->Link.ReaderStopped; }));
  EXPECT_TRUE(SerialSideLocked());
  EXPECT_EQ(frm->Link.InputReportLength.load(), 33);
  hid.Unplug(Instance);
  ASSERT_TRUE(WaitFor([&] { return !frm->Link.HidMode && frm->Link.ReaderStopped; }));
  ExpectSwitches(false, false);

  // A controller whose report descriptor cannot be read keeps the length read before.
  controller.inputReportLength = std::nullopt;
  hid.Plug(controller);
  ASSERT_TRUE(WaitFor([&] { return frm->Link.HidMode.load(); }));
  EXPECT_EQ(frm->Link.InputReportLength.load(), 33);
}

TEST_F(UsbWindowTest, OnlyTheControllerIsTaken) {
  struct Case {
    std::uint16_t vendor;
    const char* manufacturer;
  };
  for (const Case& c : {Case{0x0483, "destal"}, Case{0x0483, "DESTAL Ltd"}, Case{0x1234, "DESTAL"}}) {
    FakeHidDeviceSpec spec = Controller();
    spec.vendorId = c.vendor;
    spec.manufacturer = c.manufacturer;
    hid.Plug(spec);
    Create();
    EXPECT_FALSE(frm->Link.HidMode) << c.manufacturer;
    EXPECT_FALSE(hid.IsOpen(Instance)) << "a device that is not taken is closed again";
    frm.reset();
    hid.Unplug(Instance);
  }
}

TEST_F(UsbWindowTest, ArrivalIsTakenWhenIdleIgnoredWhileSerialReadingRuns) {
  PseudoTerminal pty;
  LinkPort(201, pty.SlavePath());
  Create();
  frm->N3Click();  // serial reading on
  hid.Plug(Controller());
  ProcessNotices();
  EXPECT_FALSE(frm->Link.HidMode);
  frm->N3Click();
  ASSERT_TRUE(WaitFor([&] { return frm->Link.ReaderStopped.load(); }));
  ProcessNotices();
  EXPECT_FALSE(frm->Link.HidMode) << "an arrival is not looked at again later";

  hid.Unplug(Instance);
  ProcessNotices();
  hid.Plug(Controller());
  ASSERT_TRUE(WaitFor([&] { return frm->Link.HidMode.load(); }));
  EXPECT_EQ(frm->DeviceKey, Instance);  // an arrival keys the device by its path
  EXPECT_TRUE(SerialSideLocked());

  // The removal of another controller is ignored; its own removal releases it.
  FakeHidDeviceSpec other = Controller("0003:0483:5750.0002", "XYZ");
  hid.Plug(other);
  hid.Unplug(other.instance);
  ProcessNotices();
  EXPECT_TRUE(frm->Link.HidMode);
  hid.Unplug(Instance);
  EXPECT_TRUE(WaitFor([&] { return !frm->Link.HidMode; }));
  EXPECT_TRUE(frm->N2->isEnabled());
}

// While the controller is read, a report opens in a viewer of its own: the reader, the switches
// and the live table stay as they were.
TEST_F(UsbWindowTest, OpeningAReportWhileTheControllerIsInUseOpensAViewer) {
  QDir().mkpath(paths.ReportDir);
  QFile report(ReportPath("2024.01.02 09.00.00"));
  ASSERT_TRUE(report.open(QIODevice::WriteOnly));
  report.write(QByteArray::fromStdString(std::string(ReportHeader) + "00:00\t1\t2\t3\r\nold\r\n"));
  report.close();

  hid.Plug(Controller());
  Create();
  ASSERT_TRUE(frm->Link.HidMode);
  AcceptNextDialog();
  frm->N4Click();
  ASSERT_EQ(frm->Viewers().size(), 1);
  EXPECT_EQ(frm->Viewers()[0]->Samples.RowCount, 1);
  EXPECT_EQ(frm->Samples.RowCount, 0);
  EXPECT_FALSE(frm->Link.ReaderStopped.load());
  EXPECT_TRUE(hid.IsOpen(Instance));
  EXPECT_FALSE(frm->N2->isEnabled());
  EXPECT_FALSE(frm->SpeedButton1->isEnabled());
  EXPECT_TRUE(frm->N3->isChecked());
  EXPECT_TRUE(frm->SpeedButton1->isChecked());

  hid.Unplug(Instance);
  ASSERT_TRUE(WaitFor([&] { return !frm->Link.HidMode && frm->Link.ReaderStopped; }));
  EXPECT_TRUE(frm->N2->isEnabled());
  ExpectSwitches(false, false);
}

}  // namespace
