#include "gui/judgement_view/window_judgement_view.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "quality/analysis/analysis_text.h"
#include "quality/qc/quality_text.h"
#include "gui/readable_table/readable_columns.h"

namespace {
QString Q(const std::string& text) { return QString::fromStdString(text); }
}  // namespace

WindowJudgementView::WindowJudgementView(QWidget* parent) : QWidget(parent) {
  PwiLabel = new QLabel(this);
  PwiLabel->setAlignment(Qt::AlignCenter);
  // Auto-fill makes the label paint its palette's Window colour behind the headline.
  PwiLabel->setAutoFillBackground(true);
  PwiLabel->setMargin(6);
  QFont big = PwiLabel->font();
  big.setPixelSize(22);
  big.setBold(true);
  PwiLabel->setFont(big);
  WorstLabel = new QLabel(this);
  WorstLabel->setWordWrap(true);
  // The table starts with no rows; Show sets the row count each time.
  Table = new QTableWidget(0, 5, this);
  Table->setHorizontalHeaderLabels({QStringLiteral("Показатель"), QStringLiteral("Значение"), QStringLiteral("Пределы"),
                                    QStringLiteral("Положение"), QStringLiteral("Оценка")});
  Table->verticalHeader()->hide();
  Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  columns_ = new ReadableColumns(Table, 0);  // the metric's name takes the width to spare
  LotLabel = new QLabel(this);
  LotLabel->setWordWrap(true);
  CorrectLotButton = new QPushButton(QStringLiteral("Исправить партию…"), this);
  // Kept from auto-default, so pressing Enter in a surrounding dialog does not press it.
  CorrectLotButton->setAutoDefault(false);
  auto* lotRow = new QHBoxLayout;
  // Stretch 1 gives the lot text the row's spare width and keeps the button at its own size.
  lotRow->addWidget(LotLabel, 1);
  lotRow->addWidget(CorrectLotButton);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(PwiLabel);
  column->addWidget(WorstLabel);
  column->addWidget(Table, 1);
  column->addLayout(lotRow);
  // Signal to signal: the view only forwards the click.
  connect(CorrectLotButton, &QPushButton::clicked, this, &WindowJudgementView::CorrectLotClicked);
}

void WindowJudgementView::Show(const std::optional<WindowJudgement>& judgement, const std::optional<Traceability>& lot,
                               bool correctable) {
  if (judgement) {
    PwiLabel->setText(Q(PwiHeadline(*judgement)));
    // The worst metric is appended only when one is set.
    WorstLabel->setText(Q("Окно процесса: " + judgement->windowName +
                          (judgement->worst ? "; хуже всего: " + MetricCaption(*judgement->worst) : std::string())));
  } else {
    PwiLabel->setText(QStringLiteral("PWI: нет оценки"));
    WorstLabel->setText(QStringLiteral("Цикл не оценен по окну процесса"));
  }
  // With no judgement the row list is empty, and setRowCount(0) clears the previous cycle's rows.
  const std::vector<MetricJudgement> rows = judgement ? judgement->metrics : std::vector<MetricJudgement>{};
  Table->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const MetricJudgement& m = rows[r];
    // A metric without a value still gets a row, with "нет данных" and its limits, position and
    // verdict.
    const std::string value = m.value ? MetricValueText(m.metric, *m.value) : "нет данных";
    const QString cells[] = {Q(MetricCaption(m.metric)), Q(value), Q(LimitsText(m.metric, m.limits)), Q(PwiText(m.index)),
                             Q(VerdictText(m.verdict))};
    // The table takes ownership of each new item and deletes any item it replaces.
    for (int c = 0; c < 5; ++c) Table->setItem(r, c, new QTableWidgetItem(cells[c]));
  }
  // Columns are refitted after the new texts are in.
  columns_->Refit();
  std::string lotText;
  if (lot)
    for (const auto& [key, value] : TraceabilityFacts(*lot)) lotText += (lotText.empty() ? "" : "; ") + key + ": " + value;
  LotLabel->setText(Q(lotText.empty() ? "Партия не указана" : lotText));
  // Visibility follows correctable on every call.
  CorrectLotButton->setVisible(correctable);
}
