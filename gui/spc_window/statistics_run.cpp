#include "gui/spc_window/statistics_run.h"

#include <utility>

StatisticsRun::StatisticsRun(SeriesSource source, QObject* parent) : QObject(parent), source_(std::move(source)) {}

StatisticsRun::~StatisticsRun() {
  if (!thread_) return;
  cancel_ = true;
  thread_->wait();
}

void StatisticsRun::Start() {
  thread_ = QThread::create([this] {
    CycleSeries series = GatherCycleSeries(
        source_,
        [this](std::size_t done, std::size_t total) {
          total_ = total;
          done_ = done;
        },
        &cancel_);
    if (series.cancelled) return;
    SpcStatistics statistics = ComputeSpcStatistics(series.cycles, source_.window);
    const std::lock_guard lock(resultLock_);
    result_ = StatisticsResult{std::move(series), std::move(statistics)};
  });
  thread_->setParent(this);
  // The thread's finished arrives queued on this object's thread, after the work is complete.
  connect(thread_, &QThread::finished, this, &StatisticsRun::finished);
  thread_->start();
}

bool StatisticsRun::Running() const { return thread_ && !thread_->isFinished(); }

std::optional<StatisticsResult> StatisticsRun::TakeResult() {
  // finished comes from the thread just before it ends: its work is done, the wait is a moment.
  if (thread_) thread_->wait();
  const std::lock_guard lock(resultLock_);
  return std::exchange(result_, std::nullopt);
}
