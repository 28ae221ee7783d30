// The "Качество" dialogs on their own, on every system: the process windows kept as files in a
// data folder with a Cyrillic name and read back by the next dialog, their limits table readable,
// and the lot dialog taking a scanner's codes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "platform/core/system_files.h"
#include "gui/lot_dialog/tlotfrm.h"
#include "quality/qc/qc_settings.h"
#include "gui/window_dialog/tprocesswindowfrm.h"
#include "quality/qc/window_store.h"
#include "tests/readable_table.h"
#include "tests/temp_folder.h"

namespace {

// Each test gets a fresh temporary root holding a data folder with a Cyrillic name, and TearDown
// deletes the whole root, so windows saved by one test never reach the next.
class QualityDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = MakeTempFolder("qc_dialogs_");
    data_ = root_ / Utf8Path("Данные ОТК");
    std::filesystem::create_directories(data_);
    // The settings file path is kept as UTF-8 text because both the dialog and LoadQcSettings take
    // it in that form.
    ini_ = Utf8Text(data_ / "Param.ini");
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  // The folder where the dialog stores process windows and from which LoadWindow reads them back.
  std::filesystem::path Windows() const { return data_ / WindowFolderName; }

  std::filesystem::path root_, data_;
  std::string ini_;
};

TEST_F(QualityDialogsTest, AWindowSavedIsTheNextDialogsAndInForce) {
  {
    TProcessWindowFrm frm(nullptr, Windows(), ini_);
    EXPECT_FALSE(frm.SaveButton->isEnabled()) << "the built-in window is read-only";
    // The built-in window cannot be saved, so the edits go to a copy, and CopyTo has to succeed
    // before any cell is changed.
    ASSERT_TRUE(frm.CopyTo("Паста Б"));
    // Rows follow the ProcessMetric order, column 1 holds the minimum and column 2 the maximum;
    // "236,5" with a decimal comma is stored as 236.5.
    frm.LimitsTable->item(int(ProcessMetric::Peak), 1)->setText("236,5");
    frm.LimitsTable->item(int(ProcessMetric::MaxHeatingRate), 2)->setText("2,5");
    ASSERT_TRUE(frm.SaveShown());
    // UseShown puts the window in force, which the settings file records as windowName.
    ASSERT_TRUE(frm.UseShown());
  }
  EXPECT_EQ(LoadQcSettings(ini_).windowName, "Паста Б");
  const std::optional<ProcessWindow> stored = LoadWindow(Windows(), "Паста Б");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->limits[int(ProcessMetric::Peak)].min, 236.5);
  EXPECT_EQ(stored->limits[int(ProcessMetric::MaxHeatingRate)].max, 2.5);

  // A new dialog on the same folders selects the window in force and writes its limits back with a
  // comma; saving is allowed because it is no longer the built-in window.
  TProcessWindowFrm again(nullptr, Windows(), ini_);
  EXPECT_EQ(again.WindowList->currentItem()->text(), QStringLiteral("Паста Б"));
  EXPECT_EQ(again.InForceLabel->text(), QStringLiteral("Циклы оцениваются по окну: Паста Б"));
  EXPECT_EQ(again.LimitsTable->item(int(ProcessMetric::Peak), 1)->text(), QStringLiteral("236,5"));
  EXPECT_TRUE(again.SaveButton->isEnabled());
}

TEST_F(QualityDialogsTest, LimitsTableIsReadableAtTheDefaultSize) {
  TProcessWindowFrm frm(nullptr, Windows(), ini_);
  frm.show();
  QApplication::processEvents();
  // The dialog is shown and events processed first, so the table has its real column sizes when
  // the cells are checked.
  ExpectEveryCellReadable(*frm.LimitsTable);
}

TEST(LotDialog, ScannerCodesAreListedOnceAndATypedCodeCounts) {
  TLotFrm frm(nullptr);
  // The dialog starts with SN-001 already listed, and the trailing true is the one-cycle flag
  // checked at the end.
  frm.SetValues({{"Печь 2", "ПУ-12", "0457", "Иванов", {"SN-001"}}, true});
  frm.show();
  QApplication::processEvents();
  // Each code is followed by Enter, as a scanner sends it; the repeated SN-002 and the repeated
  // SN-001 must not add entries, which leaves SN-001, SN-002.
  for (const char* code : {"SN-002", "SN-001", "SN-002"}) {
    QTest::keyClicks(frm.BarcodeEdit, QString::fromUtf8(code));
    QTest::keyClick(frm.BarcodeEdit, Qt::Key_Return);
  }
  EXPECT_TRUE(frm.isVisible()) << "the scanner's Enter does not close the dialog";
  // A code that is typed but not ended by Enter is still added by Values(), after the listed ones.
  QTest::keyClicks(frm.BarcodeEdit, QStringLiteral("SN-003"));  // typed, not yet ended by Enter
  const TraceabilitySettings values = frm.Values();
  EXPECT_EQ(values.values.oven, "Печь 2");
  EXPECT_EQ(values.values.operatorName, "Иванов");
  EXPECT_EQ(values.values.barcodes, (std::vector<std::string>{"SN-001", "SN-002", "SN-003"}));
  EXPECT_TRUE(values.barcodesForOneCycle);
}

}  // namespace
