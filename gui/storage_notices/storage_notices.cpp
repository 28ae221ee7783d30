// Where a cycle's files go when their folder or disk refuses them, and what the operator is told:
// the report goes on in the fallback folder or in memory, and the reading never waits for a box.
#include "gui/storage_notices/storage_notices.h"

#include <QLabel>
#include <QMainWindow>

#include "recording/cycle/storage_notices.h"
#include "platform/qt/message_boxes.h"

void StorageNotices::StorageTrouble(const StorageNotice& notice) {
  const QString text = QString::fromStdString(notice.text);
  context_.messagePanel.setText(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
  if (notice.box) context_.boxes.Notify(&context_.window, MessageBoxes::Icon::Warning, QStringLiteral("Запись отчета"), text);
}
