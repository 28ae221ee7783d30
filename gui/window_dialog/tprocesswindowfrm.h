#pragma once
// TProcessWindowFrm: the process windows (the built-in one first), the limits of the one chosen in
// a table (metric, min, max, unit; the built-in window's cannot be edited), copying, saving and
// deleting windows, and choosing the window each cycle is judged against (Param.ini).
#include <QDialog>
#include <filesystem>
#include <string>

#include "quality/qc/process_window.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;
class ReadableColumns;

class TProcessWindowFrm : public QDialog {
  Q_OBJECT
 public:
  TProcessWindowFrm(QWidget* parent, std::filesystem::path windowFolder, std::string iniPath);

  // Reads the windows again and selects the one named (else the first).
  void Reload(const std::string& select);
  // The limits in the table; nullopt with the reason shown when a cell is not a number or the
  // limits cannot be used.
  std::optional<WindowLimits> TableLimits();

  // What the buttons do, callable from tests.
  bool CopyTo(const std::string& name);
  bool SaveShown();
  bool DeleteShown();
  bool UseShown();

  QListWidget* WindowList = nullptr;
  QTableWidget* LimitsTable = nullptr;
  QLabel* InForceLabel = nullptr;
  QLabel* MessageLabel = nullptr;
  QPushButton* CopyButton = nullptr;
  QPushButton* SaveButton = nullptr;
  QPushButton* DeleteButton = nullptr;
  QPushButton* UseButton = nullptr;

 private:
  void ShowWindow(int row);
  std::string ShownName() const;
  std::filesystem::path folder_;
  std::string ini_;
  std::vector<ProcessWindow> windows_;
  ReadableColumns* limitColumns_ = nullptr;
};
