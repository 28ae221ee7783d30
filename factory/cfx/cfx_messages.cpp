/*
 * Builds the CFX work and operator messages of one reflow cycle from its CycleFacts. Every
 * identifier is a name-based UUID: the transaction comes from the endpoint handle and the cycle
 * stamp, and each UniqueID comes from that transaction and the message name, so rebuilding a cycle
 * reproduces the same ids. The start, end and abort builders share the unit layout made by Boards
 * and Units. OperatorShift keeps the last operator between calls, so it must see cycles in start
 * order; CycleMessages chains it with the work messages for a backfill.
 */
#include "factory/cfx/cfx_messages.h"

#include <QJsonArray>
#include <QUuid>

#include "factory/cfx/cfx_results.h"
#include "factory/cfx/reflow_process_data.h"

namespace {

// The namespace of the name-based UUIDs of this program's messages.
const QUuid IdNamespace{"6b1f3c52-8f0e-4b7d-9a41-2c5e7d0b9f13"};

QString Text(const std::string& s) { return QString::fromStdString(s); }
// An empty string becomes JSON null rather than "", which is how absent barcodes and recipes are
// written.
QJsonValue TextOrNull(const std::string& s) { return s.empty() ? QJsonValue(QJsonValue::Null) : QJsonValue(Text(s)); }

// The boards of a cycle: its barcodes, or one board without a name.
std::vector<std::string> Boards(const CycleStartFacts& start) {
  // With no barcodes the cycle still has one board: an empty name that TextOrNull turns into a
  // null UnitIdentifier.
  return start.barcodes.empty() ? std::vector<std::string>{std::string()} : start.barcodes;
}

QJsonArray Units(const CycleStartFacts& start, const char* status) {
  QJsonArray units;
  const std::vector<std::string> boards = Boards(start);
  // Positions count from 1 in barcode order, so barcodes {"A","B"} give PositionNumber 1 and 2.
  // Every unit sits at the origin, unflipped, with the same status.
  for (std::size_t i = 0; i < boards.size(); ++i)
    units.append(QJsonObject{{"UnitIdentifier", TextOrNull(boards[i])}, {"PositionNumber", int(i + 1)},
                             {"PositionName", QJsonValue::Null}, {"X", 0.0}, {"Y", 0.0}, {"Z", QJsonValue::Null},
                             {"Rotation", 0.0}, {"FlipX", false}, {"FlipY", false}, {"Status", status}});
  return units;
}

QJsonValue Primary(const CycleStartFacts& start) {
  return start.barcodes.empty() ? QJsonValue(QJsonValue::Null) : QJsonValue(Text(start.barcodes.front()));
}

QJsonObject WorkCompletedBody(const QUuid& transaction, const CycleStartFacts& start, const char* result,
                              const char* status) {
  const QJsonArray units = Units(start, status);
  return {{"TransactionID", transaction.toString(QUuid::WithoutBraces)},
          {"Result", result},
          {"PrimaryIdentifier", Primary(start)},
          {"HermesIdentifier", QJsonValue::Null},
          {"UnitCount", units.size()},
          {"Units", units},
          {"PerformanceImpacts", QJsonValue::Null}};
}

QJsonObject Person(const std::string& name) {
  // The lot holds the operator as typed, one name: it identifies them on this line.
  return {{"OperatorIdentifier", Text(name)}, {"ActorType", "Human"}, {"LastName", Text(name)},
          {"FirstName", QJsonValue::Null},    {"LoginName", QJsonValue::Null}};
}

}  // namespace

QUuid CycleTransactionId(const CfxEndpoint& endpoint, const std::string& stamp) {
  // Version 5 hashes the handle, a newline and the stamp, so the same handle and stamp always give
  // the same transaction.
  return QUuid::createUuidV5(IdNamespace, QByteArray::fromStdString(endpoint.handle + "\n" + stamp));
}

QUuid CycleMessageId(const QUuid& transaction, const char* messageName) {
  // The transaction itself serves as the namespace, so each message name gets its own id within a
  // cycle, and the same name in the same cycle always gets the same one.
  return QUuid::createUuidV5(transaction, QByteArray(messageName));
}

CfxMessage WorkStartedMessage(const CfxEndpoint& endpoint, const CycleStartFacts& start) {
  const QUuid transaction = CycleTransactionId(endpoint, start.stamp);
  // At start every unit is marked Pass; the status that counts arrives with WorkCompleted.
  const QJsonArray units = Units(start, "Pass");
  const QJsonObject body{{"PrimaryIdentifier", Primary(start)},
                         {"HermesIdentifier", QJsonValue::Null},
                         {"TransactionID", transaction.toString(QUuid::WithoutBraces)},
                         {"Lane", 1},
                         {"UnitCount", units.size()},
                         {"Units", units},
                         {"RecipeName", TextOrNull(start.recipe)},
                         {"Revision", QJsonValue::Null},
                         {"RelevantSurface", "Unspecified"},
                         {"WorkOrderIdentifier", QJsonValue::Null}};
  return MakeCfxMessage(endpoint.handle, WorkStartedName, CfxTimeStamp(start.startDateTime),
                        CycleMessageId(transaction, WorkStartedName), body);
}

std::vector<CfxMessage> CycleEndMessages(const CfxEndpoint& endpoint, const CycleFacts& facts) {
  const QUuid transaction = CycleTransactionId(endpoint, facts.start.stamp);
  // Both end messages carry the cycle's end time and the one outcome computed here.
  const QString end = CfxTimeStamp(facts.endDateTime);
  const CycleOutcome outcome = OutcomeOf(facts);
  QJsonArray processedUnits;
  const std::vector<std::string> boards = Boards(facts.start);
  for (std::size_t i = 0; i < boards.size(); ++i) {
    // Profiling data is built per board and is null unless the cycle has both a window verdict and
    // a PWI.
    const std::optional<QJsonObject> profiling = ReflowProfilingDataOf(facts, boards[i]);
    processedUnits.append(QJsonObject{{"UnitIdentifier", TextOrNull(boards[i])},
                                      {"UnitPositionNumber", int(i + 1)},
                                      {"UnitResult", ProcessingResultName(outcome)},
                                      {"UnitProcessData", profiling ? QJsonValue(*profiling) : QJsonValue::Null}});
  }
  const QJsonObject processed{{"TransactionId", transaction.toString(QUuid::WithoutBraces)},
                              {"OverallResult", ProcessingResultName(outcome)},
                              {"CommonProcessData", ReflowProcessDataOf(facts)},
                              {"UnitProcessData", processedUnits}};
  const QJsonObject completed =
      WorkCompletedBody(transaction, facts.start, WorkResultName(outcome), UnitStatusName(outcome));
  // UnitsProcessed is placed before WorkCompleted, the order in which CycleMessages sends them.
  return {MakeCfxMessage(endpoint.handle, UnitsProcessedName, end, CycleMessageId(transaction, UnitsProcessedName),
                         processed),
          MakeCfxMessage(endpoint.handle, WorkCompletedName, end, CycleMessageId(transaction, WorkCompletedName),
                         completed)};
}

CfxMessage WorkAbortedMessage(const CfxEndpoint& endpoint, const CycleStartFacts& start, double at) {
  const QUuid transaction = CycleTransactionId(endpoint, start.stamp);
  // Uses the same UniqueID as the WorkCompleted from CycleEndMessages for the same cycle, so a
  // consumer that drops duplicates by UniqueID keeps only one closing per transaction.
  return MakeCfxMessage(endpoint.handle, WorkCompletedName, CfxTimeStamp(at),
                        CycleMessageId(transaction, WorkCompletedName),
                        WorkCompletedBody(transaction, start, WorkResultName(CycleOutcome::Aborted),
                                          UnitStatusName(CycleOutcome::Aborted)));
}

std::vector<CfxMessage> OperatorShift::CycleStarting(const CfxEndpoint& endpoint, const CycleStartFacts& start) {
  std::vector<CfxMessage> messages;
  // An unchanged operator, including empty to empty, sends nothing, so an operator is announced
  // only at the first cycle of their run.
  if (start.operatorName == active_) return messages;
  const QUuid transaction = CycleTransactionId(endpoint, start.stamp);
  const QString at = CfxTimeStamp(start.startDateTime);
  // The previous operator is deactivated before the new one is activated. Going from X to empty
  // sends only the deactivation; going from empty to X sends only the activation.
  if (!active_.empty())
    messages.push_back(MakeCfxMessage(endpoint.handle, OperatorDeactivatedName, at,
                                      CycleMessageId(transaction, OperatorDeactivatedName),
                                      QJsonObject{{"Operator", Person(active_)}}));
  if (!start.operatorName.empty())
    messages.push_back(MakeCfxMessage(endpoint.handle, OperatorActivatedName, at,
                                      CycleMessageId(transaction, OperatorActivatedName),
                                      QJsonObject{{"Operator", Person(start.operatorName)}}));
  active_ = start.operatorName;
  return messages;
}

std::vector<CfxMessage> CycleMessages(const CfxEndpoint& endpoint, const CycleFacts& facts, OperatorShift& operators) {
  // Operator changes come first, then WorkStarted, UnitsProcessed and WorkCompleted. The same
  // OperatorShift must be passed for every cycle of a backfill, or changes between cycles go
  // unseen.
  std::vector<CfxMessage> messages = operators.CycleStarting(endpoint, facts.start);
  messages.push_back(WorkStartedMessage(endpoint, facts.start));
  for (CfxMessage& m : CycleEndMessages(endpoint, facts)) messages.push_back(std::move(m));
  return messages;
}
