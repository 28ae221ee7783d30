// The endpoint's own messages and the facts an AMQP message is sent with.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "factory/cfx/cfx_station_messages.h"

namespace {

// Shared endpoint for the tests. Its handle reappears as CFXHandle and at the head of the wire
// subject, and its second value is the heartbeat period in seconds, as 61 giving "00:01:01" below
// shows.
const CfxEndpoint Endpoint{"lorn.oven-3", 300};

// Parses the message text and returns its MessageBody object. Text that does not parse, or has no
// such member, yields an empty object, so later lookups read as undefined instead of throwing.
QJsonObject Body(const CfxMessage& m) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(m.json)).object().value("MessageBody").toObject();
}

TEST(CfxStationTest, HeartbeatSaysNullForWhatIsNotKnown) {
  const QJsonObject unknown = Body(HeartbeatMessage({"lorn.x", 61}, 45366.5));
  EXPECT_EQ(unknown["HeartbeatFrequency"].toString(), "00:01:01");
  EXPECT_TRUE(unknown["ActiveFaults"].isNull());
  EXPECT_TRUE(unknown["ActiveRecipes"].isNull());
  // A known status with no fault must give an empty array, not null. toArray() on null also has
  // size 0, so only the isArray check tells the two apart.
  const QJsonObject none = Body(HeartbeatMessage(Endpoint, 45366.5, {true, std::nullopt, ""}));
  EXPECT_EQ(none["ActiveFaults"].toArray().size(), 0);
  EXPECT_TRUE(none["ActiveFaults"].isArray());
  const ControllerFault fault{QUuid::createUuid(), 45366.5};
  const QJsonObject busy = Body(HeartbeatMessage(Endpoint, 45366.5, {true, fault, "standard Ta=150"}));
  EXPECT_EQ(busy["ActiveFaults"][0]["FaultOccurrenceId"].toString(), fault.occurrenceId.toString(QUuid::WithoutBraces));
  EXPECT_EQ(busy["ActiveRecipes"][0]["RecipeIdentifier"].toString(), "standard Ta=150");
  // Two messages built from identical inputs still carry different UniqueIDs.
  EXPECT_NE(HeartbeatMessage(Endpoint, 1).uniqueId, HeartbeatMessage(Endpoint, 1).uniqueId);
}

TEST(CfxStationTest, TimeSpansAsDotNetWritesThem) {
  EXPECT_EQ(TimeSpanText(300), "00:05:00");
  // 90061 s is one day (86400) plus 1 h 1 min 1 s, so a day count leads with a dot. A fractional
  // second gets exactly seven digits, and a whole second gets none.
  EXPECT_EQ(TimeSpanText(90061), "1.01:01:01");
  EXPECT_EQ(TimeSpanText(1.5), "00:00:01.5000000");
  EXPECT_EQ(TimeSpanText(0), "00:00:00");
}

TEST(CfxStationTest, StateChangeAndFault) {
  const ControllerFault fault{QUuid::createUuid(), 45366.5};
  const QJsonObject change =
      Body(StationStateChangedMessage(Endpoint, 45366.5, StationState::Idle, 252, StationState::ControllerLost, fault));
  EXPECT_EQ(change["OldState"].toString(), "2200");
  EXPECT_EQ(change["NewState"].toString(), "5000");
  // 252 s is 4 × 60 + 12, hence "00:04:12".
  EXPECT_EQ(change["OldStateDuration"].toString(), "00:04:12");
  EXPECT_EQ(change["RelatedFault"]["Cause"].toString(), "ElectricalFailure");
  const QJsonObject first =
      Body(StationStateChangedMessage(Endpoint, 45366.5, StationState::ShutdownStartup, std::nullopt, StationState::Idle, std::nullopt));
  EXPECT_TRUE(first["OldStateDuration"].isNull());
  EXPECT_TRUE(first["RelatedFault"].isNull());
  // Clearing must name the same occurrence id that FaultOccurred sent for that fault.
  EXPECT_EQ(Body(FaultClearedMessage(Endpoint, 45366.6, fault))["FaultOccurrenceId"].toString(),
            Body(FaultOccurredMessage(Endpoint, fault))["Fault"].toObject()["FaultOccurrenceId"].toString());
  EXPECT_EQ(Body(EndpointShuttingDownMessage(Endpoint, 45366.5))["CFXHandle"].toString(), "lorn.oven-3");
}

TEST(CfxStationTest, WireFactsComeFromTheEnvelope) {
  const CfxMessage m = HeartbeatMessage(Endpoint, 45366.5);
  const std::optional<CfxWireFacts> facts = ReadWireFacts(m.json);
  ASSERT_TRUE(facts);
  EXPECT_EQ(facts->messageName, "CFX.Heartbeat");
  EXPECT_EQ(facts->topic, "CFX");
  EXPECT_EQ(facts->handle, "lorn.oven-3");
  // The subject is the handle and the message name joined by a dot.
  EXPECT_EQ(facts->subject, "lorn.oven-3.CFX.Heartbeat");
  EXPECT_EQ(facts->uniqueId, m.uniqueId);
  EXPECT_FALSE(facts->target);  // null: a broadcast
  const QString stamp = QJsonDocument::fromJson(QByteArray::fromStdString(m.json))["TimeStamp"].toString();
  EXPECT_EQ(facts->creationTimeMs, QDateTime::fromString(stamp, Qt::ISODateWithMs).toMSecsSinceEpoch());
  EXPECT_GT(facts->creationTimeMs, 0);
  // Empty text, an empty object, an array, an envelope with only a name and non-JSON text must all
  // give no facts.
  for (const char* notOne : {"", "{}", "[1]", R"({"MessageName":"CFX.X"})", "not json"})
    EXPECT_FALSE(ReadWireFacts(notOne)) << notOne;
}

}  // namespace
