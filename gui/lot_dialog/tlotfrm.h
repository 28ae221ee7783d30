#pragma once
// TLotFrm: the lot in force (product, lot number, operator), the oven's name and the boards'
// barcodes. A scanner types a code and Enter into the barcode field: the code joins the list and
// the field empties for the next one; Enter there never closes the dialog.
#include <QDialog>

#include "quality/qc/traceability.h"

class QCheckBox;
class QLineEdit;
class QListWidget;

class TLotFrm : public QDialog {
  Q_OBJECT
 public:
  explicit TLotFrm(QWidget* parent);

  void SetValues(const TraceabilitySettings& settings);
  TraceabilitySettings Values() const;

  QLineEdit* OvenEdit = nullptr;
  QLineEdit* ProductEdit = nullptr;
  QLineEdit* LotEdit = nullptr;
  QLineEdit* OperatorEdit = nullptr;
  QLineEdit* BarcodeEdit = nullptr;
  QListWidget* BarcodeList = nullptr;
  QCheckBox* OneCycleBox = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AddBarcode();
};
