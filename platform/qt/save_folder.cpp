/*
 * Chooses a save dialog's start folder: the last folder if it exists, else Documents, else home.
 */
#include "platform/qt/save_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString ProposedSaveFolder(const QString& lastFolder) {
  for (const QString& folder : {lastFolder, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)})
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
  return QDir::homePath();
}
