// The factory link's settings on real files, and what the publisher puts in the outbox and when
// (the link itself pointed where nothing listens: the outbox keeps everything).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <fstream>
#include <sstream>

#include "factory/publisher/factory_publisher.h"
#include "factory/publisher/link_status_text.h"
#include "factory/cfx/cfx_station_messages.h"
#include "factory/amqp_link/amqp_link.h"
#include "platform/core/private_profile.h"
#include "tests/quality/analysis/synthetic_curves.h"
#include "tests/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Reads the whole file into a string through its stream buffer; a file that cannot be opened
// yields an empty string, so a search on it finds nothing.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test gets a fresh temporary folder holding the ini file and the credentials file, so
// settings written by one test never reach another.
class FactoryTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = MakeTempFolder("factory-"); }
  void TearDown() override { fs::remove_all(folder_); }
  std::string Ini() const { return (folder_ / "Param.ini").string(); }
  // The test never creates the config subfolder, so the check that the credentials file exists
  // after SaveFactorySettings also shows that saving creates it.
  fs::path Credentials() const { return folder_ / "config" / "factory-credentials"; }
  fs::path folder_;
};

TEST_F(FactoryTest, SettingsDefaultsAndRoundTripWithThePasswordKeptApart) {
  // On an empty folder every value is a default, and the handle comes from the oven's name given
  // last: "Печь 3.1" becomes "lorn.Печь_3_1", with the space and the dot turned into underscores.
  const FactorySettings defaults = LoadFactorySettings(Ini(), Credentials(), "Печь 3.1");
  EXPECT_FALSE(defaults.enabled);
  EXPECT_EQ(defaults.handle, "lorn.Печь_3_1");
  EXPECT_EQ(defaults.heartbeatSeconds, 300);
  EXPECT_TRUE(defaults.publishDeleted);
  EXPECT_FALSE(defaults.gzip);

  FactorySettings s{true, "amqp://mes:5672", "/queue/cfx", "lorn.oven-1", true, 0, false, "oven1", "s3cret pass", true};
  ASSERT_TRUE(SaveFactorySettings(Ini(), Credentials(), s));
  // The round trip compares the whole struct, so every field, the credentials included, must come
  // back equal from the two files together.
  EXPECT_EQ(LoadFactorySettings(Ini(), Credentials(), "x"), s);
  const std::string ini = Slurp(Ini());
  EXPECT_NE(ini.find("[Фабрика]"), std::string::npos);
  EXPECT_NE(ini.find("Брокер=amqp://mes:5672"), std::string::npos);
  EXPECT_NE(ini.find("Сжатие=1"), std::string::npos);
  // Neither credential string may appear in the ini; they live only in the separate credentials
  // file.
  EXPECT_EQ(ini.find("s3cret"), std::string::npos);
  EXPECT_EQ(ini.find("oven1"), std::string::npos);
#ifndef _WIN32  // on Windows the file's privacy is its folder's, in the user's own profile
  // Only the owner may read or write the credentials file (mode 0600), checked where POSIX
  // permissions apply.
  struct stat st {};
  ASSERT_EQ(::stat(Credentials().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
#endif

  // With an empty user, saving deletes the credentials file instead of keeping a stale one, and
  // the password then reads back empty.
  s.user.clear();  // back to ANONYMOUS: no credentials file left
  ASSERT_TRUE(SaveFactorySettings(Ini(), Credentials(), s));
  EXPECT_FALSE(fs::exists(Credentials()));
  EXPECT_EQ(LoadFactorySettings(Ini(), Credentials(), "x").password, "");
}

TEST_F(FactoryTest, AnUntypedHandleFollowsTheOvensName) {
  FactorySettings s = LoadFactorySettings(Ini(), Credentials(), "Печь 1");
  EXPECT_FALSE(s.handleTyped);
  s.enabled = true;
  ASSERT_TRUE(SaveFactorySettings(Ini(), Credentials(), s));
  // The default "?" is not returned, so the handle key is written with an empty value rather than
  // left out, and an untyped handle is never stored.
  EXPECT_EQ(GetPrivateProfileString(Ini(), FactorySection, FactoryHandleKey, "?"), "");
  // Loading with another oven name derives a new handle: "Печь 2" gives "lorn.Печь_2".
  EXPECT_EQ(LoadFactorySettings(Ini(), Credentials(), "Печь 2").handle, "lorn.Печь_2");
}

// Odd values read as their defaults; a heartbeat period beyond what the standard allows as the
// nearest allowed one.
TEST_F(FactoryTest, OddValuesFromScriptsReadAsTheirDefaults) {
  struct Case {
    const char *enabled, *heartbeat;
    bool on;
    int seconds;
  };
  // Only "1" turns the link on; "yes" and "on" read as off. A negative heartbeat reads as 0,
  // values above 300 as 300, and text that is not a plain integer, an empty value or a number too
  // large for an integer reads as 300.
  for (const Case& c : {Case{"1", "60", true, 60}, Case{"yes", "-5", false, 0}, Case{"0", "1e3", false, 300},
                        Case{"on", "", false, 300}, Case{"1", "0", true, 0}, Case{"1", "86400", true, 300},
                        Case{"1", "300", true, 300}, Case{"1", "99999999999999999999", true, 300}}) {
    // Both keys are overwritten in every pass, so each case is read on its own.
    WritePrivateProfileString(Ini(), FactorySection, FactoryEnabledKey, c.enabled);
    WritePrivateProfileString(Ini(), FactorySection, FactoryHeartbeatKey, c.heartbeat);
    const FactorySettings s = LoadFactorySettings(Ini(), Credentials(), "o");
    EXPECT_EQ(s.enabled, c.on) << c.enabled;
    EXPECT_EQ(s.heartbeatSeconds, c.seconds) << c.heartbeat;
  }
}

class PublisherTest : public FactoryTest {
 protected:
  FactoryPublisher MakePublisher() {
    // The publisher gets its outbox folder, a factory that builds the AMQP link over the shared
    // outbox, and a clock fixed at 45366.5, a day count whose fraction is the time of day (half a
    // day here).
    return FactoryPublisher(folder_ / "outbox", [](std::shared_ptr<Outbox> o) { return MakeAmqpLink(o); },
                            [] { return 45366.5; });
  }
  // The broker address is one where nothing listens, so every message stays waiting in the outbox
  // for the tests to read.
  FactorySettings Enabled() const { return {true, "amqp://127.0.0.1:9", "/queue/x", "lorn.t", true, 300, true, "", ""}; }
  std::vector<QJsonObject> Envelopes() const {
    std::vector<QJsonObject> envelopes;
    // A separate Outbox over the same folder lists the waiting files in order; each is parsed as
    // JSON, and a file that does not parse gives an empty object.
    Outbox outbox(folder_ / "outbox", OutboxBound);
    for (const OutboxEntry& e : outbox.Waiting())
      envelopes.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(Slurp(folder_ / "outbox" / e.name))).object());
    return envelopes;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const QJsonObject& e : Envelopes()) names.push_back(e["MessageName"].toString().toStdString());
    return names;
  }
  static CycleRecord Record(const std::string& name) {
    const CycleData cycle = CycleOf(SampleCurve(ReflowCorners, EvenTimes(260)), StandardProfile());
    // The record starts at the publisher's clock time and ends shortly after it.
    return MakeCycleRecord(cycle, AnalyseCycle(cycle, {}), "COM7", name, 45366.5, 45366.503);
  }
};

TEST_F(PublisherTest, OffWritesNothing) {
  FactoryPublisher publisher = MakePublisher();
  // Default settings leave the link disabled: no event creates even the outbox folder.
  publisher.Apply(FactorySettings{});
  publisher.CycleStarted("a.xls", 1, {}, std::nullopt);
  publisher.CycleRecorded(Record("a.xls"));
  publisher.Heartbeat();
  EXPECT_FALSE(fs::exists(folder_ / "outbox"));
  EXPECT_EQ(publisher.Status().phase, LinkPhase::Off);
}

TEST_F(PublisherTest, ACycleAndAHeartbeatInTheOrderTheyHappen) {
  FactoryPublisher publisher = MakePublisher();
  publisher.Apply(Enabled());
  // Applying equal settings a second time adds nothing, which the six-name list below confirms.
  publisher.Apply(Enabled());  // the same settings again: no new start, no second notice
  publisher.CycleStarted("2024.03.15 14.05.09.xls", 45366.5, Traceability{"", "", "", "", {"SN-1", "SN-2"}},
                         StandardProfile());
  publisher.Heartbeat();
  publisher.CycleRecorded(Record("2024.03.15 14.05.09.xls"));
  EXPECT_EQ(Names(), (std::vector<std::string>{EndpointConnectedName, StationStateChangedName, WorkStartedName,
                                                HeartbeatName, UnitsProcessedName, WorkCompletedName}));
  EXPECT_EQ(publisher.Status().waiting, 6u);
  // The heartbeat period is reported in milliseconds: 300 s gives 300000.
  EXPECT_EQ(publisher.HeartbeatMilliseconds(), 300000);
  // The start, told before the record exists, and the end belong to one transaction.
  const std::vector<QJsonObject> sent = Envelopes();
  // WorkStarted is written before the record exists, yet UnitsProcessed must carry the same
  // transaction; each body is read under the key spelling it uses.
  const QString transaction = sent[2]["MessageBody"].toObject().value("TransactionID").toString();
  EXPECT_FALSE(transaction.isEmpty());
  // The primary identifier is the first of the lot's serial numbers.
  EXPECT_EQ(sent[2]["MessageBody"].toObject().value("PrimaryIdentifier").toString(), "SN-1");
  EXPECT_EQ(sent[4]["MessageBody"].toObject().value("TransactionId").toString(), transaction);
  // Reading is off: the heartbeat does not claim to know the faults.
  EXPECT_TRUE(sent[3]["MessageBody"].toObject().value("ActiveFaults").isNull());
  EXPECT_NE(publisher.Status().phase, LinkPhase::Off);

  FactorySettings quiet = Enabled();
  quiet.heartbeatSeconds = 0;
  publisher.Apply(quiet);  // changed: restarted, announced again
  publisher.Heartbeat();
  // Changing only the heartbeat restarts the link: the restart and the heartbeat call add two
  // envelopes, the first a fresh EndpointConnected, and the period becomes 0.
  EXPECT_EQ(Names().size(), 8u);
  EXPECT_EQ(publisher.HeartbeatMilliseconds(), 0);
  EXPECT_EQ(Names()[6], EndpointConnectedName);
}

TEST_F(PublisherTest, TheLotsOperatorIsAnnouncedBeforeTheWorkWithTheBackfillsIdentifiers) {
  FactoryPublisher publisher = MakePublisher();
  publisher.Apply(Enabled());
  const Traceability lot{"Печь 2", "ПУ-12", "0457", "Петров", {}};
  publisher.CycleStarted("2024.03.15 14.05.09.xls", 45366.5, lot, StandardProfile());
  // An operator named in the lot is announced with OperatorActivated between the state change and
  // WorkStarted.
  EXPECT_EQ(Names(), (std::vector<std::string>{EndpointConnectedName, StationStateChangedName, OperatorActivatedName,
                                                WorkStartedName}));
  const QJsonObject person = Envelopes()[2]["MessageBody"].toObject()["Operator"].toObject();
  EXPECT_EQ(person["OperatorIdentifier"].toString(), "Петров");
  EXPECT_EQ(person["ActorType"].toString(), "Human");

  CycleRecord record = Record("2024.03.15 14.05.09.xls");
  record.traceability = lot;
  publisher.CycleRecorded(record);
  OperatorShift operators;
  // A backfill built afterwards from the record alone, with a fresh OperatorShift and the same
  // handle and period as Enabled(), must equal the live messages byte for byte, so the live start
  // and the later backfill cannot drift apart.
  const std::vector<CfxMessage> backfill = CycleMessages({"lorn.t", 300}, CycleFactsFromRecord(record), operators);
  ASSERT_EQ(backfill.size(), 4u);
  const std::vector<QJsonObject> sent = Envelopes();
  ASSERT_EQ(sent.size(), 6u);
  for (std::size_t i = 0; i < backfill.size(); ++i) {  // byte for byte
    Outbox outbox(folder_ / "outbox", OutboxBound);
    // The outbox is reopened on each pass; entries 2 to 5 follow the connect and state messages.
    EXPECT_EQ(Slurp(folder_ / "outbox" / outbox.Waiting()[i + 2].name), backfill[i].json) << backfill[i].name;
  }
}

TEST_F(PublisherTest, DeletedCyclesHeldForTheAnswerWhenNotToBeSent) {
  FactoryPublisher publisher = MakePublisher();
  FactorySettings s = Enabled();
  s.publishDeleted = false;
  publisher.Apply(s);
  publisher.CycleStarted("a.xls", 45366.5, {}, std::nullopt);
  publisher.CycleRecorded(Record("a.xls"));
  // With deleted cycles not published, the record's messages are held until the answer; a
  // "discard" answer closes the transaction with an Aborted WorkCompleted instead.
  publisher.CycleAnswered("a.xls", false);
  // The discarded cycle's transaction is closed.
  EXPECT_EQ(Names(), (std::vector<std::string>{EndpointConnectedName, StationStateChangedName, WorkStartedName, WorkCompletedName}));
  EXPECT_EQ(Envelopes()[3]["MessageBody"].toObject()["Result"].toString(), "Aborted");
  EXPECT_EQ(Envelopes()[3]["MessageBody"].toObject()["TransactionID"], Envelopes()[2]["MessageBody"].toObject()["TransactionID"]);
  publisher.CycleStarted("b.xls", 45366.6, {}, std::nullopt);
  publisher.CycleRecorded(Record("b.xls"));
  // An answer for a name other than the held cycle releases nothing: the count stays at 5 (four
  // plus b's start).
  publisher.CycleAnswered("a.xls", true);  // not the one held
  EXPECT_EQ(Names().size(), 5u);
  publisher.CycleAnswered("b.xls", true);
  EXPECT_EQ(Names().size(), 7u);
  EXPECT_EQ(Names()[5], UnitsProcessedName);
  // One left unanswered when the next starts, or when the program ends, is closed as aborted.
  publisher.CycleStarted("c.xls", 45366.7, {}, std::nullopt);
  publisher.CycleRecorded(Record("c.xls"));
  publisher.CycleStarted("d.xls", 45366.8, {}, std::nullopt);
  publisher.ProgramEnding();
  const std::vector<QJsonObject> sent = Envelopes();
  // 7 so far, then c's start, c closed by d's start, d's start, d aborted at ProgramEnding, the
  // shutdown state and EndpointShuttingDown: 13.
  ASSERT_EQ(sent.size(), 13u);
  EXPECT_EQ(Names()[8], WorkCompletedName);  // c's, before d's start
  EXPECT_EQ(sent[8]["MessageBody"].toObject()["TransactionID"], sent[7]["MessageBody"].toObject()["TransactionID"]);
  EXPECT_EQ(sent[10]["MessageBody"].toObject()["Result"].toString(), "Aborted");
  EXPECT_EQ(sent[10]["MessageBody"].toObject()["TransactionID"], sent[9]["MessageBody"].toObject()["TransactionID"]);
  EXPECT_EQ(Names()[11], StationStateChangedName);  // to shutdown
  EXPECT_EQ(sent[11]["MessageBody"].toObject()["NewState"].toString(), "6500");
  EXPECT_EQ(Names().back(), EndpointShuttingDownName);
  EXPECT_EQ(publisher.Status().phase, LinkPhase::Off);
}

TEST_F(PublisherTest, AnOutboxThatCannotBeWrittenShowsInTheState) {
  // A plain file where the outbox folder should be makes every write fail.
  std::ofstream(folder_ / "outbox") << "a file where the folder should be";
  FactoryPublisher publisher = MakePublisher();
  publisher.Apply(Enabled());
  const LinkStatusText shown = publisher.StatusText();
  EXPECT_EQ(shown.level, LinkStatusLevel::Fault);
  // The failure shows as a Fault whose hint says the outbox cannot be written ("не удается
  // записать").
  EXPECT_NE(shown.hint.find("не удается записать"), std::string::npos) << shown.hint;
}

TEST_F(PublisherTest, StatusInWords) {
  EXPECT_EQ(DescribeLinkStatus({}, false).text, "Фабрика: выключено");
  // The fields read as phase, broker error, waiting count and dropped count; three waiting gives
  // "ждут 3", and the raw error is kept in the hint next to its plain explanation.
  const LinkStatusText refused = DescribeLinkStatus({LinkPhase::Refused, "amqp:unauthorized-access: no", 3, 0}, false);
  EXPECT_EQ(refused.text, "Фабрика: отказ, ждут 3");
  EXPECT_NE(refused.hint.find("amqp:unauthorized-access: no"), std::string::npos);
  EXPECT_EQ(refused.level, LinkStatusLevel::Fault);
  EXPECT_NE(refused.hint.find("брокер не принял имя пользователя или пароль"), std::string::npos);
  const LinkStatusText down =
      DescribeLinkStatus({LinkPhase::Connecting, "proton:io: Connection refused - disconnected localhost:5672", 0, 0}, false);
  // The hint is the phase, the explanation, then the raw error in parentheses.
  EXPECT_EQ(down.hint, "Подключение к брокеру: брокер не принимает соединения (не запущен или другой порт) "
                       "(proton:io: Connection refused - disconnected localhost:5672)");
  EXPECT_EQ(DescribeLinkStatus({LinkPhase::Connected, "", 0, 0}, false).level, LinkStatusLevel::Quiet);
  // A connected link is Quiet only with nothing dropped and the outbox writable; with two dropped
  // and the flag set, it is a Fault whose hint names both.
  const LinkStatusText dropped = DescribeLinkStatus({LinkPhase::Connected, "", 0, 2}, true);
  EXPECT_EQ(dropped.level, LinkStatusLevel::Fault);
  EXPECT_NE(dropped.hint.find("сброшено старых сообщений: 2"), std::string::npos);
  EXPECT_NE(dropped.hint.find("не удается записать"), std::string::npos);
}

}  // namespace
