#pragma once
// What the factory is told about one cycle, taken from its record (or, at its start, from what the
// window knows then) by one adapter, so that the messages never reach into the record themselves.
#include <optional>
#include <string>
#include <vector>

#include "quality/analysis/conformance.h"
#include "quality/qc/traceability.h"
#include "quality/record/cycle_record.h"

// What is known when a cycle starts: the same from the live start and from the cycle's record.
struct CycleStartFacts {
  std::string stamp;         // the report's name without ".xls": names the cycle's transaction
  double startDateTime = 0;  // local date-time in days
  std::string recipe;        // the profile in force at the start, "" when none was seen
  std::vector<std::string> barcodes;  // the boards of the lot, in the order typed
  std::string operatorName;
};

struct CycleFacts {
  CycleStartFacts start;
  double endDateTime = 0;
  std::optional<ThermalProfile> profile;  // the profile the cycle was judged against
  Verdict verdict = Verdict::Unknown;     // the profile checks' verdict
  bool interrupted = false;               // ended by the program's own end
  std::string channel;                    // the channel judged, "Tr"
  std::optional<ChannelMetrics> metrics;  // of the judged channel
  // Traceability; empty when the record does not carry it (records written before it was kept).
  std::string product, lot, ovenName;
  // The process window in force at the end, when there was one: its name, verdict and index (the
  // index absent when no metric gave one).
  std::string processWindow;
  std::optional<Verdict> windowVerdict;
  std::optional<double> pwi;
};

CycleFacts CycleFactsFromRecord(const CycleRecord& record);
// A live cycle's start: its report's file name, when it started, the lot taken for it and the last
// profile the controller sent.
CycleStartFacts CycleStartFactsOf(const std::string& reportFileName, double startDateTime, const Traceability& lot,
                                  const std::optional<ThermalProfile>& profile);

// The stamp that names a cycle's transaction: the report's file name without ".xls".
std::string CycleStampOf(const std::string& reportFileName);

// "standard Ta=150 ta=90 Tp=240 tp=40 To=50": a profile as a recipe name; "" for none or an
// unknown kind.
std::string RecipeName(const std::optional<ThermalProfile>& profile);
