/*
 * Shows the process windows stored in a folder, puts the limits of the selected one into an
 * editable table, and writes changes back through the window store and Param.ini. Reload is the
 * hub: after each successful copy, save, delete or choice of window, it rereads the folder and the
 * settings, rebuilds the list, selects a window by name and lets ShowWindow refill the table from
 * windows_. TableLimits turns the table back into the limits text a window file holds, so
 * ParseLimits checks both alike. MessageLabel reports the last action; ShowWindow clears it, so
 * any message meant to stay is set after Reload.
 */
#include "gui/window_dialog/tprocesswindowfrm.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "quality/qc/qc_settings.h"
#include "quality/qc/quality_text.h"
#include "quality/qc/window_store.h"
#include "gui/readable_table/readable_columns.h"

namespace {
QString Q(const std::string& text) { return QString::fromStdString(text); }

// The table takes ownership of the item in setItem. A read-only cell loses only its editable flag,
// so it can still be selected.
QTableWidgetItem* Cell(const QString& text, bool editable) {
  auto* item = new QTableWidgetItem(text);
  if (!editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}

// An absent limit shows as an empty cell. A present one is shown with a decimal comma, which
// TableLimits turns back into a point before parsing.
QString LimitCell(const std::optional<double>& limit) {
  return limit ? Q(FormatNumber(*limit)).replace('.', ',') : QString();
}
}  // namespace

TProcessWindowFrm::TProcessWindowFrm(QWidget* parent, std::filesystem::path windowFolder, std::string iniPath)
    : QDialog(parent), folder_(std::move(windowFolder)), ini_(std::move(iniPath)) {
  setWindowTitle(QStringLiteral("Окно процесса"));
  WindowList = new QListWidget(this);
  WindowList->setMaximumWidth(220);
  // One row per metric, in the order of the ProcessMetric values; ShowWindow and TableLimits both
  // index rows by that value.
  LimitsTable = new QTableWidget(ProcessMetricCount, 4, this);
  LimitsTable->setHorizontalHeaderLabels({QStringLiteral("Показатель"), QStringLiteral("Мин"), QStringLiteral("Макс"),
                                          QStringLiteral("Ед.")});
  LimitsTable->verticalHeader()->hide();
  limitColumns_ = new ReadableColumns(LimitsTable, 0);  // the metric's name takes the width to spare
  InForceLabel = new QLabel(this);
  MessageLabel = new QLabel(this);
  MessageLabel->setWordWrap(true);
  CopyButton = new QPushButton(QStringLiteral("Копировать…"), this);
  SaveButton = new QPushButton(QStringLiteral("Сохранить"), this);
  DeleteButton = new QPushButton(QStringLiteral("Удалить"), this);
  UseButton = new QPushButton(QStringLiteral("Оценивать циклы по этому окну"), this);
  auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
  // No button becomes the dialog's default, so Enter, for example while editing a cell, does not
  // press Save, Delete or Close.
  for (QPushButton* b : {CopyButton, SaveButton, DeleteButton, UseButton, close}) b->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {CopyButton, SaveButton, DeleteButton, UseButton}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(close);
  auto* panes = new QHBoxLayout;
  panes->addWidget(WindowList);
  panes->addWidget(LimitsTable, 1);
  auto* column = new QVBoxLayout(this);
  column->addWidget(InForceLabel);
  column->addLayout(panes, 1);
  column->addWidget(MessageLabel);
  column->addLayout(buttons);
  resize(720, 380);

  // Runs when the user picks a row. Reload blocks this signal while it rebuilds the list and calls
  // ShowWindow itself.
  connect(WindowList, &QListWidget::currentRowChanged, this, [this](int row) { ShowWindow(row); });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  connect(SaveButton, &QPushButton::clicked, this, [this] { SaveShown(); });
  connect(DeleteButton, &QPushButton::clicked, this, [this] { DeleteShown(); });
  connect(UseButton, &QPushButton::clicked, this, [this] { UseShown(); });
  // The proposed name is the shown window's name plus " (копия)". Cancel does nothing, and the
  // name is trimmed before CopyTo checks it.
  connect(CopyButton, &QPushButton::clicked, this, [this] {
    bool ok = false;
    const QString name = QInputDialog::getText(this, QStringLiteral("Копия окна процесса"), QStringLiteral("Имя нового окна:"),
                                               QLineEdit::Normal, Q(ShownName()) + QStringLiteral(" (копия)"), &ok);
    if (ok) CopyTo(name.trimmed().toStdString());
  });
  // The dialog opens on the window Param.ini names as in force.
  Reload(LoadQcSettings(ini_).windowName);
}

void TProcessWindowFrm::Reload(const std::string& select) {
  const StoredWindows stored = ListWindows(folder_);
  windows_ = stored.windows;
  QString problems;
  // Each window file that could not be read is listed; the text is shown at the end of Reload.
  for (const std::string& error : stored.errors) problems += Q("Не прочитан " + error) + '\n';
  const std::string inForce = LoadQcSettings(ini_).windowName;
  InForceLabel->setText(QStringLiteral("Циклы оцениваются по окну: %1").arg(Q(inForce)));
  // clear() and setCurrentRow would otherwise emit currentRowChanged, and ShowWindow would then
  // run with -1 and again with the new row.
  const QSignalBlocker blocker(WindowList);
  WindowList->clear();
  // If no window has the requested name, row 0 is selected. If the list is empty, ShowWindow
  // returns without touching the table.
  int selected = 0;
  for (std::size_t i = 0; i < windows_.size(); ++i) {
    WindowList->addItem(Q(windows_[i].name));
    if (windows_[i].name == select) selected = static_cast<int>(i);
  }
  WindowList->setCurrentRow(selected);
  ShowWindow(selected);
  // Set after ShowWindow because ShowWindow clears the label.
  MessageLabel->setText(problems.trimmed());
}

void TProcessWindowFrm::ShowWindow(int row) {
  if (row < 0 || row >= static_cast<int>(windows_.size())) return;
  const ProcessWindow& w = windows_[row];
  // The built-in window is recognised only by its name. Its limit cells are read-only and
  // Save/Delete are disabled, but Copy still works from it.
  const bool editable = w.name != BuiltInWindowName;
  for (int m = 0; m < ProcessMetricCount; ++m) {
    const auto metric = static_cast<ProcessMetric>(m);
    // setItem deletes the item it replaces, so refilling the table does not leak items.
    LimitsTable->setItem(m, 0, Cell(Q(MetricCaption(metric) + " (" + MetricKey(metric) + ")"), false));
    LimitsTable->setItem(m, 1, Cell(LimitCell(w.limits[m].min), editable));
    LimitsTable->setItem(m, 2, Cell(LimitCell(w.limits[m].max), editable));
    LimitsTable->setItem(m, 3, Cell(Q(MetricUnit(metric)), false));
  }
  limitColumns_->Refit();
  SaveButton->setEnabled(editable);
  DeleteButton->setEnabled(editable);
  MessageLabel->clear();
}

std::string TProcessWindowFrm::ShownName() const {
  const int row = WindowList->currentRow();
  return row >= 0 && row < static_cast<int>(windows_.size()) ? windows_[row].name : std::string();
}

// For example, a row with min "10,5" and an empty max adds "<key>=10.5..," to the text. Rows with
// both cells empty are left out, and the trailing comma is left to ParseLimits.
std::optional<WindowLimits> TProcessWindowFrm::TableLimits() {
  // The cells as the limits text, so that they are checked as a window file's are.
  std::string text;
  for (int m = 0; m < ProcessMetricCount; ++m) {
    const QString min = LimitsTable->item(m, 1)->text().trimmed().replace(',', '.');
    const QString max = LimitsTable->item(m, 2)->text().trimmed().replace(',', '.');
    if (min.isEmpty() && max.isEmpty()) continue;
    text += std::string(MetricKey(static_cast<ProcessMetric>(m))) + "=" + min.toStdString() + ".." + max.toStdString() + ",";
  }
  const LimitsParse parsed = ParseLimits(text);
  // On failure the caller returns before any Reload, so the reason and the user's edits stay on
  // screen.
  if (!parsed.limits) MessageLabel->setText(Q("Пределы не сохранены: " + parsed.error));
  return parsed.limits;
}

// Copies the limits as they stand in the table, unsaved edits included. The limits are checked
// before the name, and the name is checked only against the windows read at the last Reload.
bool TProcessWindowFrm::CopyTo(const std::string& name) {
  const bool taken = std::any_of(windows_.begin(), windows_.end(), [&name](const ProcessWindow& w) { return w.name == name; });
  const std::optional<WindowLimits> limits = TableLimits();
  if (!limits) return false;
  if (taken || !SaveWindow(folder_, {name, *limits})) {
    MessageLabel->setText(Q("Окно не создано: имя \"" + name + "\" занято или не годится для имени файла"));
    return false;
  }
  Reload(name);
  return true;
}

// Overwrites the shown window's file with the table's limits. The button is disabled for the
// built-in window.
bool TProcessWindowFrm::SaveShown() {
  const std::optional<WindowLimits> limits = TableLimits();
  if (!limits) return false;
  const std::string name = ShownName();
  if (!SaveWindow(folder_, {name, *limits})) {
    MessageLabel->setText(Q("Не удалось записать окно " + name));
    return false;
  }
  // Reload's ShowWindow clears the label, so "Сохранено." is set afterwards.
  Reload(name);
  MessageLabel->setText(QStringLiteral("Сохранено."));
  return true;
}

bool TProcessWindowFrm::DeleteShown() {
  const std::string name = ShownName();
  if (!DeleteWindow(folder_, name)) {
    MessageLabel->setText(Q("Не удалось удалить окно " + name));
    return false;
  }
  // Cycles are not left judged against a window that no longer exists.
  if (LoadQcSettings(ini_).windowName == name) SaveWindowInForce(ini_, BuiltInWindowName);
  // Selects the window now in force, which is the built-in one if the deleted window was in force.
  Reload(LoadQcSettings(ini_).windowName);
  return true;
}

bool TProcessWindowFrm::UseShown() {
  const std::string name = ShownName();
  if (!SaveWindowInForce(ini_, name)) {
    MessageLabel->setText(QStringLiteral("Не удалось записать Param.ini"));
    return false;
  }
  // Rereading Param.ini in Reload updates InForceLabel with the window just chosen.
  Reload(name);
  return true;
}
