// The chart, the readout under the mouse and the thermal-profile panel.
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

#include "gui/chart_panel/chart_panel.h"
#include "gui/chart_panel/panel_labels.h"
#include "output/panel_texts/cursor_readout.h"
#include "output/panel_texts/profile_panel.h"
#include "gui/main_window/main_frm.h"

void TMainFrm::SetUpChart() {
  // The chart panel holds no profile lines of its own; it asks the window for them through this
  // callback each time it needs them.
  chartPanel_->profileLines = [this] { return ProfileLines(); };
  // On every row picked on the chart, both the readout and the heating-rate text are rebuilt for
  // the row now under the cursor.
  chartPanel_->onRowSelected = [this](const RowSelection&) {
    RefreshReadout();
    ApplyHeatingRate(HeatingRateText(Samples, Chart.CursorRow, Recorder.Recording(), Recorder.CurrentStage(),
                                     Recorder.StageRow()),
                     Label);
  };
}

// The leading :: calls the namespace-level function of the same name, not this member, which would
// otherwise recurse.
void TMainFrm::RefreshReadout() { ApplyReadout(::RefreshReadout(Samples, Chart.CursorRow, SpeedButton1->isChecked()), Label); }

void TMainFrm::SampleAppended() {
  // The chart follows the newest row.
  chartPanel_->FollowNewest();
  RefreshReadout();
}

// A value of -1 stands for no row under the cursor.
void TMainFrm::ClearSelection() { Chart.CursorRow = -1; }

void TMainFrm::ShowProfile(const FrameBuffer& frame) {
  // Once closing has begun, incoming profile frames are dropped.
  if (closing_) return;
  Collector.OnProfile(ProfileFromFrame(frame));
  ApplyProfilePanel(::ShowProfile(frame));
  // The panel now holds a live profile rather than a record's.
  panelShowsRecord_ = false;
  // Profile lines are drawn only while this menu item is checked, so repainting is needed only
  // then.
  if (ProfileLinesItem->isChecked()) chartPanel_->Repaint();
  RefreshAnalysisSoon();
}

void TMainFrm::ApplyProfilePanel(const ProfilePanel& panel) { ::ApplyProfilePanel(panel, GroupBox1, Label); }
