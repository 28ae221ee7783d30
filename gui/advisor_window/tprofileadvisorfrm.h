#pragma once
// The window "Подбор профиля": the kept cycles the advice rests on (the current product's by
// default), today's profile parameters and the suggested ones side by side, a column to try any
// values (predicted as they are typed), the predicted metrics against the process window with the
// PWI, the measured and predicted curves, and how well the model met the recorded cycles.
#include <QWidget>
#include <filesystem>
#include <optional>

#include "quality/advisor/profile_search.h"
#include "quality/qc/qc_settings.h"
#include "archive/advice/advice_basis.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class AdvisorCurves;

class TProfileAdvisorFrm : public QWidget {
  Q_OBJECT
 public:
  TProfileAdvisorFrm(QWidget* parent, std::filesystem::path dataFolder, std::filesystem::path reportDir,
                     const std::string& product);

  // Reads the folder's cycles of the product again, all of them chosen, and advises on them.
  void Reload();
  // Advises on the chosen cycles.
  void Compute();

  QLineEdit* ProductEdit;
  QListWidget* CycleList;       // checkable: the cycles the advice rests on
  QTableWidget* ParameterTable; // parameter, today, suggested, tried (editable)
  QTableWidget* MetricTable;    // metric, limits, today, suggested, tried; the last row the PWI
  QLabel* FitText;              // the model's fit in plain words, or why there is no advice
  QLabel* SuggestionText;       // whether the window can be met, and if not, why
  AdvisorCurves* Chart;
  QPushButton* AppliedButton;   // "Установлено на контроллере": the next cycle's record keeps the advice

  const std::optional<ProfileAdvisor>& Advisor() const { return advisor_; }
  const std::optional<Suggestion>& CurrentSuggestion() const { return suggestion_; }
  const std::optional<Prediction>& Tried() const { return tried_; }

 signals:
  void computed();

 private:
  void TryEdited();  // the tried column changed: predict it
  void ShowPredictions();
  void MarkApplied();

  std::filesystem::path dataFolder_, reportDir_;
  QualitySettings quality_;
  AdviceBasis basis_;
  std::optional<ProfileAdvisor> advisor_;
  std::optional<Prediction> current_, tried_;
  std::optional<Suggestion> suggestion_;
  bool filling_ = false;
};
