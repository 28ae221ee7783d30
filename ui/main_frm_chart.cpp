// The chart, its navigation, the readout under the mouse and the thermal-profile panel.
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>

#include "platform/qt/painter_canvas.h"
#include "ui/logic/cursor_readout.h"
#include "ui/logic/profile_panel.h"
#include "ui/main_frm.h"
#include "ui/paint_box.h"

// Order matters: the scroll bar wrappers come first because chart_ and navigation_ take references
// to them, and navigation_ must exist before the connections below call it.
void TMainFrm::SetUpChart() {
  scrollBar1_ = std::make_unique<QtScrollBar>(ScrollBar1);
  scrollBar2_ = std::make_unique<QtScrollBar>(ScrollBar2);
  chart_ = std::make_unique<TemperatureChart>(Chart, Samples, *scrollBar1_);
  navigation_ = std::make_unique<ChartNavigation>(Chart, *chart_, *scrollBar1_, *scrollBar2_,
                                                  [this] { PaintBox3->update(); });

  // The two temperature buttons share one handler, told apart by 2 (SpeedButton4) and 1
  // (SpeedButton5). The time buttons share another, with 1 (SpeedButton6) and 2 (SpeedButton7).
  connect(SpeedButton4, &QToolButton::clicked, this, [this] { navigation_->SpeedButton4Click(2); });
  connect(SpeedButton5, &QToolButton::clicked, this, [this] { navigation_->SpeedButton4Click(1); });
  connect(SpeedButton6, &QToolButton::clicked, this, [this] { navigation_->SpeedButton6Click(1); });
  connect(SpeedButton7, &QToolButton::clicked, this, [this] { navigation_->SpeedButton6Click(2); });
  connect(ScrollBar1, &QScrollBar::valueChanged, this, [this] { navigation_->ScrollBar1Change(); });
  connect(ScrollBar2, &QScrollBar::valueChanged, this, [this] { navigation_->ScrollBar2Change(); });

  // PaintBox3 reports its resize, paint and mouse-move events through these hooks instead of
  // through subclass overrides here.
  PaintBox3->onResize = [this] { Panel1Resize(); };
  PaintBox3->onPaint = [this](QPainter& p) { PaintBox3Paint(p); };
  PaintBox3->onMouseMove = [this](int x, int) { PaintBox3MouseMove(x); };
}

void TMainFrm::Panel1Resize() {
  // The chart's box size is copied from the widget before chart_ recomputes its layout.
  Chart.BoxWidth = PaintBox3->width();
  Chart.BoxHeight = PaintBox3->height();
  chart_->Panel1Resize();
}

namespace {
Color PaletteColor(const QWidget& widget, QPalette::ColorRole role) {
  const QColor c = widget.palette().color(role);
  return {static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()), static_cast<std::uint8_t>(c.blue())};
}
}  // namespace

// Texts take the window-text colour, and chart_ gets the window colour as the background.
void TMainFrm::PaintBox3Paint(QPainter& painter) {
  // Label texts in the window-text colour on the face colour the panel shows behind the box.
  PainterCanvas canvas(painter, PaletteColor(*PaintBox3, QPalette::WindowText));
  const std::optional<int> label6Left =
      chart_->PaintBox3Paint(canvas, PaletteColor(*PaintBox3, QPalette::Window), ProfileLines());
  // If chart_ returns no position, Label[6] has no place on the chart and is hidden.
  if (label6Left) Label[6]->move(*label6Left, Label[6]->y());
  else Label[6]->hide();
}

void TMainFrm::PaintBox3MouseMove(int x) {
  // When no row lies under x, nothing changes: the readout, Label[6] and the chart keep their
  // state.
  const std::optional<RowSelection> selected = ::PaintBox3MouseMove(Chart, Samples, ScrollBar1->value(), x);
  if (!selected) return;
  RefreshReadout();
  Label[6]->setText(QString::fromStdString(selected->label6));
  Label[6]->adjustSize();
  Label[6]->show();
  PaintBox3->update();
  // The heating-rate text depends on the cursor row and on the recorder's state: whether it is
  // recording, which stage it is in, and the row where that stage began.
  Label[29]->setText(QString::fromStdString(HeatingRateText(Samples, Chart.CursorRow, Recorder.Recording(),
                                                            Recorder.CurrentStage(), Recorder.StageRow())));
  Label[29]->adjustSize();
}

void TMainFrm::RefreshReadout() {
  // The checked state of SpeedButton1 goes into the readout along with the cursor row.
  const ReadoutTexts t = ::RefreshReadout(Samples, Chart.CursorRow, SpeedButton1->isChecked());
  // Pairs each label number with its text in ReadoutTexts, so one loop fills all eight.
  const std::pair<int, const std::string*> labels[] = {{3, &t.Label3},   {4, &t.Label4},   {5, &t.Label5},
                                                       {20, &t.Label20}, {22, &t.Label22}, {24, &t.Label24},
                                                       {27, &t.Label27}, {28, &t.Label28}};
  for (const auto& [number, text] : labels) {
    Label[number]->setText(QString::fromStdString(*text));
    Label[number]->adjustSize();
  }
}

void TMainFrm::SampleAppended() {
  // The chart follows the newest row.
  Panel1Resize();
  // The view moves to the newest row. setValue emits valueChanged when the value changes, and that
  // reaches navigation_->ScrollBar1Change through the connection in SetUpChart.
  ScrollBar1->setValue(ScrollBar1->maximum());
  PaintBox3->update();
  RefreshReadout();
}

// -1 is the value that marks no selected row.
void TMainFrm::ClearSelection() { Chart.CursorRow = -1; }

void TMainFrm::ShowProfile(const FrameBuffer& frame) {
  // Profile frames that arrive while the window is closing are dropped.
  if (closing_) return;
  Collector.OnProfile(ProfileFromFrame(frame));
  ApplyProfilePanel(::ShowProfile(frame));
  // The panel now holds the frame's profile rather than a record's.
  panelShowsRecord_ = false;
  // A repaint is needed only when profile lines are drawn on the chart.
  if (ProfileLinesItem->isChecked()) PaintBox3->update();
  RefreshAnalysisSoon();
}

void TMainFrm::ApplyProfilePanel(const ProfilePanel& panel) {
  Label[8]->setText(QString::fromStdString(panel.Label8));
  Label[8]->adjustSize();
  // Without a caption, GroupBox1 keeps its current title.
  if (panel.GroupBox1Caption) GroupBox1->setTitle(QString::fromStdString(*panel.GroupBox1Caption));
  // With no parameters, only Label[8] and the caption change.
  if (!panel.Parameters) return;
  // Parameters i = 0..6 go to Label[12]..Label[18], the seven labels in GroupBox1 from
  // GroupLabels.
  for (int i = 0; i < 7; ++i) {
    QLabel* label = Label[12 + i];
    const ParameterLabel& p = (*panel.Parameters)[i];
    label->setText(QString::fromStdString(p.text));
    label->setToolTip(QString::fromStdString(p.hint));
    label->setStatusTip(QString::fromStdString(p.hint));
    label->adjustSize();
  }
}
