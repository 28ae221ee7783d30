#pragma once
// One running instance per user. The first start holds the instance for its whole life and
// answers show requests; a second start asks it to come to the front (message 0x8002, answered
// with 0x8002, at most 200 ms per candidate) and ends.
#include <QObject>
#include <QString>
#include <memory>

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  static constexpr quint32 ShowInstanceMessage = 0x8002;
  static constexpr int ReplyTimeoutMs = 200;

  // True when this process is the first instance; it then keeps the instance for its whole life.
  // Errors other than "another instance holds it" count as the first instance.
  virtual bool TryBecomePrimary() = 0;
  // Second instance: asks the running one to come to the front. True when it answered in time.
  virtual bool RequestShow() = 0;
  // First instance: starts answering show requests (emits showRequested for each).
  virtual bool Listen() = 0;

 signals:
  void showRequested();
};

// The system's single instance under this name: a named mutex and window messages on Windows, a
// lock file and a local socket on Linux.
std::unique_ptr<SingleInstance> NewSingleInstance(const QString& name);
