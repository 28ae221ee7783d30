// The session's end on POSIX signals: the handler only writes the signal's number into a pipe,
// which a socket notifier reads on the window thread.
#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <utility>

#include "platform/qt/session_end.h"

namespace {
constexpr std::array<int, 3> EndingSignals{SIGTERM, SIGHUP, SIGINT};
int wakeWrite = -1;  // the pipe's write end, for the handler

void OnEndingSignal(int signal) {
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t written = ::write(wakeWrite, &number, 1);  // full pipe: one is enough
  errno = saved;
}
}  // namespace

struct SessionEndWatch::Watch {
  std::array<int, 2> pipe{-1, -1};
  std::array<struct sigaction, EndingSignals.size()> previous{};
  std::unique_ptr<QSocketNotifier> notifier;
  bool ended = false;
};

SessionEndWatch::SessionEndWatch(std::function<void()> ending) : watch_(std::make_unique<Watch>()) {
  if (::pipe2(watch_->pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) return;  // no pipe: the signals keep their defaults
  wakeWrite = watch_->pipe[1];
  watch_->notifier = std::make_unique<QSocketNotifier>(watch_->pipe[0], QSocketNotifier::Read);
  Watch* watch = watch_.get();
  QObject::connect(watch->notifier.get(), &QSocketNotifier::activated, [watch, ending = std::move(ending)] {
    unsigned char drained[64];
    while (::read(watch->pipe[0], drained, sizeof drained) > 0) {}
    if (std::exchange(watch->ended, true)) return;
    ending();
  });
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // the reader's blocking calls go on undisturbed
  for (std::size_t i = 0; i < EndingSignals.size(); ++i) ::sigaction(EndingSignals[i], &action, &watch_->previous[i]);
}

SessionEndWatch::~SessionEndWatch() {
  if (watch_->pipe[0] < 0) return;
  for (std::size_t i = 0; i < EndingSignals.size(); ++i) ::sigaction(EndingSignals[i], &watch_->previous[i], nullptr);
  wakeWrite = -1;
  watch_->notifier.reset();
  ::close(watch_->pipe[0]);
  ::close(watch_->pipe[1]);
}
