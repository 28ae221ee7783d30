/*
 * Walks a folder's listing newest first and keeps complete reports that match the filter. Each
 * usable report becomes an AdvisorCycle until `latest` are gathered, and the result is then
 * reversed to oldest first. A report without a record with sample times, or without a known
 * profile, goes to skipped with a reason, and one that cannot be read goes to unreadable.
 */
#include "archive/advice/advice_basis.h"

#include <algorithm>

#include "platform/core/system_files.h"
#include "quality/analysis/stored_analysis.h"
#include "quality/record/cycle_record.h"
#include "archive/listing/report_conversion.h"
#include "archive/listing/report_listing.h"

AdviceBasis GatherAdviceBasis(const std::filesystem::path& folder, const ListFilter& filter, std::size_t latest) {
  struct Listed {
    std::string name, file;
  };
  std::vector<Listed> listed;  // newest first, as the listing hands them
  ListReports(folder, [&](const ReportEntry& e) {
    if (filter.Matches(e) && e.shape == ReportShape::Complete) listed.push_back({std::string(e.name), std::string(e.file)});
  });
  AdviceBasis basis;
  for (const Listed& l : listed) {
    // Skipped and unreadable reports do not count, so older reports are read to fill the quota;
    // latest 0 gathers nothing.
    if (basis.cycles.size() >= latest) break;
    const std::filesystem::path file = Utf8Path(l.file);
    const auto record = ReadCycleRecord(RecordPathFor(file));
    if (!record || record->sampleMs.empty()) {
      basis.skipped.push_back(l.name + ": нет записи цикла с временами отсчетов");
      continue;
    }
    const RecordedCycle recorded = RecordedCycleOf(*record);
    const auto profile = recorded.cycle.ProfileInForce();
    if (!profile) {
      basis.skipped.push_back(l.name + ": профиль контроллера не получен");
      continue;
    }
    ReportForExport report;
    // A true result is treated as a failure to read the report.
    if (ReadReportForExport(file, report)) {
      basis.unreadable.push_back(l.file);
      continue;
    }
    // Temperatures come from the report and their times from the record.
    AdvisorCycle cycle{l.name, *profile, StoredSamples(report.samples, record->sampleMs).samples,
                       recorded.cycle.stageChanges};
    basis.cycles.push_back(std::move(cycle));
    basis.files.push_back(l.file);
  }
  // Both lists are reversed together, so files stays aligned with cycles.
  std::reverse(basis.cycles.begin(), basis.cycles.end());
  std::reverse(basis.files.begin(), basis.files.end());
  return basis;
}
