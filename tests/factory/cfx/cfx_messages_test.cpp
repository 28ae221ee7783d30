// The CFX messages of a cycle, built from its record: every member checked against the IPC-CFX
// SDK's classes, the results following the verdicts, the boards, the recipe and the zones, and
// identifiers that stay the same for the same cycle.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <set>

#include "factory/cfx/cfx_messages.h"
#include "factory/cfx/cfx_station_messages.h"
#include "factory/cfx/reflow_process_data.h"
#include "quality/record/record_json.h"
#include "tests/factory/cfx/sdk_members.h"
#include "tests/quality/analysis/synthetic_curves.h"

namespace {

// The endpoint shared by these tests; UniqueIDs depend on its handle, as the check with another
// handle below shows.
const CfxEndpoint Endpoint{"lorn.oven-3", 300};

// Builds a curve from ReflowCorners over 260 evenly spaced times and analyses it with no options.
// The port name, report file name and start and end times are fixed, so the same call always gives
// the same record.
CycleRecord SampleRecord(const ThermalProfile& profile = StandardProfile()) {
  const CycleData cycle = CycleOf(SampleCurve(ReflowCorners, EvenTimes(260)), profile);
  return MakeCycleRecord(cycle, AnalyseCycle(cycle, {}), "COM7", "2024.03.15 14.05.09.xls", 45366.5, 45366.503);
}

// Adds traceability with two boards, B1 and B2, and a process-window judgement with the given
// verdict and PWI. The profile's own verdict stays what the analysis found.
CycleRecord JudgedRecord(Verdict window, double pwi) {
  CycleRecord record = SampleRecord();
  record.traceability = Traceability{"Печь 3", "Плата А", "L-17", "Иванов", {"B1", "B2"}};
  WindowJudgement judgement;
  judgement.windowName = "SAC305";
  judgement.pwi = pwi;
  judgement.verdict = window;
  record.processWindow = judgement;
  return record;
}

// Parse gives the whole envelope and Body its MessageBody; a malformed json gives an empty object,
// and the checks on it then fail.
QJsonObject Parse(const CfxMessage& m) { return QJsonDocument::fromJson(QByteArray::fromStdString(m.json)).object(); }
QJsonObject Body(const CfxMessage& m) { return Parse(m).value("MessageBody").toObject(); }

// Each fault sdk::Check reports becomes a separate failure, and the scoped trace names the message
// it came from.
void ExpectSdkMembers(const CfxMessage& m) {
  SCOPED_TRACE(m.name);
  for (const std::string& fault : sdk::Check(Parse(m), "object:CFXEnvelope", "envelope")) ADD_FAILURE() << fault;
  // The SDK's reader wants a polymorphic object's "$type" first.
  EXPECT_NE(m.json.find("\"MessageBody\":{\"$type\":\"" + m.name + ", CFX\""), std::string::npos);
}

// Each of these hand-made bodies is expected to draw at least one fault, so a check that passes
// everything would be caught here.
TEST(CfxMessagesTest, EveryMessageWritesOnlyTheSdksMembersWithTheirTypes) {
  // The member check itself fails a renamed, invented or mistyped member.
  EXPECT_FALSE(sdk::Check(QJsonObject{{"CFXHandle", "x"}, {"IsSkipped", false}}, "object:CFX.EndpointShuttingDown", "b").empty());
  EXPECT_FALSE(sdk::Check(QJsonObject{{"TransactionID", "x"}}, "object:CFX.Production.WorkCompleted", "b").empty());
  EXPECT_FALSE(sdk::Check(QJsonObject{{"Result", "Succeeded"}}, "object:CFX.Production.WorkCompleted", "b").empty());
  EXPECT_FALSE(sdk::Check(QJsonObject{{"NewState", 1100}}, "object:CFX.ResourcePerformance.StationStateChanged", "b").empty());

  std::vector<CfxMessage> all;
  OperatorShift operators;
  // One record each with a failing window, a drying profile and an accelerated profile, so the
  // cycle messages are checked with different zone layouts and verdicts.
  for (const CycleRecord& record : {JudgedRecord(Verdict::Fail, 106), SampleRecord(DryingProfile(120, 3600)),
                                    SampleRecord(AcceleratedProfile(60, 60, 90))})
    for (CfxMessage& m : CycleMessages(Endpoint, CycleFactsFromRecord(record), operators)) all.push_back(m);
  all.push_back(WorkAbortedMessage(Endpoint, CycleFactsFromRecord(SampleRecord()).start, 45366.6));
  const ControllerFault fault{QUuid::createUuid(), 45366.5};
  // A heartbeat with the fault state and one without it, because their bodies differ.
  all.push_back(HeartbeatMessage(Endpoint, 45366.5, {true, fault, "standard Ta=150"}));
  all.push_back(HeartbeatMessage(Endpoint, 45366.5));
  all.push_back(EndpointConnectedMessage(Endpoint, 45366.5));
  all.push_back(EndpointShuttingDownMessage(Endpoint, 45366.5));
  all.push_back(StationStateChangedMessage(Endpoint, 45366.5, StationState::Idle, 12.5, StationState::ControllerLost, fault));
  all.push_back(FaultOccurredMessage(Endpoint, fault));
  all.push_back(FaultClearedMessage(Endpoint, 45366.6, fault));
  std::set<std::string> names;
  for (const CfxMessage& m : all) {
    ExpectSdkMembers(m);
    names.insert(m.name);
  }
  // The names go into a set, so the cycle messages, built three times, count once each; 11 is the
  // number of distinct message names.
  EXPECT_EQ(names.size(), 11u);  // every message this program sends
}

// Two fresh OperatorShift objects start from the same operator state, so both runs must give
// byte-for-byte the same JSON. The four UniqueIDs must differ from each other. UnitsProcessed
// spells its member TransactionId, while WorkStarted and WorkCompleted spell it TransactionID.
TEST(CfxMessagesTest, CycleMessagesShareTheTransactionAndRepeatForTheSameCycle) {
  const CycleFacts facts = CycleFactsFromRecord(JudgedRecord(Verdict::Pass, 40));
  OperatorShift first, second;
  const std::vector<CfxMessage> once = CycleMessages(Endpoint, facts, first);
  const std::vector<CfxMessage> again = CycleMessages(Endpoint, facts, second);
  ASSERT_EQ(once.size(), 4u);  // OperatorActivated, WorkStarted, UnitsProcessed, WorkCompleted
  std::set<std::string> ids;
  for (std::size_t i = 0; i < once.size(); ++i) {
    EXPECT_EQ(once[i].json, again[i].json);
    ids.insert(once[i].uniqueId);
  }
  EXPECT_EQ(ids.size(), 4u);
  const QString transaction = Body(once[1])["TransactionID"].toString();
  EXPECT_EQ(Body(once[2])["TransactionId"].toString(), transaction);
  EXPECT_EQ(Body(once[3])["TransactionID"].toString(), transaction);
  CycleFacts other = facts;
  other.start.stamp = "2024.03.15 14.15.00";
  // The UniqueID depends on the cycle's stamp and on the endpoint's handle; changing either one
  // gives a new ID.
  EXPECT_NE(WorkStartedMessage(Endpoint, other.start).uniqueId, once[1].uniqueId);
  EXPECT_NE(WorkStartedMessage({"lorn.oven-4"}, facts.start).uniqueId, once[1].uniqueId);
}

// UnitCount and Units follow the barcodes, PositionNumber counts from 1, and the recipe name lists
// the standard profile's values.
TEST(CfxMessagesTest, WorkStartedNamesEveryBoardAndTheRecipe) {
  const CycleFacts facts = CycleFactsFromRecord(JudgedRecord(Verdict::Pass, 40));
  const QJsonObject started = Body(WorkStartedMessage(Endpoint, facts.start));
  EXPECT_EQ(started["PrimaryIdentifier"].toString(), "B1");
  EXPECT_EQ(started["UnitCount"].toInt(), 2);
  const QJsonArray units = started["Units"].toArray();
  ASSERT_EQ(units.size(), 2);
  EXPECT_EQ(units[1].toObject()["UnitIdentifier"].toString(), "B2");
  EXPECT_EQ(units[1].toObject()["PositionNumber"].toInt(), 2);
  EXPECT_EQ(started["RecipeName"].toString(), "standard Ta=150 ta=60 Tp=217 tp=30 To=50");
  EXPECT_EQ(started["RelevantSurface"].toString(), "Unspecified");

  // No barcodes: one board without a name, so that a judged cycle still has a unit to carry its PWI.
  const QJsonObject bare = Body(WorkStartedMessage(Endpoint, CycleStartFacts{"s", 45366.5, "", {}, ""}));
  EXPECT_TRUE(bare["PrimaryIdentifier"].isNull());
  EXPECT_TRUE(bare["RecipeName"].isNull());
  ASSERT_EQ(bare["Units"].toArray().size(), 1);
  EXPECT_TRUE(bare["Units"].toArray()[0].toObject()["UnitIdentifier"].isNull());
}

// What a consumer reads of a cycle's end for each combination of the two judges.
TEST(CfxMessagesTest, ResultsFollowTheVerdicts) {
  // The results of each case, traced: a profile of Pending with a Pass window gives Error overall,
  // a Failed work result and Fail boards, while the test result stays Passed because it follows
  // the window alone. An interrupted cycle gives Aborted for both results whatever the verdicts
  // are.
  struct Case {
    Verdict profile;
    std::optional<Verdict> window;
    std::optional<double> pwi;
    bool interrupted;
    const char* overall;  // OverallResult and each UnitResult
    const char* work;     // WorkCompleted.Result
    const char* status;   // each board's Status
    const char* test;     // ReflowProfilingProcessData.Result; nullptr: no such data (no PWI)
  };
  const Case cases[] = {
      {Verdict::Pass, Verdict::Fail, 106.0, false, "Failed", "Failed", "Fail", "Failed"},
      {Verdict::Pass, Verdict::Pass, 62.4, false, "Succeeded", "Completed", "Pass", "Passed"},
      {Verdict::Fail, Verdict::Pass, 62.4, false, "Failed", "Failed", "Fail", "Passed"},
      {Verdict::Pass, std::nullopt, std::nullopt, false, "Succeeded", "Completed", "Pass", nullptr},
      {Verdict::Fail, std::nullopt, std::nullopt, false, "Failed", "Failed", "Fail", nullptr},
      {Verdict::Unknown, std::nullopt, std::nullopt, false, "Error", "Failed", "Fail", nullptr},
      {Verdict::Pending, Verdict::Pass, 10.0, false, "Error", "Failed", "Fail", "Passed"},
      {Verdict::Pass, Verdict::Unknown, std::nullopt, false, "Error", "Failed", "Fail", nullptr},
      {Verdict::Pass, Verdict::Unknown, 30.0, false, "Error", "Failed", "Fail", "Error"},
      {Verdict::Fail, Verdict::Fail, 140.0, true, "Aborted", "Aborted", "Fail", "Failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.overall) + " " + c.work + " " + (c.test ? c.test : "-"));
    // Starts from a judged record so there are always two boards, then overrides the profile
    // verdict, window verdict, PWI and interruption for each case.
    CycleFacts facts = CycleFactsFromRecord(JudgedRecord(Verdict::Pass, 0));
    facts.verdict = c.profile;
    facts.windowVerdict = c.window;
    facts.pwi = c.pwi;
    facts.interrupted = c.interrupted;
    const std::vector<CfxMessage> end = CycleEndMessages(Endpoint, facts);
    // The first end message is UnitsProcessed and the second is WorkCompleted; the loop checks
    // each board in both.
    const QJsonObject processed = Body(end[0]), completed = Body(end[1]);
    EXPECT_EQ(processed["OverallResult"].toString(), c.overall);
    EXPECT_EQ(completed["Result"].toString(), c.work);
    const QJsonArray units = processed["UnitProcessData"].toArray(), positions = completed["Units"].toArray();
    ASSERT_EQ(units.size(), 2);
    ASSERT_EQ(positions.size(), 2);
    for (int i = 0; i < 2; ++i) {
      const QJsonObject unit = units[i].toObject();
      EXPECT_EQ(unit["UnitResult"].toString(), c.overall);
      EXPECT_EQ(unit["UnitIdentifier"].toString(), positions[i].toObject()["UnitIdentifier"].toString());
      EXPECT_EQ(positions[i].toObject()["Status"].toString(), c.status);
      // IsSkipped is never written for a board, in any case.
      EXPECT_FALSE(positions[i].toObject().contains("IsSkipped"));
      const QJsonValue data = unit["UnitProcessData"];
      // Without a PWI no profiling data is attached, even when the window has a verdict.
      if (!c.test) {
        EXPECT_TRUE(data.isNull());
        continue;
      }
      EXPECT_EQ(data["Result"].toString(), c.test);
      EXPECT_DOUBLE_EQ(data["ProductionUnitPWI"].toDouble(), *c.pwi);
      EXPECT_EQ(data["Barcode"].toString(), i == 0 ? "B1" : "B2");
    }
    // A PWI appears only where a window measured one.
    EXPECT_EQ(end[0].json.find("ProductionUnitPWI") != std::string::npos, c.test != nullptr);
    EXPECT_EQ(processed["CommonProcessData"]["$type"].toString(), "CFX.Structures.SolderReflow.ReflowProcessData, CFX");
  }
}

TEST(CfxMessagesTest, ProfilingDataCarriesTheLotAndTheWindow) {
  // The PWI of 106.456 comes back as 106.46, rounded to two decimals as the record keeps it.
  const CycleRecord record = JudgedRecord(Verdict::Fail, 106.456);
  const QJsonObject data =
      Body(CycleEndMessages(Endpoint, CycleFactsFromRecord(record))[0])["UnitProcessData"][0]["UnitProcessData"].toObject();
  EXPECT_EQ(data["$type"].toString(), "CFX.Structures.ReflowProfiling.ReflowProfilingProcessData, CFX");
  // The in and out times must survive the trip through ISO text and compare equal to the record's.
  EXPECT_EQ(DateTimeFromIso(data["TimeDateUnitIn"].toString()), record.startDateTime);
  EXPECT_EQ(DateTimeFromIso(data["TimeDateUnitOut"].toString()), record.endDateTime);
  EXPECT_FALSE(data["TimeDateUnitIn"].toString().endsWith('Z'));  // the offset written out, "+00:00" too
  EXPECT_EQ(data["ProductName"].toString(), "Плата А");
  EXPECT_EQ(data["LotID"].toString(), "L-17");
  EXPECT_EQ(data["OvenName"].toString(), "Печь 3");
  EXPECT_EQ(data["ProcessWindowName"].toString(), "SAC305");
  EXPECT_EQ(data["RecipeName"].toString(), "standard Ta=150 ta=60 Tp=217 tp=30 To=50");
  EXPECT_DOUBLE_EQ(data["ProductionUnitPWI"].toDouble(), 106.46);  // as the record keeps it
}

TEST(CfxMessagesTest, TheProfileBecomesZonesWithSetPoints) {
  using Setpoints = std::vector<std::tuple<QString, QString, double>>;  // zone, type, value
  // Flattens the zones into (zone type, setpoint type, value) triples while checking that
  // StageSequence counts from 1 in order, that no zone has readings and that every setpoint covers
  // the whole zone.
  const auto flatten = [](const QJsonArray& zones) {
    Setpoints out;
    for (int i = 0; i < zones.size(); ++i) {
      const QJsonObject zone = zones[i].toObject();
      EXPECT_EQ(zone["Zone"]["StageSequence"].toInt(), i + 1);
      EXPECT_TRUE(zone["Readings"].toArray().isEmpty());
      for (const QJsonValue s : zone["Setpoints"].toArray()) {
        EXPECT_EQ(s["SubZone"].toString(), "WholeZone");
        out.emplace_back(zone["Zone"]["ReflowZoneType"].toString(), s["SetpointType"].toString(), s["Setpoint"].toDouble());
      }
    }
    return out;
  };
  // The standard profile gives three zones, and the Cool zone has a temperature but no hold time.
  EXPECT_EQ(flatten(ReflowZones(StandardProfile())),
            (Setpoints{{"Soak", "Temperature", 150}, {"Soak", "HoldTime", 60}, {"Reflow", "Temperature", 217},
                       {"Reflow", "HoldTime", 30}, {"Cool", "Temperature", 50}}));
  // A drying profile gives a single Soak zone whose stage is named Drying.
  const QJsonArray drying = ReflowZones(DryingProfile(120, 3600));
  EXPECT_EQ(flatten(drying), (Setpoints{{"Soak", "Temperature", 120}, {"Soak", "HoldTime", 3600}}));
  EXPECT_EQ(drying[0]["Zone"]["StageName"].toString(), "Drying");
  ThermalProfile accelerated = AcceleratedProfile(60, 60, 90);
  const Setpoints zones = flatten(ReflowZones(accelerated));
  ASSERT_FALSE(zones.empty());
  EXPECT_EQ(std::get<0>(zones.front()), "PreHeat");
  // Slopes arrive in °C per minute and go out in K per second, so each is divided by 60; a rate of
  // 90 per minute would be written as 1.5.
  for (const auto& [zone, type, value] : zones)
    if (type == "Slope") {  // °C/min from the controller, K/s for the SDK
      const double perMinute = zone == "PreHeat" ? accelerated.initialRate
                               : zone == "Soak"  ? accelerated.activationRate
                                                 : accelerated.meltingRate;
      EXPECT_DOUBLE_EQ(value, perMinute / 60.0) << zone.toStdString();
    }
  // With no profile at all, no zones are written.
  EXPECT_TRUE(ReflowZones(std::nullopt).isEmpty());
}

TEST(CfxMessagesTest, TheOperatorIsActivatedWhenItChangesAndTheOneReplacedDeactivated) {
  // One shift lives through all five cycles and remembers who is active between calls.
  OperatorShift shift;
  const auto names = [&](const std::string& person, const char* stamp) {
    std::vector<std::string> got;
    for (const CfxMessage& m : shift.CycleStarting(Endpoint, CycleStartFacts{stamp, 45366.5, "", {}, person}))
      got.push_back(m.name + ":" + Body(m)["Operator"].toObject()["LastName"].toString().toStdString());
    return got;
  };
  const std::string on = OperatorActivatedName, off = OperatorDeactivatedName;
  // The same person again gives nothing. A new person gives a deactivation of the previous one
  // first, then the activation. An empty name only deactivates, and a second empty name gives
  // nothing.
  EXPECT_EQ(names("Иванов", "1"), (std::vector<std::string>{on + ":Иванов"}));
  EXPECT_TRUE(names("Иванов", "2").empty());
  EXPECT_EQ(names("Петров", "3"), (std::vector<std::string>{off + ":Иванов", on + ":Петров"}));
  EXPECT_EQ(names("", "4"), (std::vector<std::string>{off + ":Петров"}));
  EXPECT_TRUE(names("", "5").empty());
}

// An aborted cycle is sent as WorkCompleted with the Result Aborted, closing the same transaction
// that WorkStarted opened and counting both boards.
TEST(CfxMessagesTest, AbortedWorkClosesTheTransaction) {
  const CycleStartFacts start = CycleFactsFromRecord(JudgedRecord(Verdict::Pass, 1)).start;
  const CfxMessage aborted = WorkAbortedMessage(Endpoint, start, 45366.6);
  EXPECT_EQ(aborted.name, WorkCompletedName);
  EXPECT_EQ(Body(aborted)["Result"].toString(), "Aborted");
  EXPECT_EQ(Body(aborted)["TransactionID"].toString(), Body(WorkStartedMessage(Endpoint, start))["TransactionID"].toString());
  EXPECT_EQ(Body(aborted)["UnitCount"].toInt(), 2);
}

TEST(CfxMessagesTest, RecipeNamesEachKindWithItsValues) {
  EXPECT_EQ(RecipeName(DryingProfile(120, 3600)), "drying Tc=120 tc=3600");
  // rfind from position 0 only checks the prefix, so the accelerated profile's numbers are not
  // compared here.
  EXPECT_EQ(RecipeName(AcceleratedProfile(60, 60, 90)).rfind("accelerated Tn=", 0), 0u);
  // Without a profile the recipe name is the empty string, while the message bodies write null for
  // it.
  EXPECT_EQ(RecipeName(std::nullopt), "");
}

}  // namespace
