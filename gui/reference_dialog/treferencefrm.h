#pragma once
// TReferenceFrm: the reference runs ("Эталон…"). Lists the marks (for what, name, report, whether
// its file is there), marks a kept report as the reference of a product or a process window,
// takes a mark away, and sets how a cycle is laid over its reference (alignment, limit of the
// largest |ΔT|). Every change is written at once; changed() tells the window to take it up.
#include <QDialog>
#include <filesystem>
#include <string>
#include <vector>

#include "quality/golden/reference_store.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TReferenceFrm : public QDialog {
  Q_OBJECT
 public:
  // windowNames: the process windows to offer; report, product, window: proposed for a new mark.
  TReferenceFrm(QWidget* parent, std::filesystem::path dataFolder, std::filesystem::path reportFolder,
                std::vector<std::string> windowNames, const std::filesystem::path& report, const std::string& product,
                const std::string& window);

  // Marks the report in ReportEdit for the target and name chosen; false (with the reason shown in
  // MessageLabel) when the report cannot serve or the marks cannot be written.
  bool MarkChosenReport();
  // Takes away the mark of the table's selected row.
  bool UnmarkSelected();

  QTableWidget* MarksTable = nullptr;
  QLineEdit* ReportEdit = nullptr;
  QPushButton* BrowseButton = nullptr;
  QComboBox* TargetBox = nullptr;  // 0: изделие, 1: окно процесса
  QComboBox* NameBox = nullptr;
  QPushButton* MarkButton = nullptr;
  QPushButton* UnmarkButton = nullptr;
  QCheckBox* SoakAlignmentBox = nullptr;
  QLineEdit* LimitEdit = nullptr;
  QLabel* MessageLabel = nullptr;

 signals:
  void changed();

 private:
  void ShowMarks();
  void OfferNames();
  void SaveSettings();
  bool Save(const std::vector<ReferenceMark>& marks);

  std::filesystem::path dataFolder_, reportFolder_;
  std::vector<std::string> windowNames_;
  std::string product_, window_;
  std::vector<ReferenceMark> marks_;
};
