#pragma once
// A main window on a temporary program folder, with a pseudo-terminal linked as a COM port, a fake
// USB HID backend, scripted message boxes and clocks the test moves.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <QTest>
#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "recording/cycle/time_text.h"
#include "platform/hid/fake_hid_backend.h"
#include "platform/qt/message_boxes.h"
#include "platform/core/serial_port.h"
#include "tests/support/pseudo_terminal.h"
#include "tools/sim_frames.h"
#include "platform/core/system_files.h"
#include "gui/main_window/main_frm.h"

// Records every box; answers the questions from a queue (Yes when it is empty). whileAsking, when
// set, runs once inside the next question before it is answered: the user taking their time while
// the box is open.
class ScriptedBoxes : public MessageBoxes {
 public:
  struct Shown {
    Icon icon;
    QString caption, text;
  };
  void Inform(QWidget*, Icon icon, const QString& caption, const QString& text) override {
    shown.push_back({icon, caption, text});
  }
  void Notify(QWidget*, Icon icon, const QString& caption, const QString& text) override {
    notices.push_back({icon, caption, text});
  }
  bool AskYesNo(QWidget*, const QString& caption, const QString& text) override {
    shown.push_back({Icon::Question, caption, text});
    if (const auto act = std::exchange(whileAsking, {})) act();
    if (answers.empty()) return true;
    const bool a = answers.front();
    answers.pop_front();
    return a;
  }
  int Questions() const {
    int n = 0;
    for (const Shown& s : shown) n += s.icon == Icon::Question;
    return n;
  }
  std::vector<Shown> shown;
  std::vector<Shown> notices;  // the boxes shown without waiting
  std::deque<bool> answers;
  std::function<void()> whileAsking;
};

// 2024-03-15 14:05:09 local time, in days.
inline constexpr double TestStart = 45366.0 + (14 * 3600 + 5 * 60 + 9) / SecondsPerDay;

inline std::vector<std::uint8_t> StatusFrame(std::uint8_t flags, std::uint16_t tr, std::uint16_t ti,
                                             std::uint16_t te, std::uint8_t stage = 1) {
  const auto payload = StatusPayload({tr, ti, te, flags, stage});
  return EncodeFrame(1, 9, payload);
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    appDir = dir.path() + QLatin1Char('/');
    paths = {appDir, appDir + QStringLiteral("Param.ini"), appDir + QStringLiteral("Report/"), appDir};
    QDir(appDir).mkpath(QStringLiteral("ports"));
  }
  void TearDown() override {
    if (frm) {
      frm->close();
      frm.reset();
    }
  }

  // COM<n> links to the device, as ports/COM<n> beside the program.
  void LinkPort(int n, const std::string& device) {
    const std::filesystem::path link = PortLink(n);
    std::filesystem::remove(link);
    std::filesystem::create_symlink(device, link);
  }
  std::filesystem::path PortLink(int n) const {
    return std::filesystem::path(appDir.toStdString()) / "ports" / ("COM" + std::to_string(n));
  }
  void WriteIni(const std::string& text) {
    QFile f(paths.IniPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), static_cast<qint64>(text.size()));
  }
  QByteArray ReadFile(const QString& path) const {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  void Create() {
    // Only the linked ports exist for the window, whatever serial devices this machine has.
    const std::string ports = (appDir + QStringLiteral("ports/")).toStdString();
    auto probe = [ports](const std::string& device) {
      return device.starts_with(ports) && ProbeSerialPort(device);
    };
    auto askSavePath = [this](const QString& proposed, const QString& filter) {
      return saveAnswer ? saveAnswer(proposed, filter) : QString();
    };
    MessageBoxes* shownBoxes = realBoxes ? realBoxes : &boxes;
    frm = std::make_unique<TMainFrm>(
        paths, MainFrmServices{shownBoxes, &hid, [this] { return now.load(); }, probe, askSavePath,
                               [this] { return std::chrono::milliseconds(steadyMs.load()); },
                               Utf8Path((appDir + QStringLiteral("factory-credentials")).toStdString())});
    frm->Link.ReopenInterval = std::chrono::milliseconds(20);  // a lost port is looked for often
    frm->show();
  }

  // Runs the event loop until the condition holds or the deadline passes. Unlike QTest::qWaitFor
  // it does not sleep between checks, so each hand-off of the reader runs as soon as it is posted.
  template <class Condition>
  bool WaitFor(Condition condition, int ms = 5000) {
    const QDeadlineTimer deadline(ms);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (condition() || deadline.hasExpired()) loop.quit();
    });
    poll.start(1);
    if (!condition()) loop.exec();
    return condition();
  }
  QString Panel(int i) const { return frm->StatusPanel[i]->text(); }
  // The colour a current-temperature label (3, 4, 5) draws its text in.
  QColor FigureColor(int label) const { return frm->Label[label]->palette().color(QPalette::WindowText); }
  // All three current temperatures drawn grey, as the last values of a link that has gone quiet.
  bool FiguresStale() const {
    const QColor grey(160, 160, 160);
    return FigureColor(3) == grey && FigureColor(4) == grey && FigureColor(5) == grey;
  }
  // The link indication of status panel 0 (none while reading is off).
  LinkLevel LinkLevelShown() const { return frm->LinkShown ? frm->LinkShown->level : LinkLevel::Good; }
  bool LinkHintStartsWith(const char* text) const {
    return frm->LinkShown && frm->LinkShown->hint.starts_with(text) &&
           frm->StatusPanel[0]->toolTip() == QString::fromStdString(frm->LinkShown->hint);
  }
  QString ReportPath(const char* stamp = "2024.03.15 14.05.09") const {
    return paths.ReportDir + QString::fromUtf8(stamp) + QStringLiteral(".xls");
  }

  QTemporaryDir dir;
  QString appDir;
  AppPaths paths;
  ScriptedBoxes boxes;
  MessageBoxes* realBoxes = nullptr;  // set before Create to show the program's own boxes instead
  FakeHidBackend hid;
  std::atomic<double> now{TestStart};
  std::atomic<std::int64_t> steadyMs{0};  // the link indication's monotonic clock, moved by the test
  // Answers the window's save dialogs (proposed path, filter -> chosen path); none: cancelled.
  std::function<QString(const QString&, const QString&)> saveAnswer;
  std::unique_ptr<TMainFrm> frm;
};

// Presses Enter in the next modal dialog as soon as it shows (the report list's "OK"); `before`
// runs first, while the dialog is open.
inline void AcceptNextDialog(std::function<void()> before = {}) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, before] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog || !dialog->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    if (before) before();
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  timer->start(5);
}

// The window reading a real pseudo-terminal linked as COM201.
class SerialWindowTest : public WindowTest {
 protected:
  void StartReading(const std::string& moreSettings = {}) {
    LinkPort(201, pty.SlavePath());
    WriteIni("[Настройки]\r\nПорт_подключения=com201\r\n" + moreSettings);
    Create();
    frm->N3Click();
    ASSERT_TRUE(frm->N3->isChecked());
    WaitUntilPortRead();
  }
  // The reader opens the port on its own thread, and opening flushes what waited before: send
  // idle frames with the lid open until one shows, then one with the lid closed, so that every
  // frame sent before has been handled once it shows too.
  void WaitUntilPortRead() {
    ASSERT_TRUE(WaitFor([&] {
      line->Write(StatusFrame(0x20, 0, 0, 0, 0));
      return QTest::qWaitFor([&] { return Panel(2) == QStringLiteral("Открыт"); }, 50);
    }));
    line->Write(StatusFrame(0x00, 0, 0, 0, 0));
    ASSERT_TRUE(WaitFor([&] { return Panel(2) == QStringLiteral("Закрыт"); }));
  }
  // Sends one status frame and waits until the window has handled it: the lamp flips, and a
  // recorded sample has reached the table.
  void Status(std::uint8_t flags, std::uint16_t tr, std::uint16_t ti, std::uint16_t te, std::uint8_t stage = 1) {
    const int glyph = frm->Recorder.GlyphIndex();
    const int rows = frm->Recorder.Recording() ? frm->Samples.RowCount : 0;
    line->Write(StatusFrame(flags, tr, ti, te, stage));
    ASSERT_TRUE(WaitFor([&] { return frm->Recorder.GlyphIndex() != glyph; }));
    if (frm->Recorder.Recording()) {
      ASSERT_TRUE(WaitFor([&] { return frm->Samples.RowCount == rows + 1; }));
    }
  }
  PseudoTerminal pty;
  PseudoTerminal* line = &pty;  // where the controller sends from now
};
