#pragma once
// The work messages of a cycle: WorkStarted at its start; UnitsProcessed and WorkCompleted at its
// end (or a WorkCompleted "Aborted" alone for a cycle that is not published). A cycle's messages take
// their UniqueIDs and TransactionID from the endpoint's handle and the cycle's stamp, so the same
// cycle published again (a backfill) carries the same identifiers and a consumer drops duplicates.
#include <string>
#include <vector>

#include "factory/cfx/cfx_envelope.h"
#include "factory/cfx/cycle_facts.h"

struct CfxEndpoint {
  std::string handle;        // this endpoint's CFX handle, the envelopes' Source
  int heartbeatSeconds = 300;
};

inline constexpr char WorkStartedName[] = "CFX.Production.WorkStarted";
inline constexpr char UnitsProcessedName[] = "CFX.Production.Processing.UnitsProcessed";
inline constexpr char WorkCompletedName[] = "CFX.Production.WorkCompleted";
inline constexpr char OperatorActivatedName[] = "CFX.Production.OperatorActivated";
inline constexpr char OperatorDeactivatedName[] = "CFX.Production.OperatorDeactivated";

QUuid CycleTransactionId(const CfxEndpoint& endpoint, const std::string& stamp);
// A message's UniqueID made from its cycle's transaction and its name.
QUuid CycleMessageId(const QUuid& transaction, const char* messageName);

// The boards: one UnitPosition per barcode; one unnamed unit at position 1 when the lot names none.
CfxMessage WorkStartedMessage(const CfxEndpoint& endpoint, const CycleStartFacts& start);
// UnitsProcessed, then WorkCompleted with its result and each board's status.
std::vector<CfxMessage> CycleEndMessages(const CfxEndpoint& endpoint, const CycleFacts& facts);
// WorkCompleted "Aborted": closes the transaction of a cycle that is not published (discarded, cut
// short); at: when, local date-time in days.
CfxMessage WorkAbortedMessage(const CfxEndpoint& endpoint, const CycleStartFacts& start, double at);

// The operator in charge, as the SDK's OperatorActivated/OperatorDeactivated (its work messages have
// no member for one): activated when a cycle starts under a new operator, the one replaced or
// cleared deactivated. The same for live publishing and a backfill walking the records in order.
class OperatorShift {
 public:
  std::vector<CfxMessage> CycleStarting(const CfxEndpoint& endpoint, const CycleStartFacts& start);

 private:
  std::string active_;
};

// A cycle's messages in the order they are sent: for a backfill.
std::vector<CfxMessage> CycleMessages(const CfxEndpoint& endpoint, const CycleFacts& facts, OperatorShift& operators);
