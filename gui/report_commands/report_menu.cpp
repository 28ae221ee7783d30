/*
 * Builds the report items of a window's menu. Each item is appended with its status-bar hint and
 * returned in a ReportMenuItems, which the window then connects to its commands.
 */
#include "gui/report_commands/report_menu.h"

#include <QAction>
#include <QMenu>

namespace {
QAction* AddItem(QMenu* menu, const QString& text, const QString& hint) {
  // QMenu::addAction creates the action as a child of the menu, so the menu owns it.
  QAction* item = menu->addAction(text);
  item->setStatusTip(hint);
  return item;
}
}  // namespace

ReportMenuItems AddReportMenuItems(QMenu* menu) {
  ReportMenuItems items;
  items.Print = AddItem(menu, QStringLiteral("Печать"), QStringLiteral("Печать отчета"));
  items.SavePdf = AddItem(menu, QStringLiteral("Сохранить в PDF"), QStringLiteral("Сохранить отчет в файл PDF"));
  items.SavePng = AddItem(menu, QStringLiteral("Сохранить график в PNG"), QStringLiteral("Сохранить график в файл PNG"));
  items.SaveCsv = AddItem(menu, QStringLiteral("Экспорт в CSV"), QStringLiteral("Сохранить данные отчета в файл CSV"));
  items.Analysis = AddItem(menu, QStringLiteral("Анализ цикла"), QStringLiteral("Анализ цикла: соответствие термопрофилю"));
  items.ProfileLines = AddItem(menu, QStringLiteral("Линии термопрофиля"), QStringLiteral("Показать на графике температуры термопрофиля"));
  // Only this item is checkable, and reading its checked state is left to the window.
  items.ProfileLines->setCheckable(true);
  return items;
}
