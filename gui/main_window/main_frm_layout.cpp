// The window's controls, captions, hints, positions and anchors.
#include <QAction>
#include <QActionGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "gui/chart_panel/anchors.h"
#include "gui/chart_panel/chart_panel.h"
#include "gui/chart_panel/flat_button.h"
#include "gui/report_commands/report_menu.h"
#include "gui/main_window/main_frm.h"
#include "gui/chart_panel/panel_labels.h"
#include "gui/chart_panel/pictures.h"

namespace {
// Client area below the menu: Panel2 (115) + Panel1 + StatusBar1 (19) = 573.
constexpr int ClientWidth = 792;
// The menu-less client area is 573 high, so Panel1 gets 573 - 115 - 19 = 439 at the design size.
constexpr int Panel2Height = 115;
}  // namespace

void TMainFrm::CreateControls() {
  // Panel2 keeps its fixed height on top, and Panel1 with stretch 1 takes the rest of the column
  // as the window grows.
  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  Panel2 = new QWidget(central);
  Panel2->setFixedHeight(Panel2Height);
  Panel1 = new QWidget(central);
  Panel1->setMinimumWidth(120);
  column->addWidget(Panel2);
  column->addWidget(Panel1, 1);
  setCentralWidget(central);

  // Controls are placed by rectangles on a 792 by 115 design canvas, and the anchor flags decide
  // which edges follow a resize. For example, Edit1 spans 124 + 661 = 785 and is anchored left and
  // right, so it keeps its 7-pixel margin and widens with the panel.
  auto* top = new Anchors(Panel2, QSize(ClientWidth, Panel2Height));
  SpeedButton2 = FlatButton(Panel2, pictures::OpenReport(), QStringLiteral("Открыть отчет"));
  top->Add(SpeedButton2, QRect(8, 0, 30, 30), AnchorLeft | AnchorTop);
  SpeedButton3 = FlatButton(Panel2, pictures::Printer(), QStringLiteral("Распечатать отчет"));
  top->Add(SpeedButton3, QRect(40, 0, 30, 30), AnchorLeft | AnchorTop);
  SpeedButton1 = FlatButton(Panel2, pictures::Lamp(0), QStringLiteral("Чтение данных из устройства"));
  // Checkable so that SetReadingChecked can mirror the state of the N3 menu item on it;
  // RefreshReadout also reads this checked state.
  SpeedButton1->setCheckable(true);
  top->Add(SpeedButton1, QRect(24, 40, 30, 30), AnchorLeft | AnchorTop);

  // The Label array is handed in for the function to fill, alongside the three group boxes it
  // returns.
  const PanelBoxes boxes = CreatePanelBoxes(Panel2, *top, QStringLiteral(" Текущие данные с устройства "), Label);
  GroupBox1 = boxes.GroupBox1;
  GroupBox2 = boxes.GroupBox2;
  GroupBox3 = boxes.GroupBox3;

  Label[7] = new QLabel(QStringLiteral("Описание цикла:"), Panel2);
  // The label is sized to its text before being placed, so its rectangle uses that natural size at
  // (8, 94).
  Label[7]->adjustSize();
  top->Add(Label[7], QRect(QPoint(8, 94), Label[7]->size()), AnchorLeft | AnchorBottom);
  Edit1 = new QLineEdit(Panel2);
  Edit1->setMaxLength(DescriptionMaxLength);
  // Read-only here; the description is shown, not typed, in this field.
  Edit1->setReadOnly(true);
  top->Add(Edit1, QRect(124, 91, 661, 22), AnchorLeft | AnchorRight | AnchorBottom);

  // The chart panel creates and owns these widgets; the window keeps aliases so its other methods
  // can reach them by these member names.
  chartPanel_ = new TemperatureChartPanel(Panel1, Chart, Samples);
  PaintBox3 = chartPanel_->PaintBox3;
  Label[1] = chartPanel_->Label1;
  Label[2] = chartPanel_->Label2;
  Label[6] = chartPanel_->Label6;
  SpeedButton4 = chartPanel_->SpeedButton4;
  SpeedButton5 = chartPanel_->SpeedButton5;
  SpeedButton6 = chartPanel_->SpeedButton6;
  SpeedButton7 = chartPanel_->SpeedButton7;
  ScrollBar1 = chartPanel_->ScrollBar1;
  ScrollBar2 = chartPanel_->ScrollBar2;
}

// QualityMenu and PortGroup are created here, and later calls add to them: the factory, quality
// and reference items go into the menu, and NewPortItem puts port items in the group. So this must
// run before those calls.
void TMainFrm::CreateMenu() {
  N1 = menuBar()->addMenu(QStringLiteral("Отчет"));
  N4 = N1->addAction(QStringLiteral("Открыть"));
  N4->setStatusTip(QStringLiteral("Открыть отчет"));
  const ReportMenuItems items = AddReportMenuItems(N1);
  N6 = items.Print;
  NSavePdf = items.SavePdf;
  NSavePng = items.SavePng;
  NSaveCsv = items.SaveCsv;
  AnalysisItem = items.Analysis;
  ProfileLinesItem = items.ProfileLines;
  N2 = menuBar()->addMenu(QStringLiteral("Устройство"));
  N3 = N2->addAction(QStringLiteral("Включить"));
  N3->setStatusTip(QStringLiteral("Включение считывания температуры"));
  N5 = N2->addMenu(QStringLiteral("Порт"));
  QualityMenu = menuBar()->addMenu(QStringLiteral("Качество"));
  PortGroup = new QActionGroup(this);
  // Exclusive, so checking one port item unchecks the one checked before.
  PortGroup->setExclusive(true);
}

void TMainFrm::CreateStatusBar() {
  auto* bar = new QStatusBar(this);
  bar->setSizeGripEnabled(false);
  bar->setFixedHeight(19);
  struct Panel {
    int width;
    Qt::Alignment align;
    const char* text;
  };
  // These are only starting texts. Panel 0 later shows the port name and link state, and panel 3
  // shows a reference problem.
  const Panel panels[] = {{60, Qt::AlignCenter, "COM3"},
                          {50, Qt::AlignCenter, "нет"},
                          {60, Qt::AlignCenter, "открыт"},
                          {50, Qt::AlignLeft | Qt::AlignVCenter, ""}};
  for (int i = 0; i < 4; ++i) {
    auto* l = new QLabel(QString::fromUtf8(panels[i].text), bar);
    l->setAlignment(panels[i].align);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The first three panels keep a fixed width; the last has only a minimum width and, with
    // stretch 1, takes the leftover space.
    if (i < 3) l->setFixedWidth(panels[i].width);
    else l->setMinimumWidth(panels[i].width);
    bar->addWidget(l, i == 3 ? 1 : 0);
    // The order of the panels in the array fixes the StatusPanel index that other methods use.
    StatusPanel[i] = l;
  }
  setStatusBar(bar);
}
