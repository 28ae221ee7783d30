/*
 * Creates the chart panel's controls at their design geometry. It wraps both scroll bars in
 * QtScrollBar adapters and hands them, with the shared ChartState and sample table, to
 * TemperatureChart and ChartNavigation. Zoom buttons and scroll bars forward to ChartNavigation,
 * whose repaint callback schedules a PaintBox3 update. PaintBox3's resize, paint and mouse
 * callbacks reach the chart. FollowNewest and ShowFromStart both go through Resize, which copies
 * the box size into the state, before repainting.
 */
#include "gui/chart_panel/chart_panel.h"

#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>

#include "gui/chart_panel/anchors.h"
#include "gui/chart_panel/flat_button.h"
#include "gui/chart_panel/paint_box.h"
#include "gui/chart_panel/pictures.h"
#include "platform/qt/painter_canvas.h"

namespace {
// The panel's design size: the main window's client width, and its height below the top panel.
constexpr QSize DesignSize(792, 439);

// Drops the alpha channel, giving the chart library's RGB Color.
Color PaletteColor(const QWidget& widget, QPalette::ColorRole role) {
  const QColor c = widget.palette().color(role);
  return {static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()), static_cast<std::uint8_t>(c.blue())};
}
}  // namespace

TemperatureChartPanel::TemperatureChartPanel(QWidget* panel, ChartState& state, const LStorage& samples)
    : QObject(panel), state_(state), samples_(samples) {
  // Build comes first: the adapters and the chart logic below take the scroll bars it creates.
  Build(panel);
  scrollBar1_ = std::make_unique<QtScrollBar>(ScrollBar1);
  scrollBar2_ = std::make_unique<QtScrollBar>(ScrollBar2);
  // chart_ takes scrollBar1_, and navigation_ takes chart_ and both adapters, so they are created
  // in this order and, as members, destroyed in reverse.
  chart_ = std::make_unique<TemperatureChart>(state_, samples_, *scrollBar1_);
  navigation_ = std::make_unique<ChartNavigation>(state_, *chart_, *scrollBar1_, *scrollBar2_, [this] { Repaint(); });

  // Buttons 4 and 5 call one navigation handler with 2 and 1; buttons 6 and 7 call the other with
  // 1 and 2.
  connect(SpeedButton4, &QToolButton::clicked, this, [this] { navigation_->SpeedButton4Click(2); });
  connect(SpeedButton5, &QToolButton::clicked, this, [this] { navigation_->SpeedButton4Click(1); });
  connect(SpeedButton6, &QToolButton::clicked, this, [this] { navigation_->SpeedButton6Click(1); });
  connect(SpeedButton7, &QToolButton::clicked, this, [this] { navigation_->SpeedButton6Click(2); });
  connect(ScrollBar1, &QScrollBar::valueChanged, this, [this] { navigation_->ScrollBar1Change(); });
  connect(ScrollBar2, &QScrollBar::valueChanged, this, [this] { navigation_->ScrollBar2Change(); });

  // Set only once chart_ exists, so the first resize or paint finds it.
  PaintBox3->onResize = [this] { Resize(); };
  PaintBox3->onPaint = [this](QPainter& p) { Paint(p); };
  PaintBox3->onMouseMove = [this](int x, int) { MouseMove(x); };
}

// The controls go before the chart logic that refers to them, and away only after it.
TemperatureChartPanel::~TemperatureChartPanel() {
  // PaintBox3 belongs to the panel widget, so clearing its callbacks keeps its later events from
  // reaching this object's destroyed chart parts.
  PaintBox3->onResize = nullptr;
  PaintBox3->onPaint = nullptr;
  PaintBox3->onMouseMove = nullptr;
}

void TemperatureChartPanel::Build(QWidget* panel) {
  // The Anchors object is a child of panel; each Add places its control at once.
  auto* layout = new Anchors(panel, DesignSize);
  PaintBox3 = new PaintBox(panel);
  layout->Add(PaintBox3, QRect(22, 0, 752, 403), AnchorLeft | AnchorTop | AnchorRight | AnchorBottom);
  Label1 = new QLabel(QStringLiteral("T,°C"), panel);
  Label1->adjustSize();
  layout->Add(Label1, QRect(QPoint(29, 1), Label1->size()), AnchorLeft | AnchorTop);
  Label2 = new QLabel(QStringLiteral("t, м:c"), panel);
  Label2->adjustSize();
  layout->Add(Label2, QRect(QPoint(735, 361), Label2->size()), AnchorRight | AnchorBottom);
  // Hidden until a mouse move selects a row; Paint then moves it along x.
  Label6 = new QLabel(QStringLiteral("Label6"), panel);
  Label6->move(224, 8);
  Label6->hide();

  SpeedButton4 = FlatButton(panel, pictures::TempZoomOut(), QStringLiteral("Уменьшить масштаб температуры"));
  layout->Add(SpeedButton4, QRect(0, 0, 22, 22), AnchorLeft | AnchorTop);
  SpeedButton5 = FlatButton(panel, pictures::TempZoomIn(), QStringLiteral("Увеличить масштаб температуры"));
  layout->Add(SpeedButton5, QRect(0, 24, 22, 22), AnchorLeft | AnchorTop);
  SpeedButton6 = FlatButton(panel, pictures::TimeZoomOut(), QStringLiteral("Сжать временной диапазон"));
  layout->Add(SpeedButton6, QRect(0, 52, 22, 22), AnchorLeft | AnchorTop);
  SpeedButton7 = FlatButton(panel, pictures::TimeZoomIn(), QStringLiteral("Расширить временной диапазон"));
  layout->Add(SpeedButton7, QRect(0, 76, 22, 22), AnchorLeft | AnchorTop);

  ScrollBar1 = new QScrollBar(Qt::Horizontal, panel);
  ScrollBar2 = new QScrollBar(Qt::Vertical, panel);
  for (QScrollBar* s : {ScrollBar1, ScrollBar2}) {
    // Empty range at first; the chart sets ScrollBar1's range through Resize.
    s->setRange(0, 0);
    s->setSingleStep(1);
    s->setPageStep(1);  // a click beside the thumb moves one position, like an arrow click
    s->setFocusPolicy(Qt::NoFocus);
  }
  layout->Add(ScrollBar1, QRect(1, 404, 774, 16), AnchorLeft | AnchorRight | AnchorBottom);
  layout->Add(ScrollBar2, QRect(775, 1, 16, 402), AnchorTop | AnchorRight | AnchorBottom);
  ScrollBar2->hide();
}

void TemperatureChartPanel::Resize() {
  // The state must hold the box's current size before the chart's Panel1Resize runs.
  state_.BoxWidth = PaintBox3->width();
  state_.BoxHeight = PaintBox3->height();
  chart_->Panel1Resize();
}

void TemperatureChartPanel::FollowNewest() {
  Resize();
  // Resize first so the range covers the new row; the maximum then shows the newest rows.
  ScrollBar1->setValue(ScrollBar1->maximum());
  Repaint();
}

void TemperatureChartPanel::ShowFromStart() {
  state_.CursorRow = -1;
  Resize();
  Repaint();
}

void TemperatureChartPanel::Repaint() { PaintBox3->update(); }

void TemperatureChartPanel::SetReferenceCurve(const std::vector<CurvePoint>* curve, const std::string& name) {
  chart_->SetReferenceCurve(curve, name);
  Repaint();
}

ChartView TemperatureChartPanel::View() const {
  return {PaintBox3->width(), PaintBox3->height(), state_.TempMin, state_.TempMax, state_.TimeZoom, ScrollBar1->value()};
}

void TemperatureChartPanel::Paint(QPainter& painter) {
  // Label texts in the window-text colour on the face colour the panel shows behind the box.
  PainterCanvas canvas(painter, PaletteColor(*PaintBox3, QPalette::WindowText));
  // The chart returns Label6's new left edge, keeping its y; with none, Label6 hides. No
  // profileLines callback means no target lines.
  const std::optional<int> label6Left = chart_->PaintBox3Paint(
      canvas, PaletteColor(*PaintBox3, QPalette::Window),
      profileLines ? profileLines() : std::vector<TargetTemperature>{});
  if (label6Left) Label6->move(*label6Left, Label6->y());
  else Label6->hide();
}

void TemperatureChartPanel::MouseMove(int x) {
  const std::optional<RowSelection> selected = PaintBox3MouseMove(state_, samples_, ScrollBar1->value(), x);
  // A move that selects no row changes nothing; otherwise Label6 and the chart update before the
  // owner's callback.
  if (!selected) return;
  Label6->setText(QString::fromStdString(selected->label6));
  Label6->adjustSize();
  Label6->show();
  Repaint();
  if (onRowSelected) onRowSelected(*selected);
}
