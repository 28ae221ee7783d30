#pragma once
// StorageNotices: what the operator is told when a cycle's files meet a folder or disk that refuses
// them: the notice in status panel 3 and, when it asks for one, in a box that does not stop the reading.
#include "gui/cycle_observer/cycle_observer.h"

class StorageNotices : public CycleObserver {
  Q_OBJECT
 public:
  using CycleObserver::CycleObserver;

  void StorageTrouble(const StorageNotice& notice) override;
};
