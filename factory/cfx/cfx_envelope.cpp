/*
 * Wraps a message body in the CFX envelope and serializes it as compact JSON, then reads the
 * routing facts back out of such JSON. MakeCfxMessage stamps the body's $type and fills the
 * envelope fields. CfxTimeStamp formats the envelope time. CfxTopic derives the topic that
 * ReadWireFacts reports beside the name, Source, Target, subject and time.
 */
#include "factory/cfx/cfx_envelope.h"

#include <QDateTime>
#include <QJsonDocument>

#include "quality/record/record_json.h"

namespace {
QString TypeName(const std::string& messageName) { return QString::fromStdString(messageName) + ", CFX"; }
}  // namespace

CfxMessage MakeCfxMessage(const std::string& source, const std::string& messageName, const QString& timeStamp,
                          const QUuid& uniqueId, QJsonObject body) {
  body.insert("$type", TypeName(messageName));  // sorts first, where the SDK's reader wants it
  const QString id = uniqueId.toString(QUuid::WithoutBraces);
  const QJsonObject envelope{{"MessageName", QString::fromStdString(messageName)},
                             {"Version", QLatin1String(CfxVersion)},
                             {"TimeStamp", timeStamp},
                             {"UniqueID", id},
                             {"Source", QString::fromStdString(source)},
                             {"Target", QJsonValue::Null},
                             {"RequestID", QJsonValue::Null},
                             {"MessageBody", body}};
  // The returned id is the braceless UUID text that also went into UniqueID, so a stored message
  // can be keyed without parsing its JSON.
  return {messageName, id.toStdString(), QJsonDocument(envelope).toJson(QJsonDocument::Compact).toStdString()};
}

QString CfxTimeStamp(double days) {
  QString iso = DateTimeToIso(days);
  // A UTC stamp from DateTimeToIso ends in Z; that Z is replaced by the explicit +00:00 offset.
  if (iso.endsWith(u'Z')) iso.replace(iso.size() - 1, 1, QStringLiteral("+00:00"));
  return iso;
}

std::string CfxTopic(const std::string& messageName) {
  const std::size_t dot = messageName.rfind('.');
  // Drops the last dot-separated part: "CFX.Heartbeat" gives "CFX", and a name with no dot gives
  // an empty topic.
  return dot == std::string::npos ? std::string() : messageName.substr(0, dot);
}

std::optional<CfxWireFacts> ReadWireFacts(const std::string& json) {
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json));
  const QJsonObject o = document.object();
  const std::string name = o.value("MessageName").toString().toStdString();
  const std::string source = o.value("Source").toString().toStdString();
  // Malformed JSON or a non-object document yields an empty object here, so its missing
  // MessageName sends it to nullopt as well.
  if (name.empty() || !o.value("MessageBody").isObject()) return std::nullopt;
  const QJsonValue target = o.value("Target");
  // A TimeStamp that does not parse leaves creationTimeMs at 0 rather than rejecting the message.
  const QDateTime time = QDateTime::fromString(o.value("TimeStamp").toString(), Qt::ISODateWithMs);
  return CfxWireFacts{name,
                      CfxTopic(name),
                      source,
                      target.isString() ? std::optional(target.toString().toStdString()) : std::nullopt,
                      source + "." + name,
                      o.value("UniqueID").toString().toStdString(),
                      time.isValid() ? time.toMSecsSinceEpoch() : 0};
}
