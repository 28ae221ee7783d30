// The real program publishing to the test run's private RabbitMQ while both are stopped the hard
// way: the program killed with SIGKILL while its cycle's messages wait in the outbox (the broker
// down), then started again; and the broker's node process stopped in the middle of the next
// cycle and started again on its folder. Every message arrives (by UniqueID, at most one
// duplicate), the cycles' ones with the identifiers a backfill of their records gives, gzip-packed
// as the settings ask.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QJsonObject>
#include <map>
#include <memory>

#include "factory/cfx/cfx_station_messages.h"
#include "quality/record/cycle_record.h"
#include "quality/record/record_json.h"
#include "platform/core/system_files.h"
#include "tests/app/lorn_program.h"
#include "tests/broker/broker_support.h"
#include "tests/support/pseudo_terminal.h"

namespace {

using namespace lorn_program;

class FactoryRestart : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(broker::Folder().empty()) << "the broker fixture did not run";
    if (!PrivateNamespaces()) GTEST_SKIP() << "no private mount namespace here";
  }
  void TearDown() override {
    if (brokerHalted_) broker::Node("resume");  // the suites after this one need it
  }

  // Runs frames until the program's report of the next cycle is there (without waiting on a line
  // nobody reads).
  bool CycleStarts(PseudoTerminal& pty, const QDir& reports, int before) {
    return WaitFor([&] {
      pty.TryWrite(Status(30, true));
      return reports.entryList({QStringLiteral("*.xls")}, QDir::Files).size() > before;
    });
  }
  // Ends the cycle and waits for its record.
  bool CycleEnds(PseudoTerminal& pty, const QDir& reports, int records) {
    for (std::uint16_t t = 100; t < 120; ++t) pty.Write(Status(t, true));
    pty.Write(Status(90, false));
    return WaitFor([&] { return reports.entryList({QStringLiteral("*.json")}, QDir::Files).size() == records; });
  }
  // Messages waiting in the outbox: all of them, or a cycle's work messages only.
  std::size_t Waiting(const LornProgram& program, const char* pattern = "*.json") const {
    return QDir(program.FilePath(QStringLiteral("cfx-outbox"))).entryList({QLatin1String(pattern)}, QDir::Files).size();
  }
  std::size_t WorkWaiting(const LornProgram& program) const { return Waiting(program, "*.cycle.json"); }

  bool brokerHalted_ = false;
};

TEST_F(FactoryRestart, KilledProgramAndRestartedBrokerLoseNothing) {
  const std::string queue = broker::UniqueName("restart");
  const std::string handle = "lorn.restart";
  // A line for each run: a killed program leaves its exclusive hold on the line it had open, which
  // only ends when every opener has closed it, as when a real port's device goes away.
  auto pty = std::make_unique<PseudoTerminal>();
  LornProgram program(QStringLiteral(LORN_EXECUTABLE), pty->SlavePath(),
                      "[Фабрика]\r\nВключено=1\r\nБрокер=" + broker::Url() + "\r\nАдрес=/queue/" + queue +
                          "\r\nИмя_CFX=" + handle + "\r\nПульс=0\r\nСжатие=1\r\n"
                          "[Партия]\r\nОператор=Сидоров\r\n");
  ASSERT_TRUE(program.Valid());
  const QDir reports(program.FilePath(QStringLiteral("Report")));

  // The broker is down for the whole first run: the cycle's messages wait in the outbox when the
  // program is killed.
  ASSERT_TRUE(broker::Node("halt"));
  brokerHalted_ = true;
  ASSERT_EQ(program.StartReading(), "");
  ASSERT_TRUE(CycleStarts(*pty, reports, 0));
  ASSERT_TRUE(CycleEnds(*pty, reports, 1));
  // OperatorActivated, WorkStarted, UnitsProcessed, WorkCompleted (beside the endpoint's and the
  // oven's state).
  ASSERT_TRUE(WaitFor([&] { return WorkWaiting(program) == 4; })) << WorkWaiting(program);
  ASSERT_EQ(::kill(static_cast<pid_t>(program.Pid()), SIGKILL), 0);
  ASSERT_TRUE(program.Process().waitForFinished(30000));
  EXPECT_EQ(WorkWaiting(program), 4u);

  ASSERT_TRUE(broker::Node("resume"));
  brokerHalted_ = false;
  pty = std::make_unique<PseudoTerminal>();
  ASSERT_TRUE(program.LinkPort(pty->SlavePath()));
  ASSERT_EQ(program.StartReading(), "");
  ASSERT_TRUE(WaitFor([&] { return Waiting(program) == 0; }, 90000)) << Waiting(program);
  const int before = broker::QueueLength(queue);

  // The next cycle starts and is told; the broker's node stops before it ends. An empty outbox
  // alone may mean the start's messages are not written yet: the queue holds them once it has
  // the start's state change, OperatorActivated (a new run) and WorkStarted beside what it had.
  ASSERT_TRUE(CycleStarts(*pty, reports, 1));
  ASSERT_TRUE(WaitFor([&] { return broker::QueueLength(queue) >= before + 3; }, 60000)) << broker::QueueLength(queue);
  ASSERT_TRUE(WaitFor([&] { return Waiting(program) == 0; }, 60000));
  ASSERT_TRUE(broker::Node("halt"));
  brokerHalted_ = true;
  ASSERT_TRUE(CycleEnds(*pty, reports, 2));
  ASSERT_TRUE(WaitFor([&] { return WorkWaiting(program) == 2; })) << WorkWaiting(program);
  ASSERT_TRUE(broker::Node("resume"));
  brokerHalted_ = false;
  ASSERT_TRUE(WaitFor([&] { return Waiting(program) == 0; }, 90000)) << Waiting(program);

  ASSERT_EQ(::kill(static_cast<pid_t>(program.Pid()), SIGTERM), 0);
  ASSERT_TRUE(program.Process().waitForFinished(30000));

  // What the records give again, and two EndpointConnected, one for each start.
  std::map<std::string, int> expected;
  OperatorShift operators;
  for (const QString& name : reports.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
    const std::optional<CycleRecord> record = ReadCycleRecord(Utf8Path(reports.filePath(name).toStdString()));
    ASSERT_TRUE(record);
    for (const CfxMessage& m : CycleMessages({handle, 0}, CycleFactsFromRecord(*record), operators)) expected[m.uniqueId] = 0;
  }
  ASSERT_EQ(expected.size(), 7u);  // the operator activated once, by the first cycle
  bool allCfx = false;
  const std::vector<broker::Received> got = broker::Consume(queue, 60, 3, &allCfx);
  EXPECT_TRUE(allCfx);
  int connected = 0, duplicates = 0;
  for (const broker::Received& r : got) {
    EXPECT_EQ(r.contentEncoding, "gzip");
    if (r.envelope["MessageName"].toString() == QLatin1String(EndpointConnectedName)) {
      ++connected;
      continue;
    }
    const std::string id = r.envelope["UniqueID"].toString().toStdString();
    const QString name = r.envelope["MessageName"].toString();
    // The oven's state, the endpoint's leaving, and the second run's own OperatorActivated are
    // not a record's.
    if (!name.startsWith(QLatin1String("CFX.Production.")) ||
        (name == QLatin1String(OperatorActivatedName) && !expected.contains(id)))
      continue;
    ASSERT_TRUE(expected.contains(id)) << name.toStdString();
    duplicates += expected[id]++ > 0;
  }
  EXPECT_EQ(connected, 2);
  for (const auto& [id, count] : expected) EXPECT_GE(count, 1) << id;
  EXPECT_LE(duplicates, 1);
}

}  // namespace
