#pragma once
// What the factory is told about one cycle, taken from its record by one adapter, so that the
// messages never reach into the record themselves.
#include <optional>
#include <string>
#include <vector>

#include "quality/analysis/conformance.h"
#include "quality/record/cycle_record.h"

struct CycleFacts {
  std::string stamp;         // the report's name without ".xls": names the cycle's transaction
  double startDateTime = 0;  // local date-time in days
  double endDateTime = 0;
  std::string recipe;        // the controller's profile: kind and values, "" when none was seen
  Verdict verdict = Verdict::Unknown;
  std::string channel;       // the channel judged, "Tr"
  std::optional<ChannelMetrics> metrics;  // of the judged channel
  // Traceability and the process window; empty (absent) when the record does not carry them
  // (records written before they were kept).
  std::string product, lot, operatorName, ovenName, processWindow;
  std::vector<std::string> barcodes;
  std::optional<double> pwi;
};

CycleFacts CycleFactsFromRecord(const CycleRecord& record);

// The stamp that names a cycle's transaction: the report's file name without ".xls".
std::string CycleStampOf(const std::string& reportFileName);

// "standard Ta=150 ta=90 Tp=240 tp=40 To=50": a profile as a recipe name.
std::string RecipeName(const ThermalProfile& profile);
