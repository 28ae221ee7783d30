#pragma once
// The measured curve of the newest cycle of the basis and the predicted ones (dashed), on one
// time axis: what the advisor expects of the settings tried beside what the oven did.
#include <QWidget>
#include <vector>

class AdvisorCurves : public QWidget {
  Q_OBJECT
 public:
  explicit AdvisorCurves(QWidget* parent = nullptr);
  struct Curve {
    std::vector<double> celsius;  // one a second
    QColor colour;
    bool dashed = false;
    QString name;
  };
  void SetCurves(std::vector<Curve> curves);
  const std::vector<Curve>& Curves() const { return curves_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::vector<Curve> curves_;
};
