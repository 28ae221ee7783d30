// The window "Статистика циклов" on a real Qt event loop: the statistics gathered on a thread with
// progress and a cancel that leaves the result shown as it was, the filters, the cursor and a click
// that opens the cycle's report, and the exports read back.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "gui/spc_window/control_charts_view.h"
#include "gui/spc_window/tcyclestatisticsfrm.h"
#include "tests/recording/reports/pdf_check.h"
#include "tests/archive/spc/spc_cycles.h"

namespace {

// Upper bound for each QSignalSpy::wait on the window's signals; the gathering runs on another
// thread, so the tests wait through the event loop instead of calling it directly.
constexpr int ComputeWaitMs = 120000;

// One request the window made to open a report: the folder it was gathered from and the cycle's
// name without ".xls", as the tests compare it with the names WriteTenCycles returns.
struct Opened {
  std::filesystem::path folder;
  std::string name;
};

// Members are built in declaration order, so dir exists before the window is handed dir.Path(),
// and opened exists before the window's open callback can push into it; reordering them would
// break both.
struct WindowFixture {
  TempReportDir dir;
  std::vector<Opened> opened;
  TCycleStatisticsFrm window{nullptr, dir.Path(), {}, [this](const std::filesystem::path& folder, const std::string& name) {
                               opened.push_back({folder, name});
                             }};
  // Every test computes against the SAC305 window unless it picks another, which gives the peak
  // limits 235..250 that the capability figures below rely on.
  WindowFixture() { window.LimitsBox->setCurrentText("SAC305 (J-STD-020)"); }

  // Computes and waits for the result on the event loop.
  void Compute() {
    // The spy is attached before Compute so a signal sent back quickly is still caught.
    QSignalSpy computed(&window, &TCycleStatisticsFrm::computed);
    window.Compute();
    ASSERT_TRUE(computed.wait(ComputeWaitMs));
  }
  // The cycle names of the result the window holds now, in its order, so a cancelled pass can be
  // checked to have left them unchanged.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const SeriesCycle& c : window.Cycles()) names.push_back(c.name);
    return names;
  }
};

// WriteTenCycles gives peaks 240, 241 in turn and then 250, so the tenth point breaks rule 1; the
// progress bar's maximum and value both count the ten reports.
TEST(CycleStatisticsWindow, ComputesOffTheGuiThreadAndShowsTheStatisticsOfTheMetricChosen) {
  WindowFixture f;
  const std::vector<std::string> names = WriteTenCycles(f.dir);
  f.Compute();
  EXPECT_EQ(f.Names(), names);
  EXPECT_EQ(f.window.Progress->maximum(), 10) << "the progress bar counted the reports";
  EXPECT_EQ(f.window.Progress->value(), 10);
  EXPECT_EQ(f.window.StateLabel->text(), "Циклов: 10");

  // The combo box's indexes follow ProcessMetric's order, and Model() is rebuilt for the metric
  // chosen.
  f.window.MetricBox->setCurrentIndex(static_cast<int>(ProcessMetric::Peak));
  const SpcChartModel& model = f.window.Model();
  EXPECT_EQ(model.metricKey, "peak");
  ASSERT_EQ(model.individuals.size(), 10u);
  EXPECT_EQ(model.individuals[9].rules, std::vector<int>{1});
  // SAC305 bounds the peak at 235..250: every capability figure is there.
  std::vector<std::string> keys;
  for (const ShownFigure& figure : model.figures) keys.push_back(figure.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"n", "mean", "min", "max", "sigmaWithin", "sigmaOverall", "cp", "cpk", "pp",
                                            "ppk", "yield"}));
  EXPECT_NE(f.window.FiguresLabel->text().indexOf("Cpk"), -1);
  EXPECT_NE(f.window.BreaksLabel->text().indexOf("2024.04.10 08:00:00: правило 1"), -1) << f.window.BreaksLabel->text().toStdString();

  // time_near_peak has no limit in SAC305: no capability figure is shown for it.
  f.window.MetricBox->setCurrentIndex(static_cast<int>(ProcessMetric::TimeNearPeak));
  // With no limit on the metric, cp, cpk, pp, ppk and yield are all absent rather than shown
  // empty.
  for (const ShownFigure& figure : f.window.Model().figures)
    EXPECT_TRUE(figure.key != "cp" && figure.key != "cpk" && figure.key != "pp" && figure.key != "ppk" &&
                figure.key != "yield")
        << figure.key;
}

TEST(CycleStatisticsWindow, FiltersAndDatesChooseTheCycles) {
  WindowFixture f;
  // The sixth field is the window the record names: the first cycle names SAC305, the second none,
  // and the last two "Паста Б", so the record-window case picks exactly those two.
  const std::vector<Cycle> cycles{
      {"2024.03.10 08.00.00", "Печь 1", "ПУ-12", "0456", 240, "SAC305 (J-STD-020)"},
      {"2024.03.10 08.30.00", "Печь 2", "ПУ-12", "0456", 245},
      {"2024.03.11 10.00.00", "Печь 1", "ПУ-13", "0460", 241, "Паста Б"},
      {"2024.03.12 12.00.00", "Печь 2", "ПУ-13", "0461", 246, "Паста Б"},
  };
  for (const Cycle& c : cycles) WriteCycle(f.dir, c);
  struct Case {
    const char* what;
    std::function<void(TCycleStatisticsFrm&)> set;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases{
      {"oven", [](auto& w) { w.OvenBox->setCurrentText("Печь 2"); }, {"2024.03.10 08.30.00", "2024.03.12 12.00.00"}},
      {"product and lot", [](auto& w) { w.ProductBox->setCurrentText("ПУ-13"), w.LotBox->setCurrentText("0461"); },
       {"2024.03.12 12.00.00"}},
      {"the record's window", [](auto& w) { w.RecordWindowBox->setCurrentText("Паста Б"); },
       {"2024.03.11 10.00.00", "2024.03.12 12.00.00"}},
      {"from a day on",
       [](auto& w) { w.FromBox->setChecked(true), w.FromEdit->setDate(QDate(2024, 3, 11)); },
       {"2024.03.11 10.00.00", "2024.03.12 12.00.00"}},
      {"up to a day, whole",
       [](auto& w) { w.ToBox->setChecked(true), w.ToEdit->setDate(QDate(2024, 3, 10)); },
       {"2024.03.10 08.00.00", "2024.03.10 08.30.00"}},
  };
  // Each case gets a fresh fixture and folder so no filter set by an earlier case stays on; f,
  // never filtered, then must take all four cycles.
  for (const Case& c : cases) {
    WindowFixture clean;  // the filters of the case alone
    for (const Cycle& cycle : cycles) WriteCycle(clean.dir, cycle);
    c.set(clean.window);
    clean.Compute();
    EXPECT_EQ(clean.Names(), c.names) << c.what;
  }
  f.Compute();
  EXPECT_EQ(f.Names().size(), 4u);
  EXPECT_NE(f.window.OvenBox->findText("Печь 2"), -1) << "the values seen are offered";
}

TEST(CycleStatisticsWindow, CancelLeavesTheResultShownAsItWas) {
  WindowFixture f;
  const std::vector<std::string> names = WriteTenCycles(f.dir);
  f.Compute();
  // Adds 300 cycles, making 310 reports; i = 61, for example, gives "2024.05.02 01.01.00", so
  // every name is distinct.
  for (int i = 0; i < 300; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "2024.05.%02d %02d.%02d.00", 1 + i / 60, (i / 60) % 24, i % 60);
    WriteCycle(f.dir, {name, "Печь 1", "ПУ-12", "0501", 240});
  }
  // A cancelled pass signals stopped, not computed, so this spy is the one waited on.
  QSignalSpy stopped(&f.window, &TCycleStatisticsFrm::stopped);
  f.window.Compute();
  // Compute only starts the pass, so the window is busy when Cancel is called right after it.
  EXPECT_TRUE(f.window.Busy());
  f.window.Cancel();
  ASSERT_TRUE(stopped.wait(ComputeWaitMs));
  EXPECT_FALSE(f.window.Busy());
  EXPECT_EQ(f.window.StateLabel->text(), "Расчет отменен");
  EXPECT_EQ(f.Names(), names) << "the earlier result stays whole";
  EXPECT_EQ(f.window.Model().individuals.size(), 10u);

  // After a cancel, a full pass takes all 10 + 300 = 310 cycles.
  f.Compute();  // a pass after a cancelled one takes every cycle
  EXPECT_EQ(f.Names().size(), 310u);
}

TEST(CycleStatisticsWindow, TheCursorShowsTheCycleAndAClickOpensItsReport) {
  WindowFixture f;
  const std::vector<std::string> names = WriteTenCycles(f.dir);
  // The window is shown so the chart view gets a real geometry; its layout is read only after the
  // window is exposed and pending events are processed.
  f.window.show();
  f.Compute();
  f.window.MetricBox->setCurrentIndex(static_cast<int>(ProcessMetric::Peak));
  // The layout is read once the window system has given the window its size.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
  QApplication::processEvents();
  ControlChartsView* charts = f.window.Charts;
  const ControlChartsLayout layout = charts->Layout();
  // Screen position of the tenth cycle on the individuals chart: column 9 and the height of its
  // value, 250.
  const QPoint last(layout.X(9), layout.individuals.Y(f.window.Model().individuals[9].value));
  QTest::mouseMove(charts, last);
  EXPECT_EQ(f.window.CursorLabel->text(), "2024.04.10 08:00:00, партия 0500: 250,00");
  QTest::mouseClick(charts, Qt::LeftButton, {}, last);
  // The MR chart's points belong to the same cycles.
  QTest::mouseClick(charts, Qt::LeftButton, {}, QPoint(layout.X(2), (layout.ranges.top + layout.ranges.bottom) / 2));
  ASSERT_EQ(f.opened.size(), 2u);
  EXPECT_EQ(f.opened[0].folder, f.dir.Path());
  EXPECT_EQ(f.opened[0].name, names[9]);
  EXPECT_EQ(f.opened[1].name, names[2]);
  // The corner at (2, 2) lies outside both plots, so this click must open nothing.
  QTest::mouseClick(charts, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(f.opened.size(), 2u) << "outside the plots nothing opens";
}

TEST(CycleStatisticsWindow, ExportsTheChartsAndTheTable) {
  WindowFixture f;
  WriteTenCycles(f.dir);
  f.window.show();
  f.Compute();
  f.window.MetricBox->setCurrentIndex(static_cast<int>(ProcessMetric::Peak));
  const std::string png = Utf8Text(f.dir.Path() / "charts.png");
  // The export calls return std::nullopt on success and an error otherwise, as the missing-folder
  // case below shows.
  ASSERT_EQ(f.window.ExportPng(png), std::nullopt);
  const QImage image(QString::fromStdString(png));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), f.window.Charts->size());
  // The point that breaks rule 1 is drawn red where the window draws it.
  const ControlChartsLayout layout = f.window.Charts->Layout();
  // Reads the pixel at the centre of the point for 250; it must be mostly red.
  const QColor broken = image.pixelColor(layout.X(9), layout.individuals.Y(250));
  EXPECT_GT(broken.red(), 180);
  EXPECT_LT(broken.green(), 60);

  const std::string csv = Utf8Text(f.dir.Path() / "cycles.csv");
  ASSERT_EQ(f.window.ExportCsv(csv, CsvStyle::Plain), std::nullopt);
  QFile file(QString::fromStdString(csv));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // The file begins with a UTF-8 byte-order mark; 11 CRLFs are the header line plus one line for
  // each of the ten cycles.
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBFreport,start,oven,product,lot,peak,"));
  EXPECT_EQ(bytes.count("\r\n"), 11);
  EXPECT_TRUE(bytes.contains("\r\n2024.04.10 08.00.00,2024-04-10T08:00:00,Печь 1,ПУ-12,0500,250,"));

  EXPECT_NE(f.window.ExportCsv(Utf8Text(f.dir.Path() / "missing" / "cycles.csv"), CsvStyle::Plain), std::nullopt)
      << "a folder that is not there is reported, not passed over";

  const std::string pdf = Utf8Text(f.dir.Path() / "charts.pdf");
  ASSERT_EQ(f.window.ExportPdf(pdf), std::nullopt);
  // The PDF is still written without the PDF tools; only the reading-back of its text is skipped.
  if (!PdfToolsRun()) GTEST_SKIP() << NoPdfTools;
  const QString text = RunPdfTool("pdftotext", {QString::fromStdString(pdf), "-"}).simplified();
  EXPECT_TRUE(text.contains("Статистика циклов: Пик, °C")) << text.toStdString();
  EXPECT_TRUE(text.contains("Циклов: 10, с 2024.04.01 08:00:00 по 2024.04.10 08:00:00"));
  EXPECT_TRUE(text.contains(QString::fromStdString(FiguresLine(f.window.Model()))));
  EXPECT_TRUE(text.contains("2024.04.10 08:00:00: правило 1"));
  EXPECT_TRUE(text.contains("Пик, °C"));
  // pdfinfo must report exactly one page.
  EXPECT_EQ(RunPdfTool("pdfinfo", {QString::fromStdString(pdf)}).count(QRegularExpression("Pages:\\s+1\\n")), 1);
}

}  // namespace

namespace {

// A 1366x768 laptop screen less Windows' taskbar (40 px) and a title bar with its frame (about 40 px).
constexpr QSize LaptopClientArea(1366 - 16, 768 - 40 - 40);

// The window first opens within the client area, then is shrunk to its minimum size.
TEST(CycleStatisticsWindow, FitsALaptopScreenAndKeepsItsButtonsWhenSmaller) {
  WindowFixture f;
  f.window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
  EXPECT_LE(f.window.width(), LaptopClientArea.width());
  EXPECT_LE(f.window.height(), LaptopClientArea.height());
  // Made as small as its layout lets it, every export button still lies wholly in the window.
  f.window.resize(1, 1);
  // Lets the pending resize and layout take effect before sizes and positions are read.
  QTest::qWait(0);
  EXPECT_LE(f.window.minimumSizeHint().height(), LaptopClientArea.height());
  for (const QPushButton* button : {f.window.PngButton, f.window.PdfButton, f.window.CsvButton}) {
    // Each button's rectangle is mapped into the window's coordinates so it can be checked against
    // the window's own rect.
    const QRect inWindow(button->mapTo(&f.window, QPoint(0, 0)), button->size());
    EXPECT_TRUE(button->isVisible() && f.window.rect().contains(inWindow))
        << button->text().toStdString() << " at " << inWindow.y() << " of " << f.window.height();
  }
}

}  // namespace
