/*
 * Builds and fills the cycle analysis dialog: a verdict band, the subject, a splitter holding the
 * metric table beside the process-window judgement view, and a reference row underneath.
 * ShowAnalysis and ShowQuality each store their half of the state (analysis_ or judgement_) and
 * then call ShowBand, so the band reflects both halves whichever arrives first. ShowReference only
 * sets the reference text and the button's visibility. The band, the verdict cells and the PWI
 * label all take their colours through VerdictColors.
 */
#include "gui/analysis_dialog/tanalysisfrm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "quality/analysis/analysis_text.h"
#include "quality/qc/reference_text.h"
#include "gui/readable_table/readable_columns.h"

namespace {
QString Utf8(const std::string& text) { return QString::fromStdString(text); }
}  // namespace

// Turns the band colour pair of a verdict into QColors, background first and text second.
std::pair<QColor, QColor> VerdictColors(Verdict verdict) {
  const auto [background, text] = VerdictBandColors(verdict);
  return {QColor(background.r, background.g, background.b), QColor(text.r, text.g, text.b)};
}

namespace {
// A row's verdict as text colour on the table's white: the band's colour, darker for amber and grey.
QColor VerdictTextColor(Verdict verdict) {
  // Unknown and Pending get fixed darker text colours; every other verdict uses its band
  // background colour as the text colour.
  if (verdict == Verdict::Unknown) return QColor(0x80, 0x60, 0x00);
  if (verdict == Verdict::Pending) return QColor(0x60, 0x60, 0x60);
  return VerdictColors(verdict).first;
}
}  // namespace

TAnalysisFrm::TAnalysisFrm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Анализ цикла"));
  setModal(false);
  // Every check and the whole process-window judgement at once, and still whole on a 1366 × 768
  // screen with its task bar and the window's frame.
  resize(1120, 640);

  VerdictLabel = new QLabel(this);
  VerdictLabel->setAlignment(Qt::AlignCenter);
  VerdictLabel->setWordWrap(true);
  // Without auto-fill a QLabel does not paint its palette's Window colour, so the band colour set
  // in ShowBand would not show.
  VerdictLabel->setAutoFillBackground(true);
  VerdictLabel->setMargin(8);
  QFont big = VerdictLabel->font();
  big.setPixelSize(16);
  big.setBold(true);
  VerdictLabel->setFont(big);

  SubjectLabel = new QLabel(this);

  Table = new QTableWidget(0, 4, this);
  Table->setHorizontalHeaderLabels({QStringLiteral("Показатель"), QStringLiteral("Значение"), QStringLiteral("Норма"),
                                    QStringLiteral("Оценка")});
  Table->verticalHeader()->hide();
  Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Table->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The table always fits the window's width with every word readable: the value column takes the
  // width to spare and the cells wrap long values (the profile's parameters) onto more lines.
  columns_ = new ReadableColumns(Table, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(VerdictLabel);
  layout->addWidget(SubjectLabel);
  auto* tables = new QSplitter(Qt::Horizontal, this);
  // Neither the table nor the judgement view can be dragged down to nothing; the two get equal
  // stretch further below.
  tables->setChildrenCollapsible(false);
  tables->addWidget(Table);
  layout->addWidget(tables, 1);
  ReferenceLabel = new QLabel(this);
  ReferenceLabel->setWordWrap(true);
  // Hidden until ShowReference has lines to show.
  ReferenceLabel->hide();
  MarkReferenceButton = new QPushButton(QStringLiteral("Сделать эталоном…"), this);
  MarkReferenceButton->setToolTip(QStringLiteral("Отметить этот отчет эталоном изделия или окна процесса"));
  MarkReferenceButton->setAutoDefault(false);
  MarkReferenceButton->hide();
  auto* referenceRow = new QHBoxLayout;
  referenceRow->addWidget(ReferenceLabel, 1);
  referenceRow->addWidget(MarkReferenceButton, 0, Qt::AlignTop);
  layout->addLayout(referenceRow);
  connect(MarkReferenceButton, &QPushButton::clicked, this, &TAnalysisFrm::markReferenceClicked);
  QualityView = new WindowJudgementView(this);
  // The judgement view is the splitter's second widget, so stretch index 1 refers to it.
  tables->addWidget(QualityView);
  tables->setStretchFactor(0, 1);
  tables->setStretchFactor(1, 1);
  // With an empty analysis and no judgement, this gives the band its state before any data
  // arrives.
  ShowBand();
}

void TAnalysisFrm::ShowBand() {
  // Recomputed from both stored halves on every call; Band() returns this cached result.
  band_ = CycleVerdictBand(analysis_, judgement_);
  const auto [background, text] = VerdictColors(band_.verdict);
  QPalette palette = VerdictLabel->palette();
  palette.setColor(QPalette::Window, background);
  palette.setColor(QPalette::WindowText, text);
  VerdictLabel->setPalette(palette);
  VerdictLabel->setText(Utf8(band_.text));
}

void TAnalysisFrm::ShowReference(const std::optional<ReferenceComparison>& comparison, const std::string& problem,
                                 bool markable) {
  QStringList lines;
  // Comparison lines come first, then the problem; the label hides when both are absent, while the
  // button follows markable alone.
  if (comparison)
    for (const std::string& line : ReferenceLines(*comparison)) lines << Utf8(line);
  if (!problem.empty()) lines << Utf8(problem);
  ReferenceLabel->setText(lines.join(QLatin1Char('\n')));
  ReferenceLabel->setVisible(!lines.isEmpty());
  MarkReferenceButton->setVisible(markable);
}

void TAnalysisFrm::ShowQuality(const std::optional<WindowJudgement>& judgement, const std::optional<Traceability>& lot,
                               bool correctable) {
  judgement_ = judgement;
  ShowBand();
  QualityView->Show(judgement, lot, correctable);
  // With no judgement, the PWI label takes the Unknown colours.
  const auto [background, text] = VerdictColors(judgement ? judgement->verdict : Verdict::Unknown);
  QPalette palette = QualityView->PwiLabel->palette();
  palette.setColor(QPalette::Window, background);
  palette.setColor(QPalette::WindowText, text);
  QualityView->PwiLabel->setPalette(palette);
}

void TAnalysisFrm::ShowAnalysis(const QString& subject, const CycleAnalysis& analysis) {
  analysis_ = analysis;
  ShowBand();
  SubjectLabel->setText(subject);
  // Only the subject's first line names the window: "Цикл <start>\nnote" gives "Анализ цикла —
  // Цикл <start>", and an empty first line keeps the plain title.
  const QString shown = subject.section(QLatin1Char('\n'), 0, 0);
  setWindowTitle(shown.isEmpty() ? QStringLiteral("Анализ цикла") : QStringLiteral("Анализ цикла — %1").arg(shown));

  const std::vector<AnalysisRow> rows = AnalysisRows(analysis);
  // Each call sizes the table to the new rows, and setItem replaces each cell's previous item.
  Table->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const AnalysisRow& row = rows[r];
    const QString cells[] = {Utf8(row.metric), Utf8(row.value), Utf8(row.target),
                             row.verdict ? Utf8(VerdictText(*row.verdict)) : QString()};
    for (int c = 0; c < 4; ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      // A row without a verdict keeps an empty verdict cell and default styling; a row with one
      // has every cell set bold for Fail and back to normal otherwise, and only its verdict column
      // is coloured.
      if (row.verdict) {
        if (c == 3) item->setForeground(VerdictTextColor(*row.verdict));
        QFont bold = item->font();
        bold.setBold(*row.verdict == Verdict::Fail);
        item->setFont(bold);
      }
      Table->setItem(r, c, item);
    }
  }
  // Refit after the cells are filled, so widths and wrapping follow the new text.
  columns_->Refit();
  // The first failing row in sight, wherever it stands.
  for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    if (rows[r].verdict == Verdict::Fail) {
      Table->scrollToItem(Table->item(r, 0), QAbstractItemView::EnsureVisible);
      break;
    }
}
