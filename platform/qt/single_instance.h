#pragma once
// One running instance per user. SingleInstance is the check that the start-up makes before
// anything else, the application object included; each system has its own: a lock file and a
// local socket on Linux (LocalSocketInstance), a named mutex and a window message on Windows
// (MutexSingleInstance). A second start sends the show request (0x8002), waits at most 200 ms for
// the reply 0x8002, and ends.
#include <QString>
#include <functional>
#include <memory>

class SingleInstance {
 public:
  static constexpr quint32 ShowInstanceMessage = 0x8002;
  static constexpr int ReplyTimeoutMs = 200;

  virtual ~SingleInstance() = default;
  // True when this process is the first instance; it then keeps the instance for its whole life.
  // Needs no application object and no display.
  virtual bool TryBecomePrimary() = 0;
  // Second instance: asks the running one to show itself. True when it answered in time.
  virtual bool RequestShow() = 0;
  // First instance, once the application object exists: answers every show request, calling
  // showRequested first.
  virtual bool Listen(std::function<void()> showRequested) = 0;
};

// The system's single instance under this name.
std::unique_ptr<SingleInstance> NewSingleInstance(const QString& name);
