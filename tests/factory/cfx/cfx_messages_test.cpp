// The CFX messages of a cycle, built from its record: the envelope as the IPC-CFX SDK writes it,
// the body fields equal to the record's, identifiers that stay the same for the same cycle.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <set>

#include "factory/cfx/cfx_messages.h"
#include "quality/record/record_json.h"
#include "tests/quality/analysis/synthetic_curves.h"

namespace {

const CfxEndpoint Endpoint{"lorn.oven-3", 300};

CycleRecord SampleRecord(const ThermalProfile& profile = StandardProfile()) {
  const CycleData cycle = CycleOf(SampleCurve(ReflowCorners, EvenTimes(260)), profile);
  return MakeCycleRecord(cycle, AnalyseCycle(cycle, {}), "COM7", "2024.03.15 14.05.09.xls", 45366.5, 45366.503);
}

QJsonObject Parse(const CfxMessage& m) { return QJsonDocument::fromJson(QByteArray::fromStdString(m.json)).object(); }
QJsonObject Body(const CfxMessage& m) { return Parse(m).value("MessageBody").toObject(); }

TEST(CfxMessagesTest, CycleMessagesFollowTheSdkEnvelope) {
  const std::vector<CfxMessage> messages = CycleMessages(Endpoint, CycleFactsFromRecord(SampleRecord()));
  ASSERT_EQ(messages.size(), 3u);
  const char* names[] = {WorkStartedName, UnitsProcessedName, WorkCompletedName};
  const QRegularExpression iso8601(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d$)");
  std::set<std::string> ids;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    const QJsonObject envelope = Parse(messages[i]);
    EXPECT_EQ(envelope.keys(), (QStringList{"MessageBody", "MessageName", "RequestID", "Source", "Target", "TimeStamp",
                                            "UniqueID", "Version"}));
    EXPECT_EQ(envelope.value("MessageName").toString(), names[i]);
    EXPECT_EQ(messages[i].name, names[i]);
    EXPECT_EQ(envelope.value("Version").toString(), "2.1");
    EXPECT_EQ(envelope.value("Source").toString(), "lorn.oven-3");
    EXPECT_TRUE(envelope.value("Target").isNull());
    EXPECT_TRUE(iso8601.match(envelope.value("TimeStamp").toString()).hasMatch()) << envelope.value("TimeStamp").toString().toStdString();
    EXPECT_EQ(envelope.value("UniqueID").toString().toStdString(), messages[i].uniqueId);
    // The SDK's reader wants a polymorphic object's "$type" first.
    EXPECT_NE(messages[i].json.find(std::string("\"MessageBody\":{\"$type\":\"") + names[i] + ", CFX\""), std::string::npos);
    ids.insert(messages[i].uniqueId);
  }
  EXPECT_EQ(ids.size(), 3u);
  const QString transaction = Body(messages[0])["TransactionID"].toString();
  EXPECT_EQ(Body(messages[1])["TransactionId"].toString(), transaction);
  EXPECT_EQ(Body(messages[2])["TransactionID"].toString(), transaction);
}

TEST(CfxMessagesTest, SameCycleGivesTheSameIdentifiersAnotherCycleOrEndpointOthers) {
  const CycleFacts facts = CycleFactsFromRecord(SampleRecord());
  const std::vector<CfxMessage> once = CycleMessages(Endpoint, facts);
  const std::vector<CfxMessage> again = CycleMessages(Endpoint, facts);
  CycleFacts other = facts;
  other.stamp = "2024.03.15 14.15.00";
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(once[i].json, again[i].json);
    EXPECT_NE(once[i].uniqueId, CycleMessages(Endpoint, other)[i].uniqueId);
    EXPECT_NE(once[i].uniqueId, CycleMessages({"lorn.oven-4", 300}, facts)[i].uniqueId);
  }
  EXPECT_EQ(WorkStartedMessage(Endpoint, facts.stamp, facts.startDateTime, "").json, once[0].json);
}

TEST(CfxMessagesTest, UnitsProcessedCarriesTheRecord) {
  const CycleRecord record = SampleRecord();
  ASSERT_EQ(record.analysis.verdict, Verdict::Pass);
  const QJsonObject body = Body(CycleEndMessages(Endpoint, CycleFactsFromRecord(record))[0]);
  EXPECT_EQ(body["OverallResult"].toString(), "Succeeded");
  EXPECT_EQ(body["RecipeName"].toString(), "standard Ta=150 ta=60 Tp=217 tp=30 To=50");
  const QJsonObject data = body["CommonProcessData"].toObject();
  EXPECT_EQ(data["$type"].toString(), "CFX.Structures.ReflowProfiling.ReflowProfilingProcessData, CFX");
  // The record's own times, the offset always written out ("+00:00", never "Z").
  EXPECT_EQ(DateTimeFromIso(data["TimeDateUnitIn"].toString()), record.startDateTime);
  EXPECT_EQ(DateTimeFromIso(data["TimeDateUnitOut"].toString()), record.endDateTime);
  EXPECT_FALSE(data["TimeDateUnitIn"].toString().endsWith('Z'));
  EXPECT_EQ(data["RecipeName"].toString(), body["RecipeName"].toString());
  EXPECT_EQ(data["Result"].toString(), "Passed");
  EXPECT_EQ(data["Lane"].toInt(), 1);
  for (const char* absent : {"ProductName", "Barcode", "LotID", "OvenName", "ProcessWindowName"})
    EXPECT_TRUE(data[absent].isNull()) << absent;
  EXPECT_FALSE(data.contains("ProductionUnitPWI"));

  const ChannelMetrics& tr = record.analysis.metrics->channels[ChannelTr];
  const QJsonObject metrics = data["ThermalMetrics"].toObject();
  EXPECT_EQ(metrics["Channel"].toString(), "Tr");
  EXPECT_EQ(metrics["PeakTemperature"].toInt(), tr.peak);
  EXPECT_DOUBLE_EQ(metrics["TimeToPeak"].toDouble(), tr.peakSeconds);
  EXPECT_DOUBLE_EQ(metrics["TimeAboveLiquidus"].toDouble(), *tr.secondsAboveMelting);
  EXPECT_DOUBLE_EQ(metrics["MaxHeatingRate"].toDouble(), *tr.maxHeatingRate);
  EXPECT_TRUE(metrics["TimeAtDrying"].isNull());  // not a drying cycle
}

TEST(CfxMessagesTest, TheRecordsLotAndWindowFillTheirFields) {
  CycleRecord record = SampleRecord();
  record.traceability = Traceability{"Печь 3", "Плата А", "L-17", "Иванов", {"B1", "B2"}};
  WindowJudgement judgement;
  judgement.windowName = "SAC305";
  judgement.pwi = 87.5;
  record.processWindow = judgement;
  const CycleFacts facts = CycleFactsFromRecord(record);
  EXPECT_EQ(facts.operatorName, "Иванов");
  const std::vector<CfxMessage> end = CycleEndMessages(Endpoint, facts);
  const QJsonObject data = Body(end[0])["CommonProcessData"].toObject();
  EXPECT_EQ(data["ProductName"].toString(), "Плата А");
  EXPECT_EQ(data["LotID"].toString(), "L-17");
  EXPECT_EQ(data["OvenName"].toString(), "Печь 3");
  EXPECT_EQ(data["ProcessWindowName"].toString(), "SAC305");
  EXPECT_EQ(data["Barcode"].toString(), "B1");
  EXPECT_DOUBLE_EQ(data["ProductionUnitPWI"].toDouble(), 87.5);
  const QJsonObject completed = Body(end[1]);
  EXPECT_EQ(completed["UnitCount"].toInt(), 2);
  EXPECT_EQ(completed["Units"].toArray()[1].toObject()["UnitIdentifier"].toString(), "B2");
  EXPECT_EQ(completed["Units"].toArray()[1].toObject()["PositionNumber"].toInt(), 2);
  EXPECT_EQ(completed["PrimaryIdentifier"].toString(), "B1");

  // The operator leads the cycle's messages, as the SDK's OperatorActivated.
  const std::vector<CfxMessage> all = CycleMessages(Endpoint, facts);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].name, OperatorActivatedName);
  EXPECT_NE(all[0].json.find(R"("MessageBody":{"$type":"CFX.Production.OperatorActivated, CFX")"), std::string::npos);
  const QJsonObject person = Body(all[0])["Operator"].toObject();
  EXPECT_EQ(person["OperatorIdentifier"].toString(), "Иванов");
  EXPECT_EQ(person["LastName"].toString(), "Иванов");
  EXPECT_EQ(person["ActorType"].toString(), "Human");
  EXPECT_EQ(Parse(all[0])["TimeStamp"].toString(), Parse(all[1])["TimeStamp"].toString());
  EXPECT_EQ(all[1].name, WorkStartedName);
}

TEST(CfxMessagesTest, VerdictsBecomeSdkEnumNames) {
  struct Case {
    Verdict verdict;
    const char* overall;
    const char* result;
  };
  for (const Case& c : {Case{Verdict::Pass, "Succeeded", "Passed"}, Case{Verdict::Fail, "Failed", "Failed"},
                        Case{Verdict::Unknown, "Succeeded", "Error"}}) {
    CycleFacts facts;
    facts.stamp = "s";
    facts.verdict = c.verdict;
    const QJsonObject body = Body(CycleEndMessages(Endpoint, facts)[0]);
    EXPECT_EQ(body["OverallResult"].toString(), c.overall);
    EXPECT_EQ(body["CommonProcessData"].toObject()["Result"].toString(), c.result);
    EXPECT_TRUE(body["RecipeName"].isNull());  // no profile seen
  }
}

TEST(CfxMessagesTest, RecipeNamesEachKindWithItsValues) {
  EXPECT_EQ(RecipeName(DryingProfile(120, 3600)), "drying Tc=120 tc=3600");
  EXPECT_EQ(RecipeName(AcceleratedProfile(60, 60, 90)).rfind("accelerated Tn=", 0), 0u);
}

TEST(CfxMessagesTest, HeartbeatAndEndpointConnected) {
  const QJsonObject beat = Body(HeartbeatMessage({"lorn.x", 3661}, 45366.5));
  EXPECT_EQ(beat["CFXHandle"].toString(), "lorn.x");
  EXPECT_EQ(beat["HeartbeatFrequency"].toString(), "01:01:01");
  EXPECT_NE(HeartbeatMessage(Endpoint, 1).uniqueId, HeartbeatMessage(Endpoint, 1).uniqueId);
  EXPECT_EQ(TimeSpanText(300), "00:05:00");
  EXPECT_EQ(TimeSpanText(90061), "1.01:01:01");
  const QJsonObject connected = Body(EndpointConnectedMessage(Endpoint, 45366.5));
  EXPECT_EQ(connected["$type"].toString(), "CFX.EndpointConnected, CFX");
  EXPECT_EQ(connected["CFXHandle"].toString(), "lorn.oven-3");
}

TEST(CfxMessagesTest, WireFactsComeFromTheEnvelope) {
  const CfxMessage m = HeartbeatMessage(Endpoint, 45366.5);
  const std::optional<CfxWireFacts> facts = ReadWireFacts(m.json);
  ASSERT_TRUE(facts);
  EXPECT_EQ(facts->messageName, "CFX.Heartbeat");
  EXPECT_EQ(facts->topic, "CFX");
  EXPECT_EQ(facts->handle, "lorn.oven-3");
  EXPECT_EQ(facts->subject, "lorn.oven-3.CFX.Heartbeat");
  EXPECT_EQ(facts->uniqueId, m.uniqueId);
  EXPECT_EQ(facts->target, "");
  for (const char* notOne : {"", "{}", "[1]", R"({"MessageName":"CFX.X"})", "not json"})
    EXPECT_FALSE(ReadWireFacts(notOne)) << notOne;
}

}  // namespace
