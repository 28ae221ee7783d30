// CFX messages read the SDK's way: every body form, member names in any case, missing members at
// their defaults, and the messages that cannot be read with the reason why.
#include <gtest/gtest.h>

#include "factory/cfx_reader/cfx_body.h"
#include "factory/cfx_reader/cfx_reading.h"
#include "platform/gzip/gzip.h"

namespace {

// Fixed receive time passed to every read. A message without a TimeStamp takes this as its time.
const QDateTime Received = QDateTime::fromString("2026-01-02T03:04:05Z", Qt::ISODate);

// Splices name and body into the text unescaped, so body must already be JSON. The default id is
// the one every body form below must yield first. The TimeStamp carries a +01:00 offset and a
// seven-digit fraction.
std::string Envelope(const std::string& name, const std::string& body, const std::string& id = "5a0a9a8f-ba6e-410d-8526-5da51e03ad0f") {
  return R"({"MessageName":")" + name + R"(","Version":"2.1","TimeStamp":"2025-03-14T08:05:03.0027719+01:00","UniqueID":")" +
         id + R"(","Source":"Acme.Oven.1","Target":null,"RequestID":null,"MessageBody":)" + body + "}";
}

// Leaves out OverallResult and the unit data's Result and TimeDateUnitOut, so the first test can
// check the values they default to.
const std::string Processed = Envelope("CFX.Production.Processing.UnitsProcessed", R"({
  "$type":"CFX.Production.Processing.UnitsProcessed, CFX","TransactionId":"fd9f2653-7f2c-41f6-af61-9fc741646ae6",
  "UnitProcessData":[{"UnitIdentifier":"B1","UnitPositionNumber":1,
    "UnitProcessData":{"$type":"CFX.Structures.ReflowProfiling.ReflowProfilingProcessData, CFX",
      "TimeDateUnitIn":"2025-03-14T08:05:02.98155+01:00","ProductName":"PCB-100","ProductionUnitPWI":62.4}}]})");

TEST(CfxReading, MembersAreReadAsTheSdkReadsThem) {
  // Lower-case member names, the body's class from MessageName alone (no "$type"), members missing.
  const std::string lower = R"({"messagename":"CFX.Production.WorkCompleted","uniqueid":"725b14c3-a62a-456a-844c-d5cac0f8ac17",
    "source":"Acme.Oven.1","messagebody":{"transactionid":"fd9f2653-7f2c-41f6-af61-9fc741646ae6",
    "units":[{"unitidentifier":"B1","positionnumber":1,"status":"fail"},{"UnitIdentifier":"B2"}]}})";
  // Nearly every key is lower case, and "fail" is too, yet all are read: member names and enum
  // values are matched without regard to case, and "fail" comes back as "Fail".
  const FleetRead read = ReadFleetMessages(lower, "", Received);
  ASSERT_EQ(read.error, "");
  ASSERT_EQ(read.messages.size(), 1u);
  const FleetMessage& m = read.messages[0];
  EXPECT_EQ(m.name, "CFX.Production.WorkCompleted");
  EXPECT_EQ(m.source, "Acme.Oven.1");
  EXPECT_EQ(m.timeStamp, Received);  // no TimeStamp: when it came
  // std::get throws std::bad_variant_access if the body holds another kind of facts, which fails
  // the test.
  const auto& f = std::get<WorkCompletedFacts>(m.body);
  EXPECT_EQ(f.transaction.toString(QUuid::WithoutBraces), "fd9f2653-7f2c-41f6-af61-9fc741646ae6");
  EXPECT_EQ(f.result, "Completed");  // the default
  ASSERT_EQ(f.units.size(), 2u);
  EXPECT_EQ(f.units[0].status, "Fail");
  // The second unit has neither Status nor PositionNumber, so it reads as "Pass" at position 0.
  EXPECT_EQ(f.units[1].status, "Pass");
  EXPECT_EQ(f.units[1].position, 0);

  const FleetRead processed = ReadFleetMessages(Processed, "", Received);
  ASSERT_EQ(processed.error, "");
  const auto& p = std::get<UnitsProcessedFacts>(processed.messages[0].body);
  // 08:05:03.0027719+01:00 becomes 07:05:03.002 UTC: the offset is applied and the fraction is cut
  // to milliseconds rather than rounded to .003.
  EXPECT_EQ(processed.messages[0].timeStamp, QDateTime::fromString("2025-03-14T07:05:03.002Z", Qt::ISODateWithMs));
  EXPECT_EQ(p.overallResult, "Succeeded");
  ASSERT_EQ(p.units.size(), 1u);
  ASSERT_TRUE(p.units[0].data);
  EXPECT_EQ(p.units[0].data->product, "PCB-100");
  EXPECT_EQ(p.units[0].data->result, "Passed");  // missing Result reads as Passed
  EXPECT_EQ(p.units[0].data->pwi, 62.4);
  EXPECT_FALSE(p.units[0].data->unitOut);
}

TEST(CfxReading, EveryBodyFormGivesTheSameMessages) {
  const std::string second = Envelope("CFX.Heartbeat", R"({"$type":"CFX.Heartbeat, CFX","CFXHandle":"Acme.Oven.1","HeartbeatFrequency":"1.00:01:00.5"})",
                                      "a442fd82-d105-4c11-878b-7f1f42b58c03");
  // Two envelopes in one JSON array read as two messages, in order.
  const std::string array = "[" + Processed + "," + second + "]";
  struct Case {
    std::string body, encoding;
    std::size_t messages;
  } cases[] = {
      {Processed, "", 1},
      {*GzipCompress(Processed), "gzip", 1},
      {*GzipCompress(Processed), "", 1},  // gzip told by its first bytes
      {"\xEF\xBB\xBF" + Processed, "", 1},
      {array, "", 2},
      {*GzipCompress(array), "GZIP", 2},
  };
  for (const Case& c : cases) {
    const FleetRead read = ReadFleetMessages(c.body, c.encoding, Received);
    ASSERT_EQ(read.error, "") << c.encoding;
    ASSERT_EQ(read.messages.size(), c.messages);
    EXPECT_EQ(read.messages[0].uniqueId.toString(QUuid::WithoutBraces), "5a0a9a8f-ba6e-410d-8526-5da51e03ad0f");
    if (c.messages == 2) {
      // "1.00:01:00.5" is 86400 + 60 + 0.5 = 86460.5 s, and the reader accepts a one-digit
      // fraction.
      EXPECT_EQ(std::get<HeartbeatFacts>(read.messages[1].body).periodSeconds, 86460.5);
    }
  }
}

TEST(CfxReading, AnUnreadableMessageSaysWhy) {
  // 40u << 20 is 41,943,040 spaces. They compress to a small body, and the case expects unpacking
  // it to be refused.
  const std::string bomb = *GzipCompress(std::string(40u << 20, ' '));
  struct Case {
    std::string body, reason;
  } cases[] = {
      {"not json at all", "not JSON"},
      {"[]", "empty array"},
      {"[" + Processed + ",3]", "not an envelope"},
      {Envelope("Acme.Thing", "{}"), "unknown message class \"Acme.Thing\""},
      {R"({"UniqueID":"5a0a9a8f-ba6e-410d-8526-5da51e03ad0f","MessageBody":{}})", "no message class"},
      {Envelope("CFX.Heartbeat", "{}", "not-a-guid"), "envelope.UniqueID: not a GUID"},
      {Envelope("CFX.Production.WorkCompleted", R"({"Result":"Splendid"})"), "MessageBody.Result: not one of its names"},
      {Envelope("CFX.Production.WorkStarted", R"({"Units":{"a":1}})"), "MessageBody.Units: not an array"},
      {Envelope("CFX.Production.Processing.UnitsProcessed", R"({"CommonProcessData":{
          "$type":"CFX.Structures.ReflowProfiling.ReflowProfilingProcessData, CFX","ProductionUnitPWI":null}})"),
       "CommonProcessData.ProductionUnitPWI: null where a number must be"},
      {Envelope("CFX.Production.Processing.UnitsProcessed", R"({"CommonProcessData":{
          "$type":"CFX.Structures.ReflowProfiling.ReflowProfilingProcessData, CFX","ProductionUnitPWI":"high"}})"),
       "ProductionUnitPWI: not a number"},
      {Envelope("CFX.Production.Processing.UnitsProcessed", R"({"CommonProcessData":{
          "$type":"CFX.Structures.ReflowProfiling.ReflowProfilingProcessData, CFX","TimeDateUnitIn":"yesterday"}})"),
       "TimeDateUnitIn: not an ISO 8601 date"},
      {"[" + Processed + "," + Envelope("CFX.Heartbeat", R"({"HeartbeatFrequency":5})") + "]", "HeartbeatFrequency: not a time span"},
      {std::string(CfxBodyLimit + 1, ' '), "more than the limit"},
      {bomb, "gzip body that does not unpack"},
  };
  for (const Case& c : cases) {
    const FleetRead read = ReadFleetMessages(c.body, "", Received);
    // Each reason is matched as a substring, so the path or words before it in the error may vary.
    EXPECT_TRUE(read.messages.empty()) << c.reason;
    EXPECT_NE(read.error.find(c.reason), std::string::npos) << read.error << " / expected: " << c.reason;
  }
}

TEST(CfxReading, StateCodesAndNumbersWrittenAsTextAreRead) {
  const std::string state = Envelope("CFX.ResourcePerformance.StationStateChanged",
                                     R"({"OldState":"22A0","OldStateDuration":"00:04:12","NewState":1100})");
  const FleetRead read = ReadFleetMessages(state, "", Received);
  ASSERT_EQ(read.error, "");
  const auto& f = std::get<StateChangeFacts>(read.messages[0].body);
  EXPECT_EQ(f.oldState, 2201);
  EXPECT_EQ(f.newState, 1100);
  // "00:04:12" is 4 × 60 + 12 = 252 s. NewState is a JSON number here yet is still read.
  EXPECT_EQ(f.oldStateSeconds, 252.0);
  const std::string nan = Envelope("CFX.Production.Processing.UnitsProcessed", R"({"CommonProcessData":{
      "$type":"CFX.Structures.ReflowProfiling.ReflowProfilingProcessData, CFX","ProductionUnitPWI":"NaN","Lane":"2"}})");
  const FleetRead unmeasured = ReadFleetMessages(nan, "", Received);
  ASSERT_EQ(unmeasured.error, "");
  const auto& p = std::get<UnitsProcessedFacts>(unmeasured.messages[0].body);
  EXPECT_FALSE(p.common->pwi);  // NaN: not measured
  // Lane written as the text "2" still reads as the integer 2.
  EXPECT_EQ(p.common->lane, 2);
}

}  // namespace
