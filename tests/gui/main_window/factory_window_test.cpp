// The window publishing its cycles to a real RabbitMQ (the test run's private broker): cycles
// streamed through a pseudo-terminal arrive in order, once each, with the records' fields; a broker
// where nothing listens never holds up the reader or the window.
#include <QAction>
#include <QMenuBar>
#include <QJsonArray>
#include <map>
#include <set>
#include <thread>

#include "gui/factory_link_item/factory_link_item.h"
#include "quality/qc/traceability.h"
#include "quality/record/cycle_record.h"
#include "quality/record/record_json.h"
#include "tests/broker/broker_support.h"
#include "window_fixture.h"

namespace {

class FactoryWindowTest : public SerialWindowTest {
 protected:
  std::string FactorySettingsIni(const std::string& url, const std::string& queue,
                                 const std::string& handleLine = "Имя_CFX=lorn.test\r\n") const {
    return "[Фабрика]\r\nВключено=1\r\nБрокер=" + url + "\r\nАдрес=/queue/" + queue + "\r\n" + handleLine + "Пульс=0\r\n";
  }
  // One short cycle of three samples starting at `start` (days), kept.
  void Cycle(double start, int peak) {
    now = start;
    Status(0x04, 25, 26, 24);
    now = start + OneSecond;
    Status(0x04, static_cast<std::uint16_t>(peak), 176, 150, 2);
    now = start + 2 * OneSecond;
    Status(0x04, 120, 110, 100, 3);
    now = start + 3 * OneSecond;
    Status(0x00, 100, 100, 100);
  }
  QLabel* FactoryPanel() const { return frm->findChild<FactoryLinkItem*>()->FactoryPanel; }
  // The panel's whole text: the panel itself has a fixed width and elides it, its hint holds it whole.
  QString FactoryText() const { return FactoryPanel()->toolTip().section(QLatin1Char('\n'), 0, 0); }
};

TEST_F(FactoryWindowTest, TwentyCyclesArriveInOrderOnceEachWithTheRecordsFields) {
  ASSERT_FALSE(broker::Folder().empty()) << "the broker fixture did not run";
  const std::string queue = broker::UniqueName("window");
  // No handle of its own: it is named after the oven. The barcodes go with the first cycle only.
  StartReading(FactorySettingsIni(broker::Url(), queue, "") +
               "[Печь]\r\nИмя=Печь 7\r\n"
               "[Партия]\r\nИзделие=ПУ-12\r\nПартия=0457\r\nОператор=Иванов\r\nШтрихкоды=SN-1;SN-2\r\n"
               "Штрихкод_на_один_цикл=1\r\n");
  EXPECT_TRUE(FactoryPanel()->isVisible());
  constexpr int Cycles = 20;
  for (int i = 0; i < Cycles; ++i) {
    Cycle(TestStart + i * 10 * OneSecond, 200 + i);
    ASSERT_TRUE(WaitFor([&] { return boxes.Questions() == i + 1; }));
  }
  ASSERT_TRUE(WaitFor([&] { return FactoryText() == QStringLiteral("Фабрика: связь есть"); }, 60000))
      << FactoryText().toStdString();

  // Each cycle: its start, its processing and its end, once each and in order; the lot's operator
  // announced before the first; the oven's state changes in between are other messages.
  const std::vector<broker::Received> got = broker::Consume(queue, 1000, 5);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0].envelope["MessageName"].toString(), "CFX.EndpointConnected");
  std::set<QString> ids;
  std::map<QString, std::vector<QJsonObject>> byName;
  for (const broker::Received& r : got) {
    ids.insert(r.envelope["UniqueID"].toString());
    byName[r.envelope["MessageName"].toString()].push_back(r.envelope);
  }
  EXPECT_EQ(ids.size(), got.size());
  const std::vector<QJsonObject>& activated = byName["CFX.Production.OperatorActivated"];
  ASSERT_FALSE(activated.empty());
  EXPECT_EQ(activated[0]["MessageBody"].toObject()["Operator"].toObject()["OperatorIdentifier"].toString(), "Иванов");
  const std::vector<QJsonObject>& startedAll = byName["CFX.Production.WorkStarted"];
  const std::vector<QJsonObject>& processedAll = byName["CFX.Production.Processing.UnitsProcessed"];
  const std::vector<QJsonObject>& completedAll = byName["CFX.Production.WorkCompleted"];
  ASSERT_EQ(startedAll.size(), std::size_t{Cycles});
  ASSERT_EQ(processedAll.size(), std::size_t{Cycles});
  ASSERT_EQ(completedAll.size(), std::size_t{Cycles});

  const QStringList reports = QDir(paths.ReportDir).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
  ASSERT_EQ(reports.size(), Cycles);
  for (int i = 0; i < Cycles; ++i) {
    SCOPED_TRACE(i);
    const std::optional<CycleRecord> record = ReadCycleRecord(Utf8Path((paths.ReportDir + reports[i]).toStdString()));
    ASSERT_TRUE(record);
    const QJsonObject& started = startedAll[i];
    const QJsonObject& processed = processedAll[i];
    const QJsonObject& completed = completedAll[i];
    const QJsonObject body = processed["MessageBody"].toObject();
    const QString transaction = body.value("TransactionId").toString();
    EXPECT_FALSE(transaction.isEmpty());
    EXPECT_EQ(started["MessageBody"].toObject().value("TransactionID").toString().toStdString(), transaction.toStdString());
    EXPECT_EQ(completed["MessageBody"].toObject().value("TransactionID").toString().toStdString(), transaction.toStdString());
    const QJsonObject metrics = body["CommonProcessData"].toObject()["LornThermalMetrics"].toObject();
    EXPECT_EQ(metrics["PeakTemperature"].toInt(), record->analysis.metrics->channels[0].peak);
    EXPECT_EQ(metrics["PeakTemperature"].toInt(), 200 + i);
    EXPECT_EQ(started["Source"].toString(), "lorn.Печь_7");

    // The lot and the process window, as the record has them.
    ASSERT_TRUE(record->traceability && record->processWindow);
    const Traceability& lot = *record->traceability;
    const std::vector<std::string> barcodes = i == 0 ? std::vector<std::string>{"SN-1", "SN-2"} : std::vector<std::string>{};
    EXPECT_EQ(lot.barcodes, barcodes);
    const bool failed = record->analysis.verdict == Verdict::Fail || record->processWindow->verdict == Verdict::Fail;
    EXPECT_EQ(body["OverallResult"].toString(), failed ? "Failed" : "Error");  // no profile seen
    // One board a barcode, or one without an identifier.
    const QJsonArray units = body["UnitProcessData"].toArray();
    ASSERT_EQ(units.size(), barcodes.empty() ? 1 : static_cast<int>(barcodes.size()));
    EXPECT_EQ(completed["MessageBody"].toObject()["UnitCount"].toInt(), units.size());
    const QJsonObject unit = units[0].toObject();
    EXPECT_EQ(unit["UnitIdentifier"].toVariant(), i == 0 ? QVariant(QStringLiteral("SN-1")) : QVariant::fromValue(nullptr));
    EXPECT_EQ(started["MessageBody"].toObject()["PrimaryIdentifier"].toVariant(), unit["UnitIdentifier"].toVariant());
    // The window's judgement only where it measured an index: an unmeasured PWI is never sent.
    const QJsonValue data = unit["UnitProcessData"];
    ASSERT_EQ(data.isObject(), record->processWindow->pwi.has_value());
    if (record->processWindow->pwi) {
      const QJsonObject profiling = data.toObject();
      EXPECT_EQ(profiling["OvenName"].toString().toStdString(), lot.oven);
      EXPECT_EQ(profiling["ProductName"].toString().toStdString(), lot.product);
      EXPECT_EQ(profiling["LotID"].toString().toStdString(), lot.lot);
      EXPECT_EQ(profiling["ProcessWindowName"].toString().toStdString(), record->processWindow->windowName);
      EXPECT_DOUBLE_EQ(profiling["ProductionUnitPWI"].toDouble(), *record->processWindow->pwi);
    }
  }
}

TEST_F(FactoryWindowTest, ABrokerWhereNothingListensNeverHoldsUpTheReader) {
  StartReading(FactorySettingsIni("amqp://127.0.0.1:9", "nowhere"));
  now = TestStart;
  Status(0x04, 25, 26, 24);
  // Frames as fast as the line takes them: every one recorded while the link keeps failing.
  constexpr int Frames = 2000;
  const int rows = frm->Samples.RowCount;
  std::vector<std::uint8_t> burst;
  for (int i = 0; i < Frames; ++i) {
    const auto frame = StatusFrame(0x04, static_cast<std::uint16_t>(30 + i % 200), 31, 32);
    burst.insert(burst.end(), frame.begin(), frame.end());
  }
  // Written from a thread of its own: the reader hands each sample to the window's thread, which
  // must stay free to take them.
  std::thread writer([&] { line->Write(burst); });
  const bool recorded = WaitFor([&] { return frm->Samples.RowCount == rows + Frames; }, 60000);
  writer.join();
  ASSERT_TRUE(recorded) << frm->Samples.RowCount;
  Status(0x00, 100, 100, 100);
  ASSERT_TRUE(WaitFor([&] { return boxes.Questions() == 1; }));
  // Told, not stuck: the messages wait on disk for the broker.
  // (the cycle's four messages, and the oven's state changes beside them).
  const QString waiting = QStringLiteral("Фабрика: подключение, ждут ");
  ASSERT_TRUE(WaitFor([&] { return FactoryText().startsWith(waiting) && FactoryText().mid(waiting.size()).toInt() >= 4; }, 10000))
      << FactoryText().toStdString();
  EXPECT_TRUE(FactoryPanel()->toolTip().contains(QStringLiteral("Connection refused"))) << FactoryPanel()->toolTip().toStdString();
}

TEST_F(FactoryWindowTest, OffByDefaultAndTheMenuItemIsThere) {
  Create();
  EXPECT_FALSE(FactoryPanel()->isVisible());
  // One menu "Качество" holds the quality items and the factory link.
  int qualityMenus = 0;
  for (const QAction* menu : frm->menuBar()->actions()) qualityMenus += menu->text() == QStringLiteral("Качество");
  EXPECT_EQ(qualityMenus, 1);
  QStringList items;
  for (const QAction* item : frm->QualityMenu->actions()) items << item->text();
  EXPECT_EQ(items, (QStringList{QStringLiteral("Окно процесса…"), QStringLiteral("Партия…"),
                                QStringLiteral("Статистика циклов…"), QStringLiteral("Эталон…"),
                                QStringLiteral("Подбор профиля…"), QStringLiteral("Связь с фабрикой…")}));
  EXPECT_FALSE(QDir(appDir + QStringLiteral("cfx-outbox")).exists());
}

}  // namespace
