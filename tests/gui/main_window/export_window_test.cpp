// The export commands of the window's "Отчет" menu: PDF, PNG and CSV of the current data.
#include <QAction>
#include <QImage>
#include <QMenu>
#include <QRegularExpression>

#include "output/chart/chart_view.h"
#include "output/export/csv_style.h"
#include "recording/cycle/report_format.h"
#include "tests/recording/reports/pdf_check.h"
#include "gui/chart_panel/paint_box.h"
#include "window_fixture.h"

namespace {

// Fixture for the export tests. SaveInto stands in for the save dialog: each export records the
// path and filter the window proposed, then saves into the temporary folder out.
class ExportWindowTest : public WindowTest {
 protected:
  // The window with a loaded report: level curves at 250, 140 and 50 °C.
  void CreateWithReport() {
    QDir().mkpath(paths.ReportDir);
    QFile f(ReportPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    std::string bytes(ReportHeader);
    // Thirty samples one second apart give 30 rows, timed 0 to 29 s, which the CSV ending below
    // checks.
    for (int s = 0; s < 30; ++s) bytes += SampleLine(s * OneSecond, 250, 140, 50);
    bytes += DescriptionLine("Плата 1");
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    f.close();
    Create();
    // Boxes shown while the window was created are dropped, so each test counts only what its
    // exports show.
    boxes.shown.clear();
    AcceptNextDialog();
    frm->N4Click();
    ASSERT_EQ(frm->Samples.RowCount, 30);
  }
  // Saves into out/, noting what the window proposed.
  void SaveInto(const QString& name) {
    // name is captured by value, so each SaveInto call replaces the answer; proposed and filters
    // keep growing across calls, one entry per export in call order.
    saveAnswer = [this, name](const QString& p, const QString& filter) {
      proposed.push_back(p);
      filters.push_back(filter);
      return out.filePath(name);
    };
  }
  QTemporaryDir out;
  QStringList proposed, filters;
};

TEST_F(ExportWindowTest, TheMenuItemsFollowPrinting) {
  Create();
  // Only the first five actions are checked, in menu order; more may follow them.
  const QList<QAction*> items = frm->N1->actions();
  ASSERT_GE(items.size(), 5);
  const std::pair<const char*, const char*> expected[] = {
      {"Открыть", "Открыть отчет"},
      {"Печать", "Печать отчета"},
      {"Сохранить в PDF", "Сохранить отчет в файл PDF"},
      {"Сохранить график в PNG", "Сохранить график в файл PNG"},
      {"Экспорт в CSV", "Сохранить данные отчета в файл CSV"}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(items[i]->text(), QString::fromUtf8(expected[i].first));
    EXPECT_EQ(items[i]->statusTip(), QString::fromUtf8(expected[i].second));
  }
}

TEST_F(ExportWindowTest, AnEmptyTableHasNothingToSave) {
  Create();
  boxes.shown.clear();
  SaveInto("x");
  // With zero rows, each of the three exports must stop at its information box before any save
  // dialog opens, which is why proposed stays empty.
  for (QAction* item : {frm->NSavePdf, frm->NSavePng, frm->NSaveCsv}) item->trigger();
  ASSERT_EQ(boxes.shown.size(), 3u);
  for (const auto& box : boxes.shown) {
    EXPECT_EQ(box.icon, MessageBoxes::Icon::Information);
    EXPECT_EQ(box.text, QStringLiteral("Печатать нечего."));
  }
  EXPECT_TRUE(proposed.isEmpty()) << "no file dialog";
}

TEST_F(ExportWindowTest, ThreeFilesNamedAfterTheCycle) {
  CreateWithReport();
  SaveInto("r.csv");
  frm->NSaveCsv->trigger();
  SaveInto("r.png");
  frm->NSavePng->trigger();
  SaveInto("r.pdf");
  frm->NSavePdf->trigger();
  EXPECT_TRUE(boxes.shown.empty());

  ASSERT_EQ(proposed.size(), 3);
  EXPECT_EQ(QFileInfo(proposed[0]).fileName(), QStringLiteral("2024.03.15 14.05.09.csv"));
  // The PNG and PDF proposals lie in out/, where the CSV was just saved, so the window proposes
  // the folder of the last export; only the file name of the first proposal is checked.
  EXPECT_EQ(proposed[1], out.filePath("2024.03.15 14.05.09.png")) << "the folder of the last export";
  EXPECT_EQ(proposed[2], out.filePath("2024.03.15 14.05.09.pdf"));
  ASSERT_EQ(filters.size(), 3);
  for (const CsvStyle style : {CsvStyle::ExcelRu, CsvStyle::Plain})
    EXPECT_TRUE(filters[0].contains(QString::fromStdString(CsvStyleFilter(style)))) << filters[0].toStdString();
  EXPECT_EQ(filters[1], QStringLiteral("PNG (*.png)"));
  EXPECT_EQ(filters[2], QStringLiteral("PDF (*.pdf)"));

  const QByteArray csv = ReadFile(out.filePath("r.csv"));
  // A UTF-8 byte order mark, then comment lines holding the report time and description; sample
  // rows follow as seconds and then the three temperatures.
  EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF# Отчет за,\"2024.03.15 14:05:09\"\r\n# Описание,\"Плата 1\"\r\n"));
  EXPECT_TRUE(csv.endsWith("\r\n28,250,140,50\r\n29,250,140,50\r\n"));

  // The chart as shown: the window's box size, Tr's colour where row 0 lies.
  const QImage png(out.filePath("r.png"), "PNG");
  ASSERT_EQ(png.size(), frm->PaintBox3->size() + QSize(0, ChartHeadingHeight)) << "the chart as shown, under its heading";
  const int bottom = png.height() - 25;
  // The plot spans 300 °C between ChartHeadingHeight + 25 and bottom. With a height of 400 and a
  // 25-pixel heading, bottom is 375, the span is 325 pixels, and y = 374 - 250 * 325 / 300 ≈ 103.
  const int y = static_cast<int>(bottom - 1 - 250 * (static_cast<double>(bottom - 25 - ChartHeadingHeight) / 300));
  EXPECT_EQ(png.pixelColor(40, y), QColor(255, 0, 255));

  EXPECT_TRUE(RunPdfTool("pdfinfo", {out.filePath("r.pdf")}).contains(QRegularExpression("Pages:\\s+2\\n")))
      << "the page and the analysis";
}

TEST_F(ExportWindowTest, CancelledOrUnwritable) {
  CreateWithReport();
  // An empty answer acts as a cancelled dialog: nothing is written and no box is shown.
  saveAnswer = {};  // cancelled
  frm->NSavePdf->trigger();
  EXPECT_TRUE(boxes.shown.empty());

  // The subfolder does not exist, so the write fails and the box gives the reason on its own line.
  SaveInto("missing/r.csv");
  frm->NSaveCsv->trigger();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].icon, MessageBoxes::Icon::Error);
  EXPECT_EQ(boxes.shown[0].text,
            QStringLiteral("Не удается записать файл:\n%1\nнет такой папки").arg(out.filePath("missing/r.csv")));

  // A device that takes no byte: the failed write is reported, never passed off as written.
  saveAnswer = [](const QString&, const QString&) { return QStringLiteral("/dev/full"); };
  // /dev/full opens but fails every write with no space left, so the PNG export has to check the
  // write itself.
  frm->NSavePng->trigger();
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[1].text, QStringLiteral("Не удается записать файл:\n/dev/full\nнет места на диске"));
}

}  // namespace
