/*
 * Creates the three captioned group boxes and their labels from one table, storing each label in
 * PanelLabels under its number. The apply functions then update labels by those numbers: the
 * profile's type text, caption and seven parameters, the readout values, the heating rate, and
 * whether the advanced labels show. Every number they touch must have been filled by
 * CreatePanelBoxes first.
 */
#include "gui/chart_panel/panel_labels.h"

#include <QGroupBox>
#include <QLabel>

#include "gui/chart_panel/anchors.h"
#include "gui/chart_panel/group_box.h"

namespace {
const QColor Fuchsia(255, 0, 255);
const QColor Green(0, 128, 0);

// number is the label's index in PanelLabels, by which the apply functions find it; box picks its
// parent group box.
struct LabelSpec {
  int number;
  int box;  // 1, 2, 3: GroupBox1..3
  int x, y;
  const char* text;
  QColor color;
  const char* hint;
};

// Positions are inside the parent box, with every y at 16 or more so the text lies below
// CaptionedBox's frame line. An invalid QColor() keeps the palette's text colour, and a null hint
// sets no tip. Labels 12 to 18 are the seven parameter slots ApplyProfilePanel fills in order.
const LabelSpec GroupLabels[] = {
    {9, 2, 8, 16, "Расчетная температура (Tr) =", Fuchsia, nullptr},
    {3, 2, 214, 16, "x °C", Fuchsia, nullptr},
    {10, 2, 8, 32, "Внутренняя температура (Ti) =", QColor(), nullptr},
    {4, 2, 214, 32, "x °C", QColor(), nullptr},
    {11, 2, 8, 48, "Внешняя температура (Te) =", Green, nullptr},
    {5, 2, 214, 48, "x °C", Green, nullptr},
    {8, 2, 8, 64, "Тип термопрофиля: xxx", QColor(), nullptr},
    {12, 1, 8, 16, "Tн = 150 °C", QColor(), nullptr},
    {13, 1, 8, 32, "Tн = 150 °C", QColor(), nullptr},
    {14, 1, 8, 48, "Tн = 150 °C", QColor(), nullptr},
    {15, 1, 8, 64, "Tн = 150 °C", QColor(), nullptr},
    {16, 1, 104, 16, "Tн = 150 °C", QColor(), nullptr},
    {17, 1, 104, 32, "Tн = 150 °C", QColor(), nullptr},
    {18, 1, 104, 48, "Tн = 150 °C", QColor(), nullptr},
    {19, 3, 8, 16, "Tr =", Fuchsia, nullptr},
    {20, 3, 42, 16, "x °C", Fuchsia, nullptr},
    {21, 3, 8, 32, "Ti =", QColor(), nullptr},
    {22, 3, 42, 32, "x °C", QColor(), nullptr},
    {23, 3, 8, 48, "Te =", Green, nullptr},
    {24, 3, 42, 48, "x °C", Green, nullptr},
    {29, 3, 96, 16, "Vн = xx °C/м", QColor(), nullptr},
    {25, 3, 96, 32, "dTi =", QColor(), "Разность внутренней и расчетной температур"},
    {26, 3, 96, 48, "dTe =", Green, "Разность внешней и расчетной температур"},
    {27, 3, 138, 32, "x °C", QColor(), "Разность внутренней и расчетной температур"},
    {28, 3, 138, 48, "x °C", Green, "Разность внешней и расчетной температур"},
};

// With no layout, adjustSize is what widens the label to its new text.
void SetText(QLabel* label, const std::string& text) {
  label->setText(QString::fromStdString(text));
  label->adjustSize();
}
}  // namespace

PanelBoxes CreatePanelBoxes(QWidget* panel, Anchors& layout, const QString& caption2, PanelLabels& labels) {
  PanelBoxes made;
  made.GroupBox2 = new CaptionedBox(caption2, panel);
  layout.Add(made.GroupBox2, QRect(104, 0, 269, 85), AnchorLeft | AnchorTop);
  made.GroupBox1 = new CaptionedBox(QStringLiteral(" Параметры ТП: "), panel);
  layout.Add(made.GroupBox1, QRect(380, 0, 197, 85), AnchorLeft | AnchorTop);
  made.GroupBox3 = new CaptionedBox(QStringLiteral(" Выбранные данные "), panel);
  layout.Add(made.GroupBox3, QRect(584, 0, 193, 85), AnchorLeft | AnchorTop);

  // Index 0 is null so that box numbers 1 to 3 index the array directly.
  QGroupBox* boxes[] = {nullptr, made.GroupBox1, made.GroupBox2, made.GroupBox3};
  for (const LabelSpec& s : GroupLabels) {
    auto* l = new QLabel(QString::fromUtf8(s.text), boxes[s.box]);
    l->move(s.x, s.y);
    if (s.color.isValid()) {
      QPalette p = l->palette();
      p.setColor(QPalette::WindowText, s.color);
      l->setPalette(p);
    }
    if (s.hint) {
      l->setToolTip(QString::fromUtf8(s.hint));
      l->setStatusTip(QString::fromUtf8(s.hint));
    }
    l->adjustSize();
    labels[s.number] = l;
  }
  return made;
}

void ApplyProfilePanel(const ProfilePanel& panel, QGroupBox* groupBox1, const PanelLabels& labels) {
  SetText(labels[8], panel.Label8);
  // The caption changes only when the panel carries one.
  if (panel.GroupBox1Caption) groupBox1->setTitle(QString::fromStdString(*panel.GroupBox1Caption));
  // Without parameters, only the type text and the caption change.
  if (!panel.Parameters) return;
  for (int i = 0; i < 7; ++i) {
    QLabel* label = labels[12 + i];
    const ParameterLabel& p = (*panel.Parameters)[i];
    label->setText(QString::fromStdString(p.text));
    label->setToolTip(QString::fromStdString(p.hint));
    label->setStatusTip(QString::fromStdString(p.hint));
    label->adjustSize();
  }
}

void ApplyReadout(const ReadoutTexts& t, const PanelLabels& labels) {
  // Each readout text goes to the label with the same number.
  const std::pair<int, const std::string*> values[] = {{3, &t.Label3},   {4, &t.Label4},   {5, &t.Label5},
                                                       {20, &t.Label20}, {22, &t.Label22}, {24, &t.Label24},
                                                       {27, &t.Label27}, {28, &t.Label28}};
  for (const auto& [number, text] : values) SetText(labels[number], *text);
}

void ApplyHeatingRate(const std::string& text, const PanelLabels& labels) { SetText(labels[29], text); }

void ShowAdvancedLabels(bool advanced, const PanelLabels& labels) {
  // Both differences, their two values and the heating rate show only in the advanced mode.
  for (int i : {25, 26, 27, 28, 29}) labels[i]->setVisible(advanced);
}
