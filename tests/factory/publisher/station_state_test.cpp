// The oven's state from plain events, with times from a monotonic clock passed in: each change
// told once with how long the old state lasted, the lost controller as a fault opened and closed.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "factory/publisher/station_state.h"

namespace {

const CfxEndpoint Endpoint{"lorn.t", 300};

QJsonObject Body(const CfxMessage& m) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(m.json)).object().value("MessageBody").toObject();
}

// "Name" for most messages, "Old>New (duration)" for a state change.
std::vector<std::string> Told(const std::vector<CfxMessage>& messages) {
  std::vector<std::string> out;
  for (const CfxMessage& m : messages) {
    const QJsonObject b = Body(m);
    if (m.name == StationStateChangedName)
      out.push_back((b["OldState"].toString() + ">" + b["NewState"].toString() + " " +
                     (b["OldStateDuration"].isNull() ? QStringLiteral("?") : b["OldStateDuration"].toString()))
                        .toStdString());
    else
      out.push_back(m.name.substr(m.name.rfind('.') + 1));
  }
  return out;
}

StationMoment At(std::int64_t ms) { return {ms, 45366.5 + ms / 86400000.0}; }

TEST(StationStateTest, AReadingSessionWithACycleAndALostController) {
  StationStateTracker tracker(At(0));
  using V = std::vector<std::string>;
  EXPECT_EQ(Told(tracker.Reading(Endpoint, true, At(5000))), (V{"6000>2200 00:00:05"}));
  EXPECT_TRUE(tracker.Heartbeat().faultsKnown);
  EXPECT_EQ(Told(tracker.Cycle(Endpoint, true, "standard Ta=150", At(65000))), (V{"2200>1100 00:01:00"}));
  EXPECT_EQ(tracker.Heartbeat().activeRecipe, "standard Ta=150");

  // Lost mid-cycle: the fault, then the state naming it; back: cleared, the cycle's state again.
  const std::vector<CfxMessage> lost = tracker.ControllerLink(Endpoint, false, At(66500));
  EXPECT_EQ(Told(lost), (V{"FaultOccurred", "1100>5000 00:00:01.5000000"}));
  const QString occurrence = Body(lost[0])["Fault"].toObject()["FaultOccurrenceId"].toString();
  EXPECT_EQ(Body(lost[1])["RelatedFault"].toObject()["FaultOccurrenceId"].toString(), occurrence);
  ASSERT_TRUE(tracker.Heartbeat().fault);
  EXPECT_TRUE(tracker.ControllerLink(Endpoint, false, At(67000)).empty());  // still lost: nothing new
  const std::vector<CfxMessage> back = tracker.ControllerLink(Endpoint, true, At(126500));
  EXPECT_EQ(Told(back), (V{"FaultCleared", "5000>1100 00:01:00"}));
  EXPECT_EQ(Body(back[0])["FaultOccurrenceId"].toString(), occurrence);

  EXPECT_EQ(Told(tracker.Cycle(Endpoint, false, "", At(130000))), (V{"1100>2200 00:00:03.5000000"}));
  EXPECT_EQ(tracker.Heartbeat().activeRecipe, "");
  EXPECT_TRUE(tracker.Cycle(Endpoint, false, "", At(131000)).empty());

  // Lost, then reading switched off: the fault is no longer known to last.
  EXPECT_EQ(Told(tracker.ControllerLink(Endpoint, false, At(140000))), (V{"FaultOccurred", "2200>5000 00:00:10"}));
  EXPECT_EQ(Told(tracker.Reading(Endpoint, false, At(150000))), (V{"FaultCleared", "5000>6000 00:00:10"}));
  EXPECT_FALSE(tracker.Heartbeat().faultsKnown);
  EXPECT_TRUE(tracker.ControllerLink(Endpoint, false, At(151000)).empty());  // not watched: no fault
  EXPECT_EQ(Told(tracker.ProgramEnding(Endpoint, At(160000))), (V{"6000>6500 00:00:10"}));
}

TEST(StationStateTest, TheLinksStartAnnouncesTheStateAndTheFaultInForce) {
  StationStateTracker tracker(At(0));
  EXPECT_EQ(Told(tracker.Announce(Endpoint, At(1))), (std::vector<std::string>{"6500>6000 ?"}));
  tracker.Reading(Endpoint, true, At(10));
  tracker.ControllerLink(Endpoint, false, At(20));
  EXPECT_EQ(Told(tracker.Announce(Endpoint, At(30))), (std::vector<std::string>{"FaultOccurred", "6500>5000 ?"}));
  // Program ends while the controller is lost: the fault is closed first.
  EXPECT_EQ(Told(tracker.ProgramEnding(Endpoint, At(40))), (std::vector<std::string>{"FaultCleared", "5000>6500 00:00:00.0200000"}));
}

}  // namespace
