#pragma once
// One computation of the statistics across cycles on a thread of its own, so that reading
// thousands of reports never stalls the window. The window polls its progress; finished is
// signalled on the window's thread. Cancelling stops the reading between reports and gives no
// result. Destroying a run cancels it and waits for its thread.
#include <QObject>
#include <QThread>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "archive/spc/cycle_series.h"
#include "archive/spc/spc_report.h"

struct StatisticsResult {
  CycleSeries series;
  SpcStatistics statistics;
};

class StatisticsRun : public QObject {
  Q_OBJECT
 public:
  StatisticsRun(SeriesSource source, QObject* parent = nullptr);
  ~StatisticsRun() override;

  void Start();
  void Cancel() { cancel_ = true; }
  bool Running() const;
  // Reports read so far (those the cache answered included) and their total; 0 of 0 at first.
  std::size_t Done() const { return done_; }
  std::size_t Total() const { return total_; }
  // After finished (waits for the thread's end): the result, or nullopt when the run was cancelled.
  std::optional<StatisticsResult> TakeResult();

 signals:
  void finished();

 private:
  SeriesSource source_;
  std::atomic<bool> cancel_ = false;
  std::atomic<std::size_t> done_ = 0, total_ = 0;
  // Handed from the thread under a lock of its own: the thread's end is ordered by Qt's own
  // mutex, which ThreadSanitizer cannot see.
  std::mutex resultLock_;
  std::optional<StatisticsResult> result_;
  QThread* thread_ = nullptr;
};
