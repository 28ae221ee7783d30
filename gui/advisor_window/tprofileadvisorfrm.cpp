/*
 * A window that fits a profile model to kept cycles and shows its predictions for three sets of
 * settings: the controller's current ones, the suggested ones and ones the user types. Reload
 * lists the product's cycles, all checked, and calls Compute. Compute fits on the checked cycles,
 * fills the parameter table and the texts, then calls ShowPredictions. Editing the tried column
 * runs TryEdited, which predicts only the tried settings again, and MarkApplied saves the
 * suggestion for the next cycle's record. filling_ keeps the code's own table changes from
 * counting as edits.
 */
#include "gui/advisor_window/tprofileadvisorfrm.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "gui/advisor_window/advisor_curves.h"
#include "quality/advisor/profile_parameters.h"
#include "quality/record/applied_advice.h"

namespace {

enum ParameterColumn { ParamName, ParamToday, ParamSuggested, ParamTried };
// Predictions go into columns ColToday + 0, 1 and 2: now, suggested and tried.
enum MetricColumn { ColMetric, ColLimits, ColToday };  // then the suggested and the tried columns

// The Russian locale gives a decimal comma: 2.5 with one decimal is "2,5".
QString Figure(double v, int decimals) { return QLocale(QLocale::Russian).toString(v, 'f', decimals); }

QString LimitsText(const MetricLimits& l) {
  // A side with no limit stays blank: a minimum of 217 alone shows "217,0 .. ".
  return (l.min ? Figure(*l.min, 1) : QString()) + QStringLiteral(" .. ") + (l.max ? Figure(*l.max, 1) : QString());
}

QTableWidgetItem* Cell(const QString& text, bool editable = false) {
  auto* item = new QTableWidgetItem(text);
  // Cells are read-only unless asked for; only the tried parameters are made editable.
  if (!editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}

QColor VerdictColour(Verdict v) {
  // Green for Pass, red for Fail, beige for any other verdict.
  return v == Verdict::Pass ? QColor(210, 240, 210) : v == Verdict::Fail ? QColor(250, 205, 205) : QColor(240, 230, 200);
}

// What the record of the next cycle keeps of the suggestion.
AppliedAdvice AdviceOf(const Prediction& p, const std::vector<std::string>& basis, const std::string& window) {
  // One entry per judged metric: its key, its predicted value and the half-width of its interval,
  // looked up in p.metrics by the metric's index.
  AppliedAdvice a{p.settings, basis, window, {}, p.judgement.pwi};
  for (const MetricJudgement& j : p.judgement.metrics)
    a.metrics.push_back({MetricKey(j.metric), j.value, p.metrics[static_cast<int>(j.metric)].halfWidth});
  return a;
}

}  // namespace

TProfileAdvisorFrm::TProfileAdvisorFrm(QWidget* parent, std::filesystem::path dataFolder, std::filesystem::path reportDir,
                                       const std::string& product)
    : QWidget(parent, Qt::Window), dataFolder_(std::move(dataFolder)), reportDir_(std::move(reportDir)) {
  setWindowTitle(QStringLiteral("Подбор профиля"));
  resize(1000, 720);
  ProductEdit = new QLineEdit(QString::fromStdString(product));
  ProductEdit->setToolTip(QStringLiteral("Циклы какого изделия брать (пусто: все циклы папки)"));
  auto* reload = new QPushButton(QStringLiteral("Обновить"));
  auto* compute = new QPushButton(QStringLiteral("Подобрать по отмеченным"));
  CycleList = new QListWidget;
  CycleList->setToolTip(QStringLiteral("Циклы, по которым строится модель: отметьте нужные"));
  ParameterTable = new QTableWidget(0, 4);
  ParameterTable->setHorizontalHeaderLabels({QStringLiteral("Параметр"), QStringLiteral("Сейчас"), QStringLiteral("Предложено"),
                                             QStringLiteral("Проба")});
  ParameterTable->horizontalHeaderItem(ParamTried)->setToolTip(QStringLiteral("Введите любые значения: прогноз пересчитывается сразу"));
  MetricTable = new QTableWidget(0, 5);
  MetricTable->setHorizontalHeaderLabels({QStringLiteral("Показатель"), QStringLiteral("Пределы"), QStringLiteral("Сейчас (прогноз)"),
                                          QStringLiteral("Предложено"), QStringLiteral("Проба")});
  for (QTableWidget* t : {ParameterTable, MetricTable}) t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  FitText = new QLabel;
  FitText->setWordWrap(true);
  SuggestionText = new QLabel;
  SuggestionText->setWordWrap(true);
  Chart = new AdvisorCurves;
  AppliedButton = new QPushButton(QStringLiteral("Установлено на контроллере"));
  AppliedButton->setToolTip(QStringLiteral("Предложенные параметры заданы на контроллере: запись следующего цикла сохранит прогноз рядом с измеренным"));
  AppliedButton->setEnabled(false);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Изделие:")));
  top->addWidget(ProductEdit);
  top->addWidget(reload);
  top->addWidget(compute);
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel(QStringLiteral("Циклы:")));
  left->addWidget(CycleList);
  auto* right = new QVBoxLayout;
  right->addWidget(ParameterTable);
  right->addWidget(MetricTable);
  right->addWidget(SuggestionText);
  right->addWidget(FitText);
  auto* middle = new QHBoxLayout;
  middle->addLayout(left, 1);
  middle->addLayout(right, 3);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(middle, 3);
  layout->addWidget(Chart, 2);
  layout->addWidget(AppliedButton, 0, Qt::AlignRight);

  connect(reload, &QPushButton::clicked, this, &TProfileAdvisorFrm::Reload);
  connect(ProductEdit, &QLineEdit::returnPressed, this, &TProfileAdvisorFrm::Reload);
  connect(compute, &QPushButton::clicked, this, &TProfileAdvisorFrm::Compute);
  // Only the tried column reacts, and not while the code is filling the table.
  connect(ParameterTable, &QTableWidget::cellChanged, this, [this](int, int column) {
    if (!filling_ && column == ParamTried) TryEdited();
  });
  connect(AppliedButton, &QPushButton::clicked, this, &TProfileAdvisorFrm::MarkApplied);
}

void TProfileAdvisorFrm::Reload() {
  quality_ = LoadQualitySettings(dataFolder_);
  ListFilter filter;
  // A blank product field means no product filter.
  if (!ProductEdit->text().trimmed().isEmpty()) filter.product = ProductEdit->text().trimmed().toStdString();
  basis_ = GatherAdviceBasis(reportDir_, filter);
  CycleList->clear();
  // Row i of the list stands for basis_.cycles[i]; Compute and ShowPredictions rely on this index
  // pairing.
  for (const AdvisorCycle& c : basis_.cycles) {
    auto* item = new QListWidgetItem(QString::fromStdString(c.name + "  " + ParameterText(c.settings)));
    item->setCheckState(Qt::Checked);
    CycleList->addItem(item);
  }
  Compute();
}

void TProfileAdvisorFrm::Compute() {
  std::vector<AdvisorCycle> chosen;
  for (int i = 0; i < CycleList->count(); ++i)
    if (CycleList->item(i)->checkState() == Qt::Checked) chosen.push_back(basis_.cycles[static_cast<std::size_t>(i)]);
  std::string error;
  const std::optional<ProcessWindow> window = WindowInForce(quality_.qc, quality_.windowFolder);
  // Everything is cleared before fitting, so after a failure no old prediction or suggestion stays
  // on show.
  advisor_.reset(), current_.reset(), tried_.reset(), suggestion_.reset();
  // Errors are checked in this order: an unreadable process window, no checked cycle, then
  // whatever Fit reports.
  if (!window) error = "окно процесса в силе не читается";
  else if (chosen.empty()) error = "нет циклов с записью и профилем контроллера";
  else {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    advisor_ = ProfileAdvisor::Fit(chosen, {*window, quality_.metrics}, error);
    // With a model, the tried settings start out as the suggested ones.
    if (advisor_) {
      current_ = advisor_->Predict(advisor_->Current());
      suggestion_ = SuggestSettings(*advisor_);
      tried_ = suggestion_->prediction;
    }
    QApplication::restoreOverrideCursor();
  }
  filling_ = true;
  ParameterTable->setRowCount(0);
  if (advisor_) {
    const std::vector<ProfileParameter>& params = ParametersOf(advisor_->Current().kind);
    ParameterTable->setRowCount(static_cast<int>(params.size()));
    for (int r = 0; r < static_cast<int>(params.size()); ++r) {
      const ProfileParameter& p = params[static_cast<std::size_t>(r)];
      // p.field points at the profile member for this parameter, so one row reads both the current
      // and the suggested value.
      const int today = advisor_->Current().*p.field, suggested = suggestion_->prediction.settings.*p.field;
      ParameterTable->setItem(r, ParamName, Cell(QString::fromUtf8(p.name) + QStringLiteral(", ") + QString::fromUtf8(p.unit)));
      ParameterTable->setItem(r, ParamToday, Cell(QString::number(today)));
      QTableWidgetItem* s = Cell(QString::number(suggested));
      if (suggested != today) s->setBackground(QColor(255, 245, 190));
      ParameterTable->setItem(r, ParamSuggested, s);
      ParameterTable->setItem(r, ParamTried, Cell(QString::number(suggested), true));
    }
    const AdvisorFit& fit = advisor_->FitSummary();
    // The lag shown is the board's and the probe's together, rounded to whole seconds: 12.4 and
    // 3.3 show as "16".
    FitText->setText(QStringLiteral("Модель по %1 цикл(ам): кривая платы в среднем отличается от записанной на %2 °C; "
                                    "воздух печи нагревается не быстрее %3 °C/с, плата отстает на %4 с. "
                                    "Интервалы прогноза (±) взяты из ошибок модели на этих циклах.")
                         .arg(fit.cycles.size())
                         .arg(Figure(fit.curveRmsC, 1), Figure(fit.model.maxHeatPerSec, 1),
                              Figure(fit.model.boardLagSec + fit.model.probeLagSec, 0)));
    SuggestionText->setText(suggestion_->meetsWindow
                                ? QStringLiteral("Предложенные параметры по прогнозу укладываются в окно процесса (изменено параметров: %1).")
                                      .arg(suggestion_->changedParameters)
                                : QStringLiteral("Окно процесса недостижимо ни при каких допустимых параметрах: ") +
                                      QString::fromStdString(suggestion_->reason));
  } else {
    FitText->setText(QStringLiteral("Подбор невозможен: ") + QString::fromStdString(error));
    SuggestionText->clear();
  }
  filling_ = false;
  // A failed fit leaves no suggestion, so the button is disabled.
  AppliedButton->setEnabled(suggestion_.has_value());
  ShowPredictions();
  emit computed();
}

void TProfileAdvisorFrm::TryEdited() {
  if (!advisor_) return;
  // Starts from the current profile so fields outside the table keep their values; row r is
  // params[r] because the table was built from the same kind's list.
  ThermalProfile tried = advisor_->Current();
  const std::vector<ProfileParameter>& params = ParametersOf(tried.kind);
  bool ok = true;
  filling_ = true;  // marking a cell is no edit
  // Every row is checked, so each bad cell is marked, not only the first. With limits 20..300,
  // "350" turns red, gets the tooltip "Контроллер принимает 20..300" and is not applied.
  for (int r = 0; r < ParameterTable->rowCount(); ++r) {
    bool number = false;
    const int v = ParameterTable->item(r, ParamTried)->text().trimmed().toInt(&number);
    const ProfileParameter& p = params[static_cast<std::size_t>(r)];
    const bool inRange = number && v >= p.min && v <= p.max;
    ParameterTable->item(r, ParamTried)->setBackground(inRange ? QBrush() : QBrush(QColor(250, 205, 205)));
    ParameterTable->item(r, ParamTried)->setToolTip(
        inRange ? QString() : QStringLiteral("Контроллер принимает %1..%2").arg(p.min).arg(p.max));
    if (inRange) tried.*p.field = v;
    ok = ok && inRange;
  }
  filling_ = false;
  // One bad cell, or settings that cannot run, clears the tried prediction, so its column shows
  // "—" and its curve disappears.
  tried_ = ok && SettingsRunnable(tried) ? std::optional(advisor_->Predict(tried)) : std::nullopt;
  ShowPredictions();
}

void TProfileAdvisorFrm::ShowPredictions() {
  MetricTable->setRowCount(0);
  std::vector<AdvisorCurves::Curve> curves;
  if (!advisor_) {
    Chart->SetCurves({});
    return;
  }
  const ProcessWindow& window = advisor_->Setup().window;
  const Prediction* columns[] = {&*current_, &suggestion_->prediction, tried_ ? &*tried_ : nullptr};
  int row = 0;
  // Rows appear only for metrics the process window limits.
  for (int m = 0; m < ProcessMetricCount; ++m) {
    if (!window.limits[m].IsSet()) continue;
    MetricTable->insertRow(row);
    MetricTable->setItem(row, ColMetric, Cell(QString::fromUtf8(MetricKey(static_cast<ProcessMetric>(m))) + QStringLiteral(", ") +
                                                   QString::fromUtf8(MetricUnit(static_cast<ProcessMetric>(m)))));
    MetricTable->setItem(row, ColLimits, Cell(LimitsText(window.limits[m])));
    for (int c = 0; c < 3; ++c) {
      const Prediction* p = columns[c];
      if (!p) {
        MetricTable->setItem(row, ColToday + c, Cell(QStringLiteral("—")));
        continue;
      }
      const MetricPrediction& mp = p->metrics[m];
      // Two decimals for the heating and cooling rates and the ramp to peak, one for the rest.
      const int decimals = m == static_cast<int>(ProcessMetric::MaxHeatingRate) || m == static_cast<int>(ProcessMetric::MaxCoolingRate) ||
                                   m == static_cast<int>(ProcessMetric::RampToPeak) ? 2 : 1;
      QTableWidgetItem* item = Cell(mp.value ? Figure(*mp.value, decimals) + QStringLiteral(" ± ") + Figure(mp.halfWidth, decimals)
                                             : QStringLiteral("нет"));
      // The cell takes the colour of this metric's judgement; a metric that was not judged stays
      // uncoloured.
      for (const MetricJudgement& j : p->judgement.metrics)
        if (static_cast<int>(j.metric) == m) item->setBackground(VerdictColour(j.verdict));
      MetricTable->setItem(row, ColToday + c, item);
    }
    ++row;
  }
  MetricTable->insertRow(row);
  MetricTable->setItem(row, ColMetric, Cell(QStringLiteral("PWI, %")));
  MetricTable->setItem(row, ColLimits, Cell(QStringLiteral("до 100")));
  for (int c = 0; c < 3; ++c) {
    const Prediction* p = columns[c];
    QString text = QStringLiteral("—");
    if (p && p->judgement.pwi) {
      text = Figure(*p->judgement.pwi, 0);
      // Example: "84 (71..97)" when both ends of the PWI interval are known.
      if (p->pwiLow && p->pwiHigh) text += QStringLiteral(" (%1..%2)").arg(Figure(*p->pwiLow, 0), Figure(*p->pwiHigh, 0));
    }
    QTableWidgetItem* item = Cell(text);
    if (p) item->setBackground(VerdictColour(p->judgement.verdict));
    MetricTable->setItem(row, ColToday + c, item);
  }
  // The newest chosen cycle as measured, and the predictions dashed.
  const int channel = advisor_->Setup().metrics.channel;
  // Working from the bottom of the list up, the first checked cycle is drawn; with none checked,
  // only the predictions are.
  for (int i = CycleList->count() - 1; i >= 0; --i) {
    if (CycleList->item(i)->checkState() != Qt::Checked) continue;
    AdvisorCurves::Curve measured{{}, Qt::black, false, QStringLiteral("измерено: ") + QString::fromStdString(basis_.cycles[static_cast<std::size_t>(i)].name)};
    for (const CycleSample& s : basis_.cycles[static_cast<std::size_t>(i)].samples) {
      const auto second = static_cast<std::size_t>(s.Seconds());
      // Each sample goes to its whole second. A second with several samples keeps the first one,
      // and skipped seconds take the next sample's value: samples at 0.0, 0.6 and 2.1 s fill
      // second 0 from the first and seconds 1 and 2 from the third.
      if (second >= measured.celsius.size()) measured.celsius.resize(second + 1, s.temps[channel]);
    }
    curves.push_back(std::move(measured));
    break;
  }
  curves.push_back({current_->curve, QColor(90, 90, 90), true, QStringLiteral("прогноз: сейчас")});
  curves.push_back({suggestion_->prediction.curve, QColor(0, 120, 0), true, QStringLiteral("прогноз: предложено")});
  if (tried_) curves.push_back({tried_->curve, QColor(30, 60, 200), true, QStringLiteral("прогноз: проба")});
  Chart->SetCurves(std::move(curves));
}

void TProfileAdvisorFrm::MarkApplied() {
  if (!suggestion_ || !advisor_) return;
  const Prediction& p = suggestion_->prediction;
  // The suggestion is saved with the fitted cycles as its basis and the window's name; the button
  // text changes only when the write succeeds.
  if (WritePendingAdvice(dataFolder_, AdviceOf(p, advisor_->FitSummary().cycles, advisor_->Setup().window.name)))
    AppliedButton->setText(QStringLiteral("Установлено: ждем следующий цикл"));
}
