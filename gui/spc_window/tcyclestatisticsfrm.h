#pragma once
// TCycleStatisticsFrm, "Статистика циклов": the cycles of a report folder (by default the
// program's; any folder) within a date range and filters (oven, product, lot, the window a record
// was judged against), gathered off the GUI thread with a progress bar and a cancel button; for
// the chosen metric the I and MR charts, the figures and the rule breaks. The cursor over a point
// shows the cycle's date, lot and value; a click opens its report through the main window. The
// charts export as PNG and as a PDF page, the table of cycles as CSV.
#include <QDialog>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "quality/qc/qc_settings.h"
#include "archive/spc/spc_chart_model.h"
#include "gui/spc_window/statistics_run.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class ControlChartsView;

class TCycleStatisticsFrm : public QDialog {
  Q_OBJECT
 public:
  // Opens the report `name` ("yyyy.mm.dd hh.mm.ss") of the folder.
  using OpenReport = std::function<void(const std::filesystem::path& folder, const std::string& name)>;
  TCycleStatisticsFrm(QWidget* parent, const std::filesystem::path& reportFolder, QualitySettings quality,
                      OpenReport openReport);
  ~TCycleStatisticsFrm() override;

  // Starts gathering the statistics with the folder and filters shown (a running pass is cancelled
  // first); computed is signalled when a result is shown.
  void Compute();
  void Cancel();
  bool Busy() const { return run_ != nullptr; }

  // The result shown: the cycles and the chosen metric's charts; empty before the first result.
  const std::vector<SeriesCycle>& Cycles() const { return result_.series.cycles; }
  const SpcStatistics& Statistics() const { return result_.statistics; }
  const SpcChartModel& Model() const { return model_; }

  // What the export buttons write after asking for the file: nullopt when written, else why not.
  std::optional<std::string> ExportPng(const std::string& path) const;
  std::optional<std::string> ExportPdf(const std::string& path) const;
  std::optional<std::string> ExportCsv(const std::string& path, CsvStyle style) const;
  // What the cursor shows over the point `index` of the I chart; a click opens its report.
  void HoverPoint(std::optional<std::size_t> index);
  void ClickPoint(std::size_t index);

  QLineEdit* FolderEdit = nullptr;
  QPushButton* FolderButton = nullptr;
  QCheckBox* FromBox = nullptr;
  QDateEdit* FromEdit = nullptr;
  QCheckBox* ToBox = nullptr;
  QDateEdit* ToEdit = nullptr;
  QComboBox* OvenBox = nullptr;          // editable; empty: any
  QComboBox* ProductBox = nullptr;
  QComboBox* LotBox = nullptr;
  QComboBox* RecordWindowBox = nullptr;  // the window the record was judged against
  QComboBox* LimitsBox = nullptr;        // the window whose limits and PWI the statistics take
  QComboBox* MetricBox = nullptr;
  QPushButton* ComputeButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QProgressBar* Progress = nullptr;
  ControlChartsView* Charts = nullptr;
  QLabel* CursorLabel = nullptr;
  QLabel* FiguresLabel = nullptr;
  QLabel* BreaksLabel = nullptr;
  QLabel* StateLabel = nullptr;
  QPushButton* PngButton = nullptr;
  QPushButton* PdfButton = nullptr;
  QPushButton* CsvButton = nullptr;

 signals:
  void computed();  // a result is shown
  void stopped();   // a pass ended, with a result or cancelled

 private:
  void BuildControls();
  SeriesSource Source() const;
  void ShowProgress();
  void TakeResult();
  void ShowMetric();
  // Asks for the path (filter: the dialog's filters, ";;" between them), then write(path, the
  // filter the user kept); the outcome shows in the state line.
  void ExportAs(const QString& filter, const QString& suffix,
                const std::function<std::optional<std::string>(const std::string&, const QString&)>& write);
  std::string Heading() const;
  std::vector<std::string> PageLines() const;

  QualitySettings quality_;
  QString exportFolder_;  // of the last export; empty at first
  OpenReport openReport_;
  std::unique_ptr<StatisticsRun> run_;
  QTimer* progressTimer_ = nullptr;
  StatisticsResult result_;
  std::filesystem::path resultFolder_;  // the folder the result shown was gathered from
  SpcChartModel model_;
};
