/*
 * Edits a TraceabilitySettings: oven, product, lot, operator, a list of board barcodes, and
 * whether those barcodes apply only to the next cycle. SetValues loads the fields and Values reads
 * them back trimmed. An event filter on the barcode field turns Return or Enter into adding the
 * typed code to the list. A scanner that ends each code with Enter therefore fills the list
 * instead of accepting the dialog.
 */
#include "gui/lot_dialog/tlotfrm.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QLineEdit* edit) { return edit->text().trimmed().toStdString(); }
}  // namespace

TLotFrm::TLotFrm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Партия"));
  auto* form = new QFormLayout;
  OvenEdit = new QLineEdit(this);
  ProductEdit = new QLineEdit(this);
  LotEdit = new QLineEdit(this);
  OperatorEdit = new QLineEdit(this);
  BarcodeEdit = new QLineEdit(this);
  BarcodeEdit->setPlaceholderText(QStringLiteral("Сканируйте штрихкод платы"));
  // The dialog sees the barcode field's keys before the field does.
  BarcodeEdit->installEventFilter(this);
  BarcodeList = new QListWidget(this);
  BarcodeList->setMaximumHeight(90);
  auto* remove = new QPushButton(QStringLiteral("Удалить штрихкод"), this);
  // Without this, the button would be auto-default in a dialog and could be pressed by Enter.
  remove->setAutoDefault(false);
  OneCycleBox = new QCheckBox(QStringLiteral("Штрихкоды только для следующего цикла"), this);
  form->addRow(QStringLiteral("Печь:"), OvenEdit);
  form->addRow(QStringLiteral("Изделие:"), ProductEdit);
  form->addRow(QStringLiteral("Партия:"), LotEdit);
  form->addRow(QStringLiteral("Оператор:"), OperatorEdit);
  form->addRow(QStringLiteral("Штрихкод:"), BarcodeEdit);
  form->addRow(QString(), BarcodeList);
  form->addRow(QString(), remove);
  form->addRow(QString(), OneCycleBox);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto* column = new QVBoxLayout(this);
  column->addLayout(form);
  column->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // With nothing selected, currentItem is null and deleting it does nothing.
  connect(remove, &QPushButton::clicked, this, [this] { delete BarcodeList->currentItem(); });
}

bool TLotFrm::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses on the barcode field are handled here; everything else goes to QDialog.
  if (watched == BarcodeEdit && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      AddBarcode();
      return true;  // the scanner's Enter ends a code, not the dialog
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TLotFrm::AddBarcode() {
  const QString code = BarcodeEdit->text().trimmed();
  // Empty codes and exact duplicates are dropped, and the field is cleared either way. Scanning
  // "AB12" twice leaves one entry.
  if (!code.isEmpty() && BarcodeList->findItems(code, Qt::MatchExactly).isEmpty()) BarcodeList->addItem(code);
  BarcodeEdit->clear();
}

void TLotFrm::SetValues(const TraceabilitySettings& s) {
  OvenEdit->setText(Q(s.values.oven));
  ProductEdit->setText(Q(s.values.product));
  LotEdit->setText(Q(s.values.lot));
  OperatorEdit->setText(Q(s.values.operatorName));
  // The list is cleared first so repeated calls do not pile up codes.
  BarcodeList->clear();
  for (const std::string& code : s.values.barcodes) BarcodeList->addItem(Q(code));
  OneCycleBox->setChecked(s.barcodesForOneCycle);
}

TraceabilitySettings TLotFrm::Values() const {
  TraceabilitySettings s;
  // Barcodes start empty and are filled from the list in display order.
  s.values = {S(OvenEdit), S(ProductEdit), S(LotEdit), S(OperatorEdit), {}};
  for (int i = 0; i < BarcodeList->count(); ++i) s.values.barcodes.push_back(BarcodeList->item(i)->text().toStdString());
  // A code typed but not yet ended with Enter counts too.
  if (const std::string pending = S(BarcodeEdit); !pending.empty()) s.values.barcodes.push_back(pending);
  s.barcodesForOneCycle = OneCycleBox->isChecked();
  return s;
}
