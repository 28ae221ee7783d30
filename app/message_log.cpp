/*
 * Sends Qt's messages to a log file. LogMessagesToFile rotates an oversized file once at startup,
 * stores the path under the mutex and installs WriteToLog. WriteToLog then opens, appends to and
 * closes the file for every message.
 */
#include "app/message_log.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace {

QString& LogPath() {
  // Function-local statics are built on first use, so they exist before the handler can run.
  static QString path;
  return path;
}

QMutex& LogMutex() {  // messages come from every thread
  static QMutex mutex;
  return mutex;
}

const char* Kind(QtMsgType type) {
  switch (type) {
    case QtDebugMsg: return "debug";
    case QtInfoMsg: return "info";
    case QtWarningMsg: return "warning";
    case QtCriticalMsg: return "critical";
    case QtFatalMsg: return "fatal";
  }
  return "message";
}

void WriteToLog(QtMsgType type, const QMessageLogContext&, const QString& message) {
  const QByteArray line = (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz ")) +
                           QString::fromLatin1(Kind(type)) + QStringLiteral(": ") + message + QStringLiteral("\r\n"))
                              .toUtf8();
  const QMutexLocker lock(&LogMutex());
  QFile file(LogPath());
  // The file is reopened for each line; if it cannot be opened, the line is dropped.
  if (file.open(QIODevice::WriteOnly | QIODevice::Append)) file.write(line);
}

}  // namespace

void LogMessagesToFile(const QString& path, qint64 maxBytes) {
  // A missing file reports size 0, so nothing is rotated.
  if (QFileInfo(path).size() > maxBytes) {
    QFile::remove(path + QStringLiteral(".1"));
    QFile::rename(path, path + QStringLiteral(".1"));
  }
  {
    const QMutexLocker lock(&LogMutex());
    LogPath() = path;
  }
  qInstallMessageHandler(WriteToLog);
}
