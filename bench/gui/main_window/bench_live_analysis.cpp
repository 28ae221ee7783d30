// How the window keeps up with the controller while the analysis window is open. A real
// pseudo-terminal stands in for the serial port; a feeder thread writes status frames on a fixed
// schedule and the window's thread notes when each sample reaches the table. The cases:
//   fast:     a 3,000-sample cycle at 100 frames a second;
//   long:     an 86,400-sample cycle (a day at one frame a second), written as fast as the window
//             takes it, whose last frames come at one a second;
//   dense:    an 86,400-sample cycle at 500 frames a second (a USB controller, a fast line);
//   halfhour: a 30-minute cycle at 100 frames a second (180,000 samples).
// long and dense run with the analysis window closed and then open; the others with it open.
// Figures: the lag of each sample (frame written -> row in the table), whether it grows, how long
// after the cycle's last frame the end-of-cycle question comes, and the process's CPU time; each
// goal is printed beside its figure.
#include <sys/resource.h>

#include <QApplication>
#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_goal.h"
#include "recording/cycle/time_text.h"
#include "platform/qt/message_boxes.h"
#include "tests/support/pseudo_terminal.h"
#include "tools/sim_frames.h"
#include "gui/main_window/main_frm.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

class TimedBoxes : public MessageBoxes {
 public:
  void Inform(QWidget*, Icon, const QString&, const QString&) override {}
  void Notify(QWidget*, Icon, const QString&, const QString&) override {}
  bool AskYesNo(QWidget*, const QString&, const QString&) override {
    askedAt = Clock::now();
    asked = true;
    return false;  // nothing to keep
  }
  Clock::time_point askedAt;
  bool asked = false;
};

std::vector<std::uint8_t> Status(std::uint8_t flags, int i) {
  const auto t = static_cast<std::uint16_t>(25 + i % 200);  // a saw tooth: rates, peaks, crossings
  return EncodeFrame(1, CmdStatus, StatusPayload({t, t, t, flags, static_cast<std::uint8_t>(i / 1000 % 5)}));
}

// Runs the event loop until the condition holds or `ms` pass, checking every millisecond.
template <class Condition>
bool RunUntil(Condition condition, int ms, const std::function<void()>& eachTurn = {}) {
  const QDeadlineTimer deadline(ms);
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (eachTurn) eachTurn();
    if (condition() || deadline.hasExpired()) loop.quit();
  });
  poll.start(1);
  if (!condition()) loop.exec();
  return condition();
}

struct Figures {
  double maxLagMs = 0, lastLagMs = 0, firstHalfMaxMs = 0, secondHalfMaxMs = 0, questionMs = -1;
  double cpuSeconds = 0;  // of the whole process (window, reader and feeder), load-independent
  int rows = 0;
};

// Streams `samples` status frames of one cycle and its end. The first `unpaced` go out as fast as
// the line takes them; the rest one every `periodMs`. Lags are measured over the paced ones.
double CpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

Figures RunCycle(int samples, int unpaced, int periodMs, bool analysisWindow) {
  const double cpuAtStart = CpuSeconds();
  QTemporaryDir dir;
  const QString appDir = dir.path() + QLatin1Char('/');
  QDir(appDir).mkpath(QStringLiteral("ports"));
  PseudoTerminal pty;
  std::filesystem::create_symlink(pty.SlavePath(), (appDir + QStringLiteral("ports/COM201")).toStdString());
  QFile ini(appDir + QStringLiteral("Param.ini"));
  ini.open(QIODevice::WriteOnly);
  ini.write("[Настройки]\r\nПорт_подключения=COM201\r\n");
  ini.close();

  TimedBoxes boxes;
  TMainFrm frm({appDir, appDir + QStringLiteral("Param.ini"), appDir + QStringLiteral("Report/"), appDir},
               MainFrmServices{&boxes, nullptr, [] { return NowLocalDateTime(); }, {}, {}, {}});
  frm.show();
  if (analysisWindow) frm.AnalysisItem->trigger();
  frm.N3Click();
  // The reader flushes the line when it opens the port: idle frames until one shows.
  RunUntil([&] { return frm.StatusPanel[2]->text() == QStringLiteral("Открыт"); }, 10000,
           [&] { pty.TryWrite(Status(0x20, 0)); });
  pty.Write(EncodeFrame(1, CmdProfile, ProfilePayload(StandardProfile())));

  std::vector<Clock::time_point> sent(samples + 1);
  std::atomic<int> written{0}, shown{0};
  std::thread feeder([&] {
    Clock::time_point next;
    for (int i = 0; i <= samples; ++i) {
      if (i == unpaced) {
        // The paced frames start once the window has shown all the unpaced ones.
        while (shown.load() < unpaced) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        next = Clock::now();
      }
      if (i >= unpaced) {
        std::this_thread::sleep_until(next);
        next += std::chrono::milliseconds(periodMs);
      }
      sent[i] = Clock::now();
      pty.Write(Status(i < samples ? 0x04 : 0x00, i));  // the last one ends the cycle
      written.store(i + 1, std::memory_order_release);
    }
  });

  Figures f;
  std::vector<double> lags;
  int seen = 0;
  const auto note = [&] {
    const int rows = frm.Samples.RowCount;
    if (rows <= seen) return;
    const Clock::time_point now = Clock::now();
    written.load(std::memory_order_acquire);
    for (int i = std::max(seen, unpaced); i < rows; ++i) lags.push_back(MsSince(sent[i], now));
    seen = rows;
    shown.store(rows);
  };
  RunUntil([&] { return boxes.asked; }, samples * periodMs + 600000, note);
  feeder.join();
  f.rows = seen;
  if (boxes.asked) f.questionMs = MsSince(sent[samples], boxes.askedAt);
  if (!lags.empty()) {
    f.maxLagMs = *std::max_element(lags.begin(), lags.end());
    f.lastLagMs = lags.back();
    const auto half = lags.begin() + static_cast<long>(lags.size() / 2);
    f.firstHalfMaxMs = *std::max_element(lags.begin(), half);
    f.secondHalfMaxMs = *std::max_element(half, lags.end());
  }
  frm.close();
  f.cpuSeconds = CpuSeconds() - cpuAtStart;
  return f;
}

void Print(const char* name, bool analysisWindow, const Figures& f) {
  std::printf("%-8s window %-6s rows %6d  lag max %8.1f ms  (first half %8.1f, second half %8.1f)  last %7.1f ms"
              "  question %7.1f ms  cpu %6.1f s\n",
              name, analysisWindow ? "open" : "closed", f.rows, f.maxLagMs, f.firstHalfMaxMs, f.secondHalfMaxMs,
              f.lastLagMs, f.questionMs, f.cpuSeconds);
  std::fflush(stdout);
}

struct Case {
  const char* name;
  int samples, unpaced, periodMs;
  bool closedToo;  // also run with the analysis window closed, for the CPU comparison
};

constexpr Case Cases[] = {
    {"fast", 3000, 0, 10, false},
    {"long", 86400, 86400 - 10, 1000, true},
    {"dense", 86400, 0, 2, true},
    {"halfhour", 180000, 0, 10, false},
};

constexpr double LagGoalMs = 50, QuestionGoalMs = 100, CpuGoalRatio = 1.5;

void RunCase(const Case& c, bool closedOnly) {
  std::optional<Figures> closed;
  if (c.closedToo || closedOnly) {
    closed = RunCycle(c.samples, c.unpaced, c.periodMs, false);
    Print(c.name, false, *closed);
    PrintGoal("end-of-cycle question, window closed", closed->questionMs, QuestionGoalMs, "ms");
    PrintGoal("lag of paced frames, window closed", closed->maxLagMs, LagGoalMs, "ms");
  }
  if (closedOnly) return;
  const Figures open = RunCycle(c.samples, c.unpaced, c.periodMs, true);
  Print(c.name, true, open);
  PrintGoal("end-of-cycle question, window open", open.questionMs, QuestionGoalMs, "ms");
  PrintGoal("lag of paced frames, window open", open.maxLagMs, LagGoalMs, "ms");
  if (closed) PrintGoal("CPU, window open / window closed", open.cpuSeconds / closed->cpuSeconds, CpuGoalRatio, "x");
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // --baseline: with the analysis window closed only; a case's name: that case only (several may
  // be given); none: every case.
  bool closedOnly = false;
  std::vector<std::string> chosen;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--baseline") closedOnly = true;
    else if (std::any_of(std::begin(Cases), std::end(Cases), [&](const Case& c) { return arg == c.name; }))
      chosen.push_back(arg);
  }
  for (const Case& c : Cases)
    if (chosen.empty() || std::find(chosen.begin(), chosen.end(), c.name) != chosen.end()) RunCase(c, closedOnly);
  return 0;
}
