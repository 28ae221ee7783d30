// Memory of the main window over a long run of status packets. Every packet flips the reading
// lamp and rewrites the lid panel; at one packet a second the window sees 86,400 of them a day, so
// resident memory must stay flat: rss_bytes_per_packet is the growth per packet after a warm-up
// (about 0 when nothing is kept per packet).
// Memory of reopening a 24-hour report (86,400 lines) again and again through "Открыть", with
// the analysis window open: resident memory after the 1st, 2nd, 4th, 16th and 64th opening. It
// rises while the allocator keeps the peak of one reopening (the old table, the file and its parse
// are alive together for a moment), then stays flat: nothing is kept per opening.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QTemporaryDir>
#include <fstream>
#include <unistd.h>

#include "bench/bench_files.h"
#include "controller/device/frame_codec.h"
#include "platform/qt/message_boxes.h"
#include "tools/sim_frames.h"
#include "gui/main_window/main_frm.h"

namespace {

// Resident set size in bytes, 0 where it cannot be read.
double ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

class SilentBoxes : public MessageBoxes {
 public:
  void Inform(QWidget*, Icon, const QString&, const QString&) override {}
  void Notify(QWidget*, Icon, const QString&, const QString&) override {}
  bool AskYesNo(QWidget*, const QString&, const QString&) override { return true; }
};

// The status frame as the reader hands it to the window, decoded from the wire bytes.
FrameBuffer DecodedStatus(std::uint8_t flags) {
  struct Capture : PacketHandoff {
    FrameDecoder decoder{*this};
    FrameBuffer frame{};
    void SyncStatus() override { frame = decoder.FrameBuf(); }
    void LogSample() override {}
    void SyncProfile() override {}
  } capture;
  for (const std::uint8_t b : EncodeFrame(1, CmdStatus, StatusPayload({25, 24, 23, flags, 0})))
    capture.decoder.ParseByte(b);
  return capture.frame;
}

void BM_StatusPacketMemory(benchmark::State& st) {
  QTemporaryDir dir;
  const QString appDir = dir.path() + QLatin1Char('/');
  SilentBoxes boxes;
  TMainFrm frm({appDir, appDir + QStringLiteral("Param.ini"), appDir + QStringLiteral("Report/"), appDir},
               MainFrmServices{&boxes, nullptr, [] { return 45366.0; }, [](const std::string&) { return false; }});
  frm.show();
  ReaderHost& host = frm;
  const FrameBuffer frames[] = {DecodedStatus(0x20), DecodedStatus(0x00)};  // idle, lid open and closed
  std::size_t n = 0;
  const auto packet = [&] {
    host.OnStatus(frames[n++ % 2]);
    QApplication::processEvents();  // the button and the status bar repaint between packets
  };
  for (int i = 0; i < 5000; ++i) packet();  // caches and pools settle first
  const double before = ResidentBytes();
  const std::size_t first = n;
  for (auto _ : st) packet();
  st.counters["rss_bytes_per_packet"] = (ResidentBytes() - before) / static_cast<double>(n - first);
}
BENCHMARK(BM_StatusPacketMemory)->Iterations(200000)->Unit(benchmark::kMicrosecond);

// Accepts the report list as soon as it shows: the newest report, the first row, is opened.
void AcceptReportList() {
  QTimer::singleShot(0, [] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog || !dialog->isVisible()) return AcceptReportList();
    QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
  });
}

void BM_ReopenMemory(benchmark::State& st) {
  QTemporaryDir dir;
  const QString appDir = dir.path() + QLatin1Char('/');
  const std::filesystem::path reportDir = (appDir + QStringLiteral("Report")).toStdString();
  std::filesystem::create_directories(reportDir);
  WriteFile(reportDir / "2024.03.15 14.05.09.xls", ReportOfLines(86400));
  SilentBoxes boxes;
  TMainFrm frm({appDir, appDir + QStringLiteral("Param.ini"), appDir + QStringLiteral("Report/"), appDir},
               MainFrmServices{&boxes, nullptr, [] { return 45366.0; }, [](const std::string&) { return false; }});
  frm.show();
  frm.AnalysisItemClick();
  int opened = 0;
  for (auto _ : st) {
    AcceptReportList();
    frm.N4Click();
    QApplication::processEvents();
    ++opened;
    if (opened == 1 || opened == 2 || opened == 4 || opened == 16 || opened == 64)
      st.counters["rss_mb_after_" + std::to_string(opened)] = ResidentBytes() / (1024 * 1024);
  }
  if (frm.Samples.RowCount != 86400) st.SkipWithError("the report was not opened");
}
BENCHMARK(BM_ReopenMemory)->Iterations(64)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
