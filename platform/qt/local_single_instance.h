#pragma once
// The single instance on Linux: a lock file plays the named mutex and the running instance
// listens on a local socket; both lie in one folder of the user's own (UserRuntimeFolder).
#include <QLockFile>
#include <optional>

#include "platform/qt/single_instance.h"

class QLocalServer;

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
