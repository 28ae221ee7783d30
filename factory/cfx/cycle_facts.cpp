/*
 * Turns a stored cycle record, or what is known at a live start, into the CycleFacts that the CFX
 * messages are built from. CycleStartFactsOf fills the start part the same way for both paths,
 * through CycleStampOf and RecipeName. CycleFactsFromRecord adds the verdicts, metrics,
 * traceability and process window.
 */
#include "factory/cfx/cycle_facts.h"

#include <QJsonObject>
#include <cmath>

#include "quality/record/record_json.h"

namespace {
// Indexed by the analysis channel number; CycleFactsFromRecord keeps the index in range before
// using it.
constexpr const char* ChannelNames[ChannelCount] = {"Tr", "Ti", "Te"};
// The record's parameter names, in the order the controller's panel shows them.
constexpr const char* ParameterOrder[] = {"Tn", "Vn", "Ta", "Va", "ta", "Tp", "Vp", "tp", "To", "Tc", "tc"};
}  // namespace

std::string RecipeName(const std::optional<ThermalProfile>& profile) {
  if (!profile || profile->kind == ProfileKind::Unknown) return {};
  const QJsonObject o = ProfileToJson(profile).toObject();
  std::string name = ProfileKindName(profile->kind);
  for (const char* key : ParameterOrder)
    if (o.contains(QLatin1String(key))) name += std::string(" ") + key + "=" + std::to_string(o.value(key).toInt());
  return name;
}

std::string CycleStampOf(const std::string& reportFileName) {
  constexpr std::string_view Extension = ".xls";
  // Only a lower-case ".xls" suffix is cut: "cycle7.xls" gives "cycle7", and any other name is
  // kept whole.
  return reportFileName.ends_with(Extension) ? reportFileName.substr(0, reportFileName.size() - Extension.size())
                                             : reportFileName;
}

CycleStartFacts CycleStartFactsOf(const std::string& reportFileName, double startDateTime, const Traceability& lot,
                                  const std::optional<ThermalProfile>& profile) {
  return {CycleStampOf(reportFileName), startDateTime, RecipeName(profile), lot.barcodes, lot.operatorName};
}

CycleFacts CycleFactsFromRecord(const CycleRecord& record) {
  CycleFacts facts;
  // A record without traceability gets an empty lot: no barcodes, hence one unnamed board, and no
  // operator. The recipe comes from the profile at start, while facts.profile below is the one the
  // analysis used.
  facts.start = CycleStartFactsOf(record.reportName, record.startDateTime, record.traceability.value_or(Traceability{}),
                                  record.profileAtStart);
  facts.endDateTime = record.endDateTime;
  const CycleAnalysis& analysis = record.analysis;
  facts.profile = analysis.profile;
  facts.verdict = analysis.verdict;
  facts.interrupted = record.interrupted;
  // An out-of-range channel falls back to ChannelTr, so both the name and the metrics come from
  // one valid index.
  const int channel = analysis.channel >= 0 && analysis.channel < ChannelCount ? analysis.channel : ChannelTr;
  facts.channel = ChannelNames[channel];
  if (analysis.metrics) facts.metrics = analysis.metrics->channels[channel];
  if (const auto& t = record.traceability) {
    facts.product = t->product;
    facts.lot = t->lot;
    facts.ovenName = t->oven;
  }
  if (const auto& window = record.processWindow) {
    facts.processWindow = window->windowName;
    // The index is rounded as follows: 0.876 becomes 87.6, then 88, then 0.88.
    facts.windowVerdict = window->verdict;
    // As the record file keeps it (two decimals), so live and backfilled messages agree with it.
    if (window->pwi) facts.pwi = std::round(*window->pwi * 100) / 100;
  }
  return facts;
}
