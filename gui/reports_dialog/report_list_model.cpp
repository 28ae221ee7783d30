/*
 * Backs the report list's table. SetReports fills the date and time of every row at once from the
 * report names. data() reads a row's description from its report file only when that cell is first
 * displayed, and caches it in the row.
 */
#include "gui/reports_dialog/report_list_model.h"

#include <QFile>

#include "recording/reports/report_names.h"
#include "recording/reports/report_tail.h"

namespace {
enum Column { DateColumn, TimeColumn, DescriptionColumn, ColumnCount };
}  // namespace

ReportListModel::ReportListModel(QObject* parent) : QAbstractTableModel(parent) {}

void ReportListModel::SetReports(std::filesystem::path reportDir, std::vector<std::string> names) {
  beginResetModel();
  reportDir_ = std::move(reportDir);
  names_ = std::move(names);
  // rows_ is rebuilt in the same order as names_, and data() relies on row i and names_[i] being
  // the same report.
  rows_.clear();
  rows_.reserve(names_.size());
  for (const std::string& name : names_) {
    ReportNameColumns columns = SplitReportName(name);
    rows_.push_back({QString::fromStdString(columns.date), QString::fromStdString(columns.time),
                     std::nullopt});
  }
  endResetModel();
}

int ReportListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ReportListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant ReportListModel::data(const QModelIndex& index, int role) const {
  // Roles other than display, invalid indexes and rows past the end all give an empty QVariant.
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
  const Row& row = rows_[index.row()];
  switch (index.column()) {
    case DateColumn: return row.date;
    case TimeColumn: return row.time;
    case DescriptionColumn:
      if (!row.description) {
        const auto text = ReadReportDescription(ReportFilePath(reportDir_, names_[index.row()]));
        // A file that cannot be read caches an empty string, so that cell never triggers another
        // read.
        row.description = QString::fromStdString(text.value_or(std::string()));
      }
      return *row.description;
    default: return {};
  }
}
