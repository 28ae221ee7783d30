/*
 * Shows the reference marks kept in the data folder's reference file and edits them, along with
 * the reference settings. The constructor builds the widgets, loads the marks into marks_, fills
 * NameBox for the chosen target and fills the table. Marking and unmarking change a copy of
 * marks_, and Save writes that copy before anything shown changes. Any problem is reported in
 * MessageLabel rather than a message box. Each successful write emits changed().
 */
#include "gui/reference_dialog/treferencefrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "quality/analysis/analysis_settings.h"
#include "quality/golden/reference_in_force.h"
#include "platform/core/system_files.h"
#include "quality/qc/process_window.h"

namespace {
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Cells are read-only because the table only displays marks; every change goes through the buttons
// and is written out by Save.
QTableWidgetItem* Cell(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}
}  // namespace

TReferenceFrm::TReferenceFrm(QWidget* parent, std::filesystem::path dataFolder, std::filesystem::path reportFolder,
                             std::vector<std::string> windowNames, const std::filesystem::path& report,
                             const std::string& product, const std::string& window)
    : QDialog(parent),
      dataFolder_(std::move(dataFolder)),
      reportFolder_(std::move(reportFolder)),
      windowNames_(std::move(windowNames)),
      product_(product),
      window_(window) {
  setWindowTitle(QStringLiteral("Эталон"));
  MarksTable = new QTableWidget(0, 4, this);
  MarksTable->setHorizontalHeaderLabels(
      {QStringLiteral("Для"), QStringLiteral("Имя"), QStringLiteral("Отчет"), QStringLiteral("Состояние")});
  MarksTable->verticalHeader()->hide();
  MarksTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  MarksTable->setSelectionMode(QAbstractItemView::SingleSelection);
  // The report path takes the spare width. The target column is sized to its contents by ShowMarks
  // after each refill.
  MarksTable->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);

  ReportEdit = new QLineEdit(QDir::toNativeSeparators(Q(Utf8Text(report))), this);
  BrowseButton = new QPushButton(QStringLiteral("Выбрать…"), this);
  TargetBox = new QComboBox(this);
  TargetBox->addItems({QStringLiteral("изделия"), QStringLiteral("окна процесса")});
  NameBox = new QComboBox(this);
  NameBox->setEditable(true);
  MarkButton = new QPushButton(QStringLiteral("Отметить эталоном"), this);
  UnmarkButton = new QPushButton(QStringLiteral("Снять отметку"), this);
  // The saved alignment and limit set the initial state of the checkbox and LimitEdit, so the
  // dialog opens showing what is in force.
  const ReferenceSettings settings = LoadReferenceSettings(dataFolder_);
  SoakAlignmentBox = new QCheckBox(QStringLiteral("Выравнивать по нижней границе зоны выдержки"), this);
  SoakAlignmentBox->setChecked(settings.alignment == ReferenceAlignment::SoakBottom);
  // The number is shown with a comma as the decimal mark, so 2.5 appears as "2,5". No limit leaves
  // the field empty, which shows the placeholder.
  LimitEdit = new QLineEdit(settings.limit ? Q(FormatNumber(*settings.limit)).replace('.', ',') : QString(), this);
  LimitEdit->setPlaceholderText(QStringLiteral("без проверки"));
  MessageLabel = new QLabel(this);
  MessageLabel->setWordWrap(true);
  auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
  // With no auto-default button, pressing Enter in LimitEdit or NameBox only finishes the edit. It
  // does not press Mark or close the dialog.
  for (QPushButton* b : {BrowseButton, MarkButton, UnmarkButton, close}) b->setAutoDefault(false);

  auto* reportRow = new QHBoxLayout;
  reportRow->addWidget(ReportEdit, 1);
  reportRow->addWidget(BrowseButton);
  auto* targetRow = new QHBoxLayout;
  targetRow->addWidget(TargetBox);
  targetRow->addWidget(NameBox, 1);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Отчет:"), reportRow);
  form->addRow(QStringLiteral("Эталон для:"), targetRow);
  form->addRow(QString(), SoakAlignmentBox);
  form->addRow(QStringLiteral("Предел наибольшего |ΔT|, °C:"), LimitEdit);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(MarkButton);
  buttons->addWidget(UnmarkButton);
  buttons->addStretch(1);
  buttons->addWidget(close);
  auto* column = new QVBoxLayout(this);
  column->addWidget(MarksTable, 1);
  column->addLayout(form);
  column->addWidget(MessageLabel);
  column->addLayout(buttons);
  resize(720, 400);

  connect(TargetBox, &QComboBox::currentIndexChanged, this, [this] { OfferNames(); });
  connect(MarkButton, &QPushButton::clicked, this, [this] { MarkChosenReport(); });
  connect(UnmarkButton, &QPushButton::clicked, this, [this] { UnmarkSelected(); });
  connect(SoakAlignmentBox, &QCheckBox::toggled, this, [this] { SaveSettings(); });
  connect(LimitEdit, &QLineEdit::editingFinished, this, [this] { SaveSettings(); });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  connect(BrowseButton, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Отчет-эталон"), Q(Utf8Text(reportFolder_)),
                                                      QStringLiteral("Отчеты (*.xls)"));
    if (!file.isEmpty()) ReportEdit->setText(QDir::toNativeSeparators(file));
  });
  // Marks must be loaded before OfferNames, which lists the names of existing product marks.
  marks_ = LoadReferenceMarks(dataFolder_ / ReferenceFileName);
  OfferNames();
  ShowMarks();
}

// For a product, the proposed product comes first so it becomes current, followed by the other
// marked products without repeating it. For a window, the proposed window is set as text, so a
// name missing from windowNames_ still appears in the editable box.
void TReferenceFrm::OfferNames() {
  NameBox->clear();
  if (TargetBox->currentIndex() == 0) {
    if (!product_.empty()) NameBox->addItem(Q(product_));
    for (const ReferenceMark& m : marks_)
      if (m.target == ReferenceTarget::Product && m.name != product_) NameBox->addItem(Q(m.name));
    return;
  }
  for (const std::string& name : windowNames_) NameBox->addItem(Q(name));
  NameBox->setCurrentText(Q(window_));
}

// Row i shows marks_[i]; UnmarkSelected relies on this order. The state column tries to load each
// mark's reference on every refill and shows the reason when it cannot.
void TReferenceFrm::ShowMarks() {
  MarksTable->setRowCount(static_cast<int>(marks_.size()));
  for (int row = 0; row < static_cast<int>(marks_.size()); ++row) {
    const ReferenceMark& m = marks_[row];
    std::string reason;
    const bool usable = LoadReference(m, nullptr, &reason).has_value();
    MarksTable->setItem(row, 0, Cell(m.target == ReferenceTarget::Product ? QStringLiteral("изделие") : QStringLiteral("окно процесса")));
    MarksTable->setItem(row, 1, Cell(Q(m.name)));
    MarksTable->setItem(row, 2, Cell(QDir::toNativeSeparators(Q(Utf8Text(m.report)))));
    MarksTable->setItem(row, 3, Cell(usable ? QStringLiteral("действует") : Q(reason)));
  }
  MarksTable->resizeColumnToContents(0);
}

// Returns false and leaves marks_ and the table unchanged when the file cannot be written.
// changed() is emitted only after a successful write.
bool TReferenceFrm::Save(const std::vector<ReferenceMark>& marks) {
  if (const std::optional<std::string> failure = SaveReferenceMarks(dataFolder_ / ReferenceFileName, marks)) {
    MessageLabel->setText(QStringLiteral("Не удается записать файл: %1: %2")
                              .arg(QDir::toNativeSeparators(Q(Utf8Text(dataFolder_ / ReferenceFileName))), Q(*failure)));
    return false;
  }
  marks_ = marks;
  ShowMarks();
  emit changed();
  return true;
}

bool TReferenceFrm::MarkChosenReport() {
  const std::string name = NameBox->currentText().trimmed().toStdString();
  if (name.empty()) {
    MessageLabel->setText(QStringLiteral("Укажите изделие или окно процесса."));
    return false;
  }
  ReferenceMark mark{TargetBox->currentIndex() == 0 ? ReferenceTarget::Product : ReferenceTarget::Window, name,
                     Utf8Path(ReportEdit->text().trimmed().toStdString())};
  std::error_code error;
  // The path is made absolute so the stored mark keeps naming the same file whatever the working
  // directory is later.
  mark.report = std::filesystem::absolute(mark.report, error);
  std::string problem;
  // A report that cannot serve as a reference is never written into the marks; the loader's reason
  // is shown instead.
  if (!LoadReference(mark, &problem)) {
    MessageLabel->setText(Q(problem));
    return false;
  }
  // Work on a copy so that a failed write in Save leaves marks_ as it was.
  std::vector<ReferenceMark> marks = marks_;
  MarkReference(marks, mark);
  if (!Save(marks)) return false;
  MessageLabel->setText(QStringLiteral("Отчет отмечен эталоном."));
  return true;
}

bool TReferenceFrm::UnmarkSelected() {
  const int row = MarksTable->currentRow();
  // currentRow() is -1 when no row is selected. The upper bound guards against a table out of step
  // with marks_.
  if (row < 0 || row >= static_cast<int>(marks_.size())) {
    MessageLabel->setText(QStringLiteral("Выберите отметку в таблице."));
    return false;
  }
  std::vector<ReferenceMark> marks = marks_;
  // The mark is removed by target and name rather than by row.
  UnmarkReference(marks, marks_[row].target, marks_[row].name);
  if (!Save(marks)) return false;
  MessageLabel->setText(QStringLiteral("Отметка снята."));
  return true;
}

// Runs on every checkbox toggle and every finished limit edit, and writes both values together. An
// empty field means no limit: "" gives nullopt and is saved as "no check". Text such as "-1" is
// rejected, and the alignment is then not saved either.
void TReferenceFrm::SaveSettings() {
  const QString text = LimitEdit->text().trimmed();
  const std::optional<double> limit = ParseNonNegative(text.toStdString());
  if (!text.isEmpty() && !limit) {
    MessageLabel->setText(QStringLiteral("Предел — число не меньше нуля (пусто — без проверки)."));
    return;
  }
  const ReferenceAlignment alignment =
      SoakAlignmentBox->isChecked() ? ReferenceAlignment::SoakBottom : ReferenceAlignment::CycleStart;
  if (!SaveReferenceSettings(dataFolder_, alignment, limit)) {
    MessageLabel->setText(QStringLiteral("Не удается записать файл: Param.ini"));
    return;
  }
  emit changed();
}
