#pragma once
// The single instance on Linux: a per-user lock file named after the instance name plays the named
// mutex; the running instance listens on a per-user local socket for the show request.
#include <QLocalServer>
#include <QLockFile>
#include <memory>

#include "platform/qt/single_instance.h"

class LocalSingleInstance : public SingleInstance {
  Q_OBJECT
 public:
  // folder: where the lock file lives (the user's runtime folder by default).
  explicit LocalSingleInstance(const QString& name, const QString& folder = QString());
  ~LocalSingleInstance() override;

  bool TryBecomePrimary() override;
  bool RequestShow() override;
  bool Listen() override;

 private:
  void Answer();

  QString serverName_;
  std::unique_ptr<QLockFile> lock_;
  QLocalServer server_;
};
