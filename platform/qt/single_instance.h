#pragma once
// One running instance per user. SingleInstance is the check that the start-up makes before
// anything else; each platform has its own (a named mutex and a window message on Windows).
//
// LocalSocketInstance: a lock file plays the named mutex and the running instance listens on a
// local socket; both lie in one folder of the user's own (UserRuntimeFolder). A second start sends
// the show request (0x8002), waits at most 200 ms for the reply 0x8002, and ends.
#include <QLockFile>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QLocalServer;

class SingleInstance {
 public:
  static constexpr quint32 ShowInstanceMessage = 0x8002;
  static constexpr int ReplyTimeoutMs = 200;

  virtual ~SingleInstance() = default;
  // True when this process is the first instance; it then keeps the lock for its whole life.
  // Needs no application object and no display.
  virtual bool TryBecomePrimary() = 0;
  // Second instance: asks the running one to show itself. True when it answered in time.
  virtual bool RequestShow() = 0;
  // First instance, once the event loop can run: answers every show request, calling
  // showRequested first.
  virtual bool Listen(std::function<void()> showRequested) = 0;
};

class LocalSocketInstance : public SingleInstance {
 public:
  // folder: where the lock and the socket live; nullopt when there is no private folder, and
  // every start is then a first instance.
  LocalSocketInstance(const QString& name, std::optional<QString> folder);
  ~LocalSocketInstance() override;

  bool TryBecomePrimary() override;
  bool RequestShow() override;
  bool Listen(std::function<void()> showRequested) override;

 private:
  void Answer();

  std::optional<QString> socketPath_;
  std::unique_ptr<QLockFile> lock_;
  bool primary_ = false;
  std::function<void()> showRequested_;
  std::unique_ptr<QLocalServer> server_;
};
