/*
 * Builds the non-modal statistics dialog and drives one StatisticsRun at a time. Compute turns the
 * folder, dates, filters and limits window into a SeriesSource and starts a run. A timer polls the
 * run's counters into the progress bar. When the run signals finished, TakeResult takes the
 * result, drops the run, adds the values seen to the filter lists and rebuilds the chart model for
 * the chosen metric. The chart view keeps a pointer to model_, so ShowMetric reassigns model_ in
 * place. Hover, click and every export then read result_ and model_ as last shown.
 */
#include "gui/spc_window/tcyclestatisticsfrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QFileInfo>
#include <QTimer>
#include <QVBoxLayout>

#include "output/export/control_chart_export.h"
#include "platform/core/atomic_file.h"
#include "platform/core/system_files.h"
#include "platform/qt/save_folder.h"
#include "quality/format/display_format.h"
#include "quality/qc/quality_text.h"
#include "quality/qc/window_store.h"
#include "gui/spc_window/control_charts_view.h"

namespace {

// The run's counters are atomics, so the GUI thread reads them every 100 ms without taking a lock.
constexpr int ProgressPollMs = 100;
constexpr QSize DefaultSize(1000, 640);
constexpr const char* Utf8Bom = "\xEF\xBB\xBF";  // so that spreadsheets read the Russian texts right

// Editable, with an empty first item, so clearing the text or choosing that item means no filter.
QComboBox* FilterBox(QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setEditable(true);
  box->addItem(QString());
  box->setMinimumContentsLength(10);
  box->setToolTip(QStringLiteral("Пусто: любое значение"));
  return box;
}

// The text is trimmed, so an entry of only spaces also gives nullopt, which is no filter.
std::optional<std::string> TextOf(const QComboBox* box) {
  const QString text = box->currentText().trimmed();
  return text.isEmpty() ? std::nullopt : std::optional(text.toStdString());
}

// Adds the values the cycles show to a filter's list, keeping what is typed.
void OfferValues(QComboBox* box, const std::vector<SeriesCycle>& cycles, std::optional<std::string> SeriesCycle::*field) {
  for (const SeriesCycle& c : cycles) {
    const std::optional<std::string>& value = c.*field;
    // Empty values and values already listed are skipped, so passing over thousands of cycles adds
    // each distinct value once.
    if (value && !value->empty() && box->findText(QString::fromStdString(*value)) < 0)
      box->addItem(QString::fromStdString(*value));
  }
}


}  // namespace

TCycleStatisticsFrm::TCycleStatisticsFrm(QWidget* parent, const std::filesystem::path& reportFolder,
                                         QualitySettings quality, OpenReport openReport)
    : QDialog(parent), quality_(std::move(quality)), openReport_(std::move(openReport)) {
  setWindowTitle(QStringLiteral("Статистика циклов"));
  // Non-modal, so the main window stays usable while a pass reads the folder.
  setModal(false);
  BuildControls();
  FolderEdit->setText(QDir::toNativeSeparators(QString::fromStdString(Utf8Text(reportFolder))));
  // model_ is a member of the dialog that owns Charts, so the pointer stays valid for the view's
  // whole life; before the first result it draws a default-constructed model.
  Charts->SetModel(&model_);
}

TCycleStatisticsFrm::~TCycleStatisticsFrm() = default;

void TCycleStatisticsFrm::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  auto* folderRow = new QHBoxLayout;
  FolderEdit = new QLineEdit(this);
  FolderButton = new QPushButton(QStringLiteral("Обзор…"), this);
  folderRow->addWidget(new QLabel(QStringLiteral("Папка отчетов:"), this));
  folderRow->addWidget(FolderEdit, 1);
  folderRow->addWidget(FolderButton);
  layout->addLayout(folderRow);

  auto* filters = new QGridLayout;
  FromBox = new QCheckBox(QStringLiteral("С"), this);
  // The dates default to a month ago up to today, but they only filter when their check boxes are
  // ticked (see Source).
  FromEdit = new QDateEdit(QDate::currentDate().addMonths(-1), this);
  ToBox = new QCheckBox(QStringLiteral("по"), this);
  ToEdit = new QDateEdit(QDate::currentDate(), this);
  for (QDateEdit* edit : {FromEdit, ToEdit}) {
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  }
  OvenBox = FilterBox(this);
  ProductBox = FilterBox(this);
  LotBox = FilterBox(this);
  RecordWindowBox = FilterBox(this);
  filters->addWidget(FromBox, 0, 0);
  filters->addWidget(FromEdit, 0, 1);
  filters->addWidget(ToBox, 0, 2);
  filters->addWidget(ToEdit, 0, 3);
  filters->addWidget(new QLabel(QStringLiteral("Печь:"), this), 0, 4);
  filters->addWidget(OvenBox, 0, 5);
  filters->addWidget(new QLabel(QStringLiteral("Изделие:"), this), 0, 6);
  filters->addWidget(ProductBox, 0, 7);
  filters->addWidget(new QLabel(QStringLiteral("Партия:"), this), 1, 4);
  filters->addWidget(LotBox, 1, 5);
  filters->addWidget(new QLabel(QStringLiteral("Окно в записи:"), this), 1, 6);
  filters->addWidget(RecordWindowBox, 1, 7);

  MetricBox = new QComboBox(this);
  // Each item carries its metric index as data, and ShowMetric reads that data back rather than
  // the title.
  for (int m = 0; m < SeriesMetricCount; ++m)
    MetricBox->addItem(QString::fromStdString(SeriesMetricTitle(SeriesMetricKey(m))), m);
  LimitsBox = new QComboBox(this);
  for (const ProcessWindow& w : ListWindows(quality_.windowFolder).windows)
    LimitsBox->addItem(QString::fromStdString(w.name));
  // On a non-editable box this selects the saved window only if it is listed; otherwise the first
  // window stays current.
  LimitsBox->setCurrentText(QString::fromStdString(quality_.qc.windowName));
  filters->addWidget(new QLabel(QStringLiteral("Показатель:"), this), 1, 0);
  filters->addWidget(MetricBox, 1, 1, 1, 3);
  filters->addWidget(new QLabel(QStringLiteral("Пределы окна:"), this), 2, 0);
  filters->addWidget(LimitsBox, 2, 1, 1, 3);
  layout->addLayout(filters);

  auto* runRow = new QHBoxLayout;
  ComputeButton = new QPushButton(QStringLiteral("Рассчитать"), this);
  CancelButton = new QPushButton(QStringLiteral("Отмена"), this);
  // Enabled only while a run exists: Compute turns it on and TakeResult turns it off.
  CancelButton->setEnabled(false);
  Progress = new QProgressBar(this);
  // A range of 0..1 at value 0 shows an empty bar until the run knows its total.
  Progress->setRange(0, 1);
  Progress->setValue(0);
  StateLabel = new QLabel(this);
  runRow->addWidget(ComputeButton);
  runRow->addWidget(CancelButton);
  runRow->addWidget(Progress, 1);
  runRow->addWidget(StateLabel, 1);
  layout->addLayout(runRow);

  Charts = new ControlChartsView(this);
  layout->addWidget(Charts, 1);
  CursorLabel = new QLabel(this);
  FiguresLabel = new QLabel(this);
  BreaksLabel = new QLabel(this);
  BreaksLabel->setWordWrap(true);
  for (QLabel* label : {CursorLabel, FiguresLabel, BreaksLabel}) {
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);
  }

  auto* exportRow = new QHBoxLayout;
  PngButton = new QPushButton(QStringLiteral("Графики в PNG…"), this);
  PdfButton = new QPushButton(QStringLiteral("Графики в PDF…"), this);
  CsvButton = new QPushButton(QStringLiteral("Таблица в CSV…"), this);
  exportRow->addStretch(1);
  for (QPushButton* button : {PngButton, PdfButton, CsvButton}) exportRow->addWidget(button);
  layout->addLayout(exportRow);
  // Room for the title bar and the taskbar on a 1366x768 screen; the layout's minimum keeps the
  // export buttons in the window however small it is made.
  resize(DefaultSize);

  progressTimer_ = new QTimer(this);
  progressTimer_->setInterval(ProgressPollMs);
  connect(progressTimer_, &QTimer::timeout, this, [this] { ShowProgress(); });
  connect(FolderButton, &QPushButton::clicked, this, [this] {
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Папка отчетов"), FolderEdit->text());
    if (!folder.isEmpty()) FolderEdit->setText(QDir::toNativeSeparators(folder));
  });
  connect(ComputeButton, &QPushButton::clicked, this, [this] { Compute(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { Cancel(); });
  // Changing the metric rebuilds the charts from the result already held, without reading the
  // reports again.
  connect(MetricBox, &QComboBox::currentIndexChanged, this, [this] { ShowMetric(); });
  Charts->onHover = [this](std::optional<std::size_t> index) { HoverPoint(index); };
  Charts->onClick = [this](std::size_t index) { ClickPoint(index); };
  connect(PngButton, &QPushButton::clicked, this, [this] {
    // PNG and PDF have a single filter, so the chosen filter passed to write is ignored.
    ExportAs(QStringLiteral("PNG (*.png)"), QStringLiteral(".png"), [this](const std::string& p, const QString&) { return ExportPng(p); });
  });
  connect(PdfButton, &QPushButton::clicked, this, [this] {
    ExportAs(QStringLiteral("PDF (*.pdf)"), QStringLiteral(".pdf"), [this](const std::string& p, const QString&) { return ExportPdf(p); });
  });
  connect(CsvButton, &QPushButton::clicked, this, [this] {
    // Both styles offered, the one the system's spreadsheet expects first.
    const CsvStyle proposed = SystemCsvStyle();
    // With the system style Plain, for example, the dialog lists Plain first and ExcelRu second.
    const CsvStyle other = proposed == CsvStyle::Plain ? CsvStyle::ExcelRu : CsvStyle::Plain;
    ExportAs(QString::fromStdString(CsvStyleFilter(proposed) + ";;" + CsvStyleFilter(other)), QStringLiteral(".csv"),
             [this](const std::string& p, const QString& filter) {
               // The filter the user kept in the dialog selects the CSV style, so choosing the
               // second entry changes the separator style.
               return ExportCsv(p, CsvStyleOfFilter(filter.toStdString()));
             });
  });
}

// Reads the widgets at the moment of the call; Compute copies the source into the run, so later
// edits do not affect a pass that has already started.
SeriesSource TCycleStatisticsFrm::Source() const {
  SeriesSource source;
  source.folder = Utf8Path(FolderEdit->text().trimmed().toStdString());
  const auto bound = [](const QCheckBox* box, const QDateEdit* edit, bool upper) {
    // An unticked box gives no bound. The date goes to StampBound as an ISO date, with upper set
    // only for the To date.
    return box->isChecked() ? StampBound(edit->date().toString(Qt::ISODate).toStdString(), upper) : std::nullopt;
  };
  source.filter.fromStamp = bound(FromBox, FromEdit, false);
  source.filter.toStamp = bound(ToBox, ToEdit, true);
  source.filter.oven = TextOf(OvenBox);
  source.filter.product = TextOf(ProductBox);
  source.filter.lot = TextOf(LotBox);
  source.filter.window = TextOf(RecordWindowBox);
  // The limits come from the window named in LimitsBox, loaded from the quality settings' window
  // folder.
  source.window = LoadWindow(quality_.windowFolder, LimitsBox->currentText().toStdString());
  source.metrics = quality_.metrics;
  return source;
}

void TCycleStatisticsFrm::Compute() {
  // Destroying the old run also removes its connection, so its finished can never reach TakeResult
  // after a new run has replaced it.
  run_.reset();  // a pass still running is cancelled and waited for
  const SeriesSource source = Source();
  std::error_code error;
  // The error_code overload reports a missing or unreachable folder as false instead of throwing.
  if (!std::filesystem::is_directory(source.folder, error)) {
    StateLabel->setText(QStringLiteral("Нет такой папки"));
    // Returns before a run exists, so the result and charts shown before are kept.
    return;
  }
  run_ = std::make_unique<StatisticsRun>(source);
  // The folder is captured by value, so resultFolder_ names the folder this pass read, not what
  // the edit shows when the pass ends.
  connect(run_.get(), &StatisticsRun::finished, this, [this, folder = source.folder] {
    resultFolder_ = folder;
    TakeResult();
  });
  Progress->setRange(0, 1);
  Progress->setValue(0);
  StateLabel->setText(QStringLiteral("Чтение отчетов…"));
  CancelButton->setEnabled(true);
  progressTimer_->start();
  run_->Start();
}

void TCycleStatisticsFrm::Cancel() {
  if (run_) run_->Cancel();
}

void TCycleStatisticsFrm::ShowProgress() {
  if (!run_) return;
  // std::max keeps the range at least 1 wide: at 0 of 0 the bar runs 0..1 and stays empty rather
  // than showing a busy indicator.
  Progress->setRange(0, static_cast<int>(std::max<std::size_t>(run_->Total(), 1)));
  Progress->setValue(static_cast<int>(run_->Done()));
}

void TCycleStatisticsFrm::TakeResult() {
  // Waits for the thread's end; finished is emitted only as the thread stops, so the wait is
  // short.
  std::optional<StatisticsResult> result = run_->TakeResult();
  progressTimer_->stop();
  // Must run before run_.reset(), because ShowProgress reads the counters from run_.
  ShowProgress();  // its last figures
  CancelButton->setEnabled(false);
  // The run is dropped here, so Busy() is already false when computed and stopped are emitted.
  run_.reset();
  if (!result) {
    // The result shown before stays as it was: a cancelled pass leaves nothing half done.
    Progress->setValue(0);
    StateLabel->setText(QStringLiteral("Расчет отменен"));
    emit stopped();
    return;
  }
  result_ = std::move(*result);
  QString state = QStringLiteral("Циклов: %1").arg(result_.series.cycles.size());
  if (!result_.series.unfinished.empty())
    state += QStringLiteral(", не взяты: %1 (запись не завершена или оборвана)").arg(result_.series.unfinished.size());
  if (!result_.series.unreadable.empty())
    state += QStringLiteral(", не читаются: %1").arg(result_.series.unreadable.size());
  StateLabel->setText(state);
  // These run after result_ is replaced, so the lists offer the values of the cycles just
  // gathered.
  OfferValues(OvenBox, result_.series.cycles, &SeriesCycle::oven);
  OfferValues(ProductBox, result_.series.cycles, &SeriesCycle::product);
  OfferValues(LotBox, result_.series.cycles, &SeriesCycle::lot);
  OfferValues(RecordWindowBox, result_.series.cycles, &SeriesCycle::window);
  ShowMetric();
  emit computed();
  emit stopped();
}

void TCycleStatisticsFrm::ShowMetric() {
  // The model is rebuilt from the statistics already computed, using the metric index stored in
  // MetricBox's current item.
  model_ = MakeSpcChartModel(result_.statistics, MetricBox->currentData().toInt());
  FiguresLabel->setText(QString::fromStdString(FiguresLine(model_)));
  QStringList breaks;
  for (const std::string& line : RuleBreakLines(model_, result_.series.cycles)) breaks << QString::fromStdString(line);
  BreaksLabel->setText(breaks.isEmpty() ? QStringLiteral("Нарушений правил нет") : breaks.join('\n'));
  // The cursor caption is cleared because an index taken from the old model can point at another
  // cycle in the new one.
  CursorLabel->clear();
  // SetModel is called again with the same pointer because it also calls update, which repaints
  // the charts.
  Charts->SetModel(&model_);
}

void TCycleStatisticsFrm::HoverPoint(std::optional<std::size_t> index) {
  if (!index || *index >= model_.individuals.size()) {
    CursorLabel->clear();
    return;
  }
  const ChartPoint& point = model_.individuals[*index];
  // The chart point holds the index of its cycle in result_.series.cycles, and the caption is
  // built from that cycle.
  CursorLabel->setText(QString::fromStdString(PointCaption(result_.series.cycles[point.cycle], point.value)));
}

void TCycleStatisticsFrm::ClickPoint(std::size_t index) {
  if (index >= model_.individuals.size() || !openReport_) return;
  // Opens the report from resultFolder_, the folder the shown cycles were read from, even if
  // FolderEdit has changed since.
  openReport_(resultFolder_, result_.series.cycles[model_.individuals[index].cycle].name);
}

std::string TCycleStatisticsFrm::Heading() const {
  return "Статистика циклов: " + SeriesMetricTitle(model_.metricKey);
}

std::vector<std::string> TCycleStatisticsFrm::PageLines() const {
  std::vector<std::string> lines{"Папка: " + Utf8Text(resultFolder_)};
  const SpcStatistics& s = result_.statistics;
  const std::vector<SeriesCycle>& cycles = result_.series.cycles;
  // The time span comes from the names of the first and last cycles in the order they were
  // gathered; it is left out when no cycles are held.
  lines.push_back("Циклов: " + std::to_string(s.cycles) +
                  (cycles.empty() ? std::string()
                                  : ", с " + ReportTimeText(cycles.front().name) + " по " + ReportTimeText(cycles.back().name)));
  std::string filters;
  // The filters are read from the boxes as they are at export time. Empty boxes are skipped, so
  // only the filled ones are listed, separated by commas.
  for (const auto& [caption, box] : {std::pair{"печь", OvenBox}, {"изделие", ProductBox}, {"партия", LotBox},
                                     {"окно в записи", RecordWindowBox}})
    if (const auto text = TextOf(box)) filters += std::string(filters.empty() ? "" : ", ") + caption + " " + *text;
  if (!filters.empty()) lines.push_back("Отбор: " + filters);
  lines.push_back("Пределы окна: " + LimitsBox->currentText().toStdString());
  lines.push_back(FiguresLine(model_));
  for (const std::string& line : RuleBreakLines(model_, result_.series.cycles)) lines.push_back(line);
  return lines;
}

std::optional<std::string> TCycleStatisticsFrm::ExportPng(const std::string& path) const {
  // Uses the view's current size in pixels, so the PNG has the proportions shown on screen.
  return SaveControlChartsPng(IndividualsPanel(model_), RangesPanel(model_), Charts->width(), Charts->height(), path);
}

std::optional<std::string> TCycleStatisticsFrm::ExportPdf(const std::string& path) const {
  return WriteControlChartsPdf(IndividualsPanel(model_), RangesPanel(model_), Heading(), PageLines(), path);
}

std::optional<std::string> TCycleStatisticsFrm::ExportCsv(const std::string& path, CsvStyle style) const {
  // The BOM goes before the table, and the whole text replaces the file at once through
  // ReplaceFileAtomically.
  return ReplaceFileAtomically(path, Utf8Bom + CycleTableCsv(result_.series.cycles, style));
}

void TCycleStatisticsFrm::ExportAs(const QString& filter, const QString& suffix,
                                   const std::function<std::optional<std::string>(const std::string&, const QString&)>& write) {
  // The folder of the last export, at first the user's documents, never the report folder itself.
  exportFolder_ = ProposedSaveFolder(exportFolder_);
  const QString proposed =
      exportFolder_ + QStringLiteral("/Статистика %1%2").arg(QString::fromStdString(model_.metricKey), suffix);
  // The dialog opens on the first filter and writes the user's choice back into chosen, which
  // write then receives.
  QString chosen = filter.section(QStringLiteral(";;"), 0, 0);
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить"), proposed, filter, &chosen);
  // A cancelled dialog returns an empty path: nothing is written and the remembered folder stays
  // the same.
  if (path.isEmpty()) return;
  // The folder is remembered only after a path is chosen, so the next export starts there.
  exportFolder_ = QFileInfo(path).absolutePath();
  const QString shown = QDir::toNativeSeparators(path);
  // write returns nullopt on success, or otherwise the text of the error shown in the state line.
  if (const std::optional<std::string> error = write(path.toStdString(), chosen))
    StateLabel->setText(QStringLiteral("Не удается записать файл:\n%1\n%2").arg(shown, QString::fromStdString(*error)));
  else
    StateLabel->setText(QStringLiteral("Сохранено: %1").arg(shown));
}
