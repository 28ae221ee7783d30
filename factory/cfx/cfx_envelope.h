#pragma once
// The IPC-CFX envelope around every message, and the AMQP facts a message is sent with, read back
// from an envelope's JSON so a stored message needs nothing beside it.
#include <QJsonObject>
#include <QString>
#include <QUuid>
#include <cstdint>
#include <optional>
#include <string>

// The version of the IPC-CFX SDK whose classes the messages follow.
inline constexpr char CfxVersion[] = "2.1";

struct CfxMessage {
  std::string name;      // "CFX.Production.WorkStarted"
  std::string uniqueId;  // the envelope's UniqueID
  std::string json;      // the whole envelope, UTF-8 JSON on one line
};

// body gets its "$type" from the message name; timeStamp is ISO 8601 with the UTC offset.
CfxMessage MakeCfxMessage(const std::string& source, const std::string& messageName, const QString& timeStamp,
                          const QUuid& uniqueId, QJsonObject body);

// Local time with its offset ("+00:00" in UTC too), as .NET writes a local DateTime; days: local
// date-time in days.
QString CfxTimeStamp(double days);

// "CFX.Production.Processing" for "CFX.Production.Processing.UnitsProcessed".
std::string CfxTopic(const std::string& messageName);

// What an AMQP message carries beside its body, as the SDK sets it.
struct CfxWireFacts {
  std::string messageName;  // application property cfx-message
  std::string topic;        // cfx-topic
  std::string handle;       // cfx-handle: the envelope's Source
  std::optional<std::string> target;  // cfx-target: the envelope's Target, nullopt when null
  std::string subject;      // "<Source>.<MessageName>"
  std::string uniqueId;
  std::int64_t creationTimeMs = 0;  // the envelope's TimeStamp, ms since the Unix epoch
};
// nullopt when json is not a CFX envelope.
std::optional<CfxWireFacts> ReadWireFacts(const std::string& json);

// The AMQP content type of a CFX message body.
inline constexpr char CfxContentType[] = "application/json; charset=\"utf-8\"";
