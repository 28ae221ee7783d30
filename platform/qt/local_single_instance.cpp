#include "platform/qt/local_single_instance.h"

#include <QDataStream>
#include <QLocalServer>
#include <QLocalSocket>

#include "platform/core/user_runtime_folder.h"

namespace {
bool WriteWord(QLocalSocket& socket, quint32 word) {
  QByteArray bytes;
  QDataStream(&bytes, QIODevice::WriteOnly) << word;
  return socket.write(bytes) == bytes.size();
}

bool ReadWord(QLocalSocket& socket, int timeoutMs, quint32& word) {
  while (socket.bytesAvailable() < 4)
    if (!socket.waitForReadyRead(timeoutMs)) return false;
  QDataStream(socket.read(4)) >> word;
  return true;
}
}  // namespace

LocalSocketInstance::LocalSocketInstance(const QString& name, std::optional<QString> folder) {
  if (!folder) return;
  socketPath_ = *folder + QLatin1Char('/') + name + QStringLiteral(".socket");
  lock_ = std::make_unique<QLockFile>(*folder + QLatin1Char('/') + name + QStringLiteral(".lock"));
  lock_->setStaleLockTime(0);  // a lock is stale only when its process is gone
}

LocalSocketInstance::~LocalSocketInstance() = default;

bool LocalSocketInstance::TryBecomePrimary() {
  // An error other than "held by a live process" counts as the first instance.
  primary_ = !lock_ || lock_->tryLock(0) || lock_->error() != QLockFile::LockFailedError;
  return primary_;
}

bool LocalSocketInstance::RequestShow() {
  if (!socketPath_) return false;
  QLocalSocket socket;
  socket.connectToServer(*socketPath_);
  if (!socket.waitForConnected(ReplyTimeoutMs)) return false;
  if (!WriteWord(socket, ShowInstanceMessage) || !socket.waitForBytesWritten(ReplyTimeoutMs)) return false;
  quint32 reply = 0;
  return ReadWord(socket, ReplyTimeoutMs, reply) && reply == ShowInstanceMessage;
}

bool LocalSocketInstance::Listen(std::function<void()> showRequested) {
  // Only the holder of the lock listens, so a socket file found here was left by an instance
  // that has ended: removing it never takes the socket of a live one.
  if (!socketPath_ || !primary_ || !lock_->isLocked()) return false;
  showRequested_ = std::move(showRequested);
  QLocalServer::removeServer(*socketPath_);
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] { Answer(); });
  return server_->listen(*socketPath_);
}

void LocalSocketInstance::Answer() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
      while (socket->bytesAvailable() >= 4) {
        quint32 word = 0;
        QDataStream(socket->read(4)) >> word;
        if (word != ShowInstanceMessage) continue;
        if (showRequested_) showRequested_();
        WriteWord(*socket, ShowInstanceMessage);
      }
    });
  }
}

std::unique_ptr<SingleInstance> NewSingleInstance(const QString& name) {
  std::optional<QString> folder;
  if (const std::optional<std::string> f = UserRuntimeFolder()) folder = QString::fromStdString(*f);
  return std::make_unique<LocalSocketInstance>(name, folder);
}
