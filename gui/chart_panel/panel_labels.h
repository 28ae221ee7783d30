#pragma once
// The labels of the window's three group boxes, numbered as the window names them: GroupBox2's
// current temperatures (Label3..5, captions 9..11) and profile kind (Label8), GroupBox1's profile
// parameters (Label12..18), GroupBox3's selected row (Label19..29). Filled from the widget-free
// readout and profile panel.
#include <array>

#include "output/panel_texts/cursor_readout.h"
#include "output/panel_texts/profile_panel.h"

class Anchors;
class QGroupBox;
class QLabel;
class QString;
class QWidget;

using PanelLabels = std::array<QLabel*, 30>;  // [1] .. [29]; the ones this file makes are set

struct PanelBoxes {
  QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr, *GroupBox3 = nullptr;
};

// The three boxes at their places in a top panel laid out by layout (designed 792 pixels wide),
// GroupBox2 with caption2, and their labels with their texts, colours and hints.
PanelBoxes CreatePanelBoxes(QWidget* panel, Anchors& layout, const QString& caption2, PanelLabels& labels);

// The profile kind, GroupBox1's caption and the parameters with their hints.
void ApplyProfilePanel(const ProfilePanel& panel, QGroupBox* groupBox1, const PanelLabels& labels);

// The values of the newest and the selected row.
void ApplyReadout(const ReadoutTexts& texts, const PanelLabels& labels);

// Label29, the heating rate of the selected row's stage.
void ApplyHeatingRate(const std::string& text, const PanelLabels& labels);

// The differences and the rate (Label25..29) show only at the interface level "OTK".
void ShowAdvancedLabels(bool advanced, const PanelLabels& labels);
