#pragma once
// The single instance on Windows: a named mutex, not initially owned, whose handle the first
// instance keeps open until the process ends (names without the "Global\" prefix are per logon
// session). The running instance's windows answer the message 0x8002 with 0x8002 through a
// native event filter; a second start asks every top-level window until one answers so, and
// brings that one to the front.
#include <QAbstractNativeEventFilter>
#include <QByteArray>

#include "platform/qt/single_instance.h"

class MutexSingleInstance : public SingleInstance, private QAbstractNativeEventFilter {
 public:
  explicit MutexSingleInstance(const QString& name);
  ~MutexSingleInstance() override;

  bool TryBecomePrimary() override;
  bool RequestShow() override;
  // Installs the filter on the application, which must exist.
  bool Listen(std::function<void()> showRequested) override;

 private:
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  QByteArray name_;
  bool listening_ = false;
  std::function<void()> showRequested_;
};
