#include "gui/reports_dialog/topnrep.h"

#include <algorithm>

#include <QFont>
#include <QShowEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QWindow>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QTableView>

#include "gui/reports_dialog/report_list_model.h"
#include "recording/reports/report_names.h"

namespace {

// Sizes in pixels: the window's initial outer size (frame included), the button panel at the
// bottom, and the buttons, which keep their distance to the right edge of the client area as at
// the client width the layout was made for: 549 less a frame of 8 px a side, so that "Отмена"
// ends 1 px before the edge.
constexpr int InitialWidth = 549;
constexpr int InitialHeight = 503;
constexpr int DesignClientWidth = 533;
constexpr int MinimumSize = 100;
constexpr int PanelHeight = 40;
constexpr int ButtonWidth = 90;
constexpr int ButtonHeight = 29;
constexpr int ButtonTop = 6;
constexpr int OkButtonLeft = 342;
constexpr int CancelButtonLeft = 442;
constexpr int RowHeight = 18;

QFont VerdanaFont(int pixelSize, bool bold) {
  QFont font(QStringLiteral("Verdana"));
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

// A grid that selects whole rows as a string grid does: Home and End go to the first and the last
// row, a click beside the rows leaves the selection alone, and a double click anywhere in it
// counts (onDoubleClick).
class RowGrid : public QTableView {
 public:
  RowGrid(QWidget* parent, std::function<void()> onDoubleClick)
      : QTableView(parent), onDoubleClick_(std::move(onDoubleClick)) {}

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
    if (action == MoveHome || action == MoveEnd) modifiers |= Qt::ControlModifier;
    return QTableView::moveCursor(action, modifiers);
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (indexAt(event->position().toPoint()).isValid()) QTableView::mousePressEvent(event);
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) onDoubleClick_();
  }

 private:
  std::function<void()> onDoubleClick_;
};

}  // namespace

TOpnRep::TOpnRep(std::filesystem::path reportDir, std::function<std::string()> recordingName,
                 QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      reportDir_(std::move(reportDir)),
      recordingName_(std::move(recordingName)),
      model_(new ReportListModel(this)),
      StringGrid1(new RowGrid(this, [this] { Button1->click(); })),
      Panel1(new QWidget(this)),
      Button1(new QPushButton(QStringLiteral("OK"), Panel1)),
      Button2(new QPushButton(QStringLiteral("Отмена"), Panel1)) {
  setWindowTitle(QStringLiteral("Список отчетов"));
  setFont(VerdanaFont(13, true));
  setMinimumSize(MinimumSize, MinimumSize);
  resize(InitialWidth, InitialHeight);  // until the frame is known (setVisible)

  StringGrid1->setModel(model_);
  StringGrid1->setFont(VerdanaFont(12, false));
  StringGrid1->horizontalHeader()->hide();
  StringGrid1->horizontalHeader()->setMinimumSectionSize(0);  // the width rule has its own floor
  StringGrid1->verticalHeader()->hide();
  StringGrid1->verticalHeader()->setMinimumSectionSize(0);
  StringGrid1->verticalHeader()->setDefaultSectionSize(RowHeight);
  StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  StringGrid1->setShowGrid(false);
  StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid1->setWordWrap(false);
  StringGrid1->setTextElideMode(Qt::ElideNone);  // long cells are cut at the cell's edge
  StringGrid1->setColumnWidth(0, DateColumnWidth);
  StringGrid1->setColumnWidth(1, TimeColumnWidth);

  Button1->setDefault(true);
  Button1->resize(ButtonWidth, ButtonHeight);
  Button2->resize(ButtonWidth, ButtonHeight);
  connect(Button1, &QPushButton::clicked, this, &TOpnRep::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TOpnRep::RefreshList() {
  const int currentRow = StringGrid1->currentIndex().row();
  model_->SetReports(reportDir_, ListReportNames(reportDir_, recordingName_ ? recordingName_() : ""));
  // The grid keeps its current row across rebuilds, moved up to the last row when the list shrank.
  const int count = model_->rowCount();
  if (count > 0) StringGrid1->setCurrentIndex(model_->index(std::clamp(currentRow, 0, count - 1), 0));
}

int TOpnRep::ReportCount() const { return model_->rowCount(); }

void TOpnRep::setVisible(bool visible) {
  if (visible && !sized_) {
    // The initial size is the outer one: the frame the window system draws is taken off it, as
    // far as the window system tells its frame before the window is shown.
    sized_ = true;
    create();
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    resize(InitialWidth - frame.left() - frame.right(), InitialHeight - frame.top() - frame.bottom());
  }
  QDialog::setVisible(visible);
}

void TOpnRep::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;  // the window system re-showing it: no new list
  RefreshList();
  StringGrid1->setFocus();
}

void TOpnRep::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const int width = event->size().width(), height = event->size().height();
  Panel1->setGeometry(0, height - PanelHeight, width, PanelHeight);
  Button1->move(width - (DesignClientWidth - OkButtonLeft), ButtonTop);
  Button2->move(width - (DesignClientWidth - CancelButtonLeft), ButtonTop);
  StringGrid1->setGeometry(0, 0, width, height - PanelHeight);
  const int scrollBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  StringGrid1->setColumnWidth(2, DescriptionColumnWidth(StringGrid1->width(), scrollBarWidth));
}

void TOpnRep::Button1Click() {
  const int row = StringGrid1->currentIndex().row();
  if (row < 0 || row >= ReportCount()) {
    reject();  // nothing to choose: the list emptied while the dialog was shown
    return;
  }
  selectedName_ = model_->Names()[row];
  accept();
}
