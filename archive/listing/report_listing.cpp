#include "archive/listing/report_listing.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "quality/record/cycle_record.h"
#include "archive/listing/listing_cache.h"
#include "recording/reports/report_names.h"
#include "recording/reports/report_tail.h"
#include "platform/core/parallel_work.h"
#include "platform/core/system_files.h"

namespace {

// A report this large is hours of samples beyond any cycle; it is listed from its tail alone and
// not measured.
constexpr std::size_t LargestReadReport = 256 << 20;

ListedQuality QualityOfRecord(const CycleRecord& record) {
  ListedQuality q;
  if (const auto& t = record.traceability) q.oven = t->oven, q.product = t->product, q.lot = t->lot, q.operatorName = t->operatorName;
  if (const auto& w = record.processWindow) q.window = w->windowName, q.pwi = w->pwi, q.processVerdict = w->verdict;
  if (const auto& r = record.reference; r && r->deviation) q.referenceMaxDelta = r->deviation->maxAbsDelta;
  return q;
}

// The description, and the duration, verdict and quality fields from the record when there is one;
// the metrics when a measurement is asked for. The report is read whole once for all of them: what
// it is (complete, cut off, no report) is judged on the whole file, as show and the statistics
// judge it, and the cache keeps that answer.
void ReadEntry(ReportEntry& entry, const FolderReader& folder, const std::string& fileName,
               const FolderEntry* recordFile, const ReportMeasurement* measurement) {
  const std::optional<std::string> bytes = folder.Read(fileName, LargestReadReport);
  const std::optional<ReportTail> tail = bytes ? TailOfWholeReport(*bytes) : ReadReportTail(folder, fileName);
  if (!tail) return;
  entry.description = tail->description;
  entry.shape = tail->shape;
  // A measurement takes the record's exact sample times; the listing alone needs none.
  const RecordDetail detail = measurement ? RecordDetail::Whole : RecordDetail::WithoutSampleTimes;
  const std::optional<CycleRecord> record = recordFile ? ReadCycleRecord(folder, recordFile->name, detail) : std::nullopt;
  if (record) {
    entry.durationSeconds = record->durationSeconds;
    entry.verdict = record->analysis.verdict;
    entry.quality = QualityOfRecord(*record);
  }
  if (bytes && measurement) entry.metrics = measurement->measure(*bytes, std::string(ReportNameOfFile(fileName)), record);
}

// A file changed this recently might change again within the same tick of the file system's
// clock and keep its version, so what was read of it is not kept.
constexpr std::int64_t SettledAfterNs = 3'000'000'000;

bool Settled(const FileVersion& version, std::int64_t nowNs) {
  return version.changedNs < nowNs - SettledAfterNs && version.modifiedNs < nowNs - SettledAfterNs;
}

// The folder's UTF-8 path with the separator that joins a file name to it.
std::string FolderPrefix(const std::filesystem::path& folder) {
  std::string prefix = Utf8Text(folder);
  if (!prefix.empty() && prefix.back() != '/' && prefix.back() != char(std::filesystem::path::preferred_separator))
    prefix += char(std::filesystem::path::preferred_separator);
  return prefix;
}

// The records of a folder that may belong to a report, ordered by stamp and name: each report's
// record is then found without asking the system.
class RecordsOfFolder {
 public:
  explicit RecordsOfFolder(const std::vector<FolderEntry>& entries) {
    for (const FolderEntry& entry : entries) {
      if (entry.regularFile && entry.name.ends_with(".json") && HasReportStamp(entry.name))
        records_.push_back({ReportStampKey(entry.name), &entry});
    }
    std::sort(records_.begin(), records_.end(), [](const Record& a, const Record& b) {
      return a.stamp != b.stamp ? a.stamp < b.stamp : a.entry->name < b.entry->name;
    });
  }
  // The entry of the record of that name (which has a stamp), or nullptr.
  const FolderEntry* Find(const std::string& name) const {
    const std::uint64_t stamp = ReportStampKey(name);
    const auto it = std::lower_bound(records_.begin(), records_.end(), name, [stamp](const Record& a, const std::string& b) {
      return a.stamp != stamp ? a.stamp < stamp : a.entry->name < b;
    });
    return it != records_.end() && it->entry->name == name ? it->entry : nullptr;
  }

 private:
  struct Record {
    std::uint64_t stamp;
    const FolderEntry* entry;
  };
  std::vector<Record> records_;
};

// A report of the folder with its record (nullptr: none stands beside it), both entries of the
// folder, and the versions of the two files.
struct ReportFiles {
  const FolderEntry* report;
  const FolderEntry* record;
  const std::optional<FileVersion>* reportVersion;  // into the versions asked at once
  const std::optional<FileVersion>* recordVersion;  // nullptr without a record
  std::optional<FileVersion> RecordVersion() const { return record ? *recordVersion : std::nullopt; }
  bool Versioned() const { return *reportVersion && (!record || *recordVersion); }
};

// The reports of the folder with their records, and the versions of all these files asked at
// once. The versions are taken before any reading, so a change in between shows next time.
std::vector<ReportFiles> FilesOfReports(const FolderReader& folder, const std::vector<FolderEntry>& folderEntries,
                                        std::vector<std::optional<FileVersion>>& versions) {
  const RecordsOfFolder records(folderEntries);
  std::vector<ReportFiles> files;
  std::vector<const std::string*> names;
  for (const FolderEntry* report : ReportsAmong(folderEntries, {})) {
    const FolderEntry* record = records.Find(RecordFileNameFor(report->name));
    files.push_back({report, record, nullptr, nullptr});
    names.push_back(&report->name);
    if (record) names.push_back(&record->name);
  }
  versions = folder.Versions(names);
  auto version = versions.cbegin();
  for (ReportFiles& file : files) {
    file.reportVersion = &*version++;
    if (file.record) file.recordVersion = &*version++;
  }
  return files;
}

// A listing that was killed while writing its cache leaves the temporary file behind. One that has
// not changed for this long belongs to no running listing (each writes its own within moments).
constexpr std::int64_t AbandonedAfterNs = 600'000'000'000;

void RemoveAbandonedCacheFiles(const FolderReader& folder, const std::vector<FolderEntry>& entries,
                               const std::string& prefix, std::int64_t nowNs) {
  const std::string temporary = std::string(ListingCacheFileName) + ".tmp";
  for (const FolderEntry& entry : entries) {
    if (!entry.regularFile || !entry.name.starts_with(temporary)) continue;
    const std::optional<FileVersion> version = folder.Version(entry.name);
    if (version && version->modifiedNs < nowNs - AbandonedAfterNs) RemoveFile(prefix + entry.name);
  }
}

}  // namespace

std::int64_t CurrentTimeNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool ListReports(const std::filesystem::path& reportDir, const std::function<void(const ReportEntry&)>& take,
                 std::int64_t nowNs, const ListingOptions& options) {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::absolute(reportDir, error);
  if (error) folder = reportDir;
  const FolderReader reader(folder);
  const std::vector<FolderEntry> folderEntries = reader.Entries();
  std::vector<std::optional<FileVersion>> versions;
  const std::vector<ReportFiles> reports = FilesOfReports(reader, folderEntries, versions);
  const ListingCache cache = ListingCache::Read(reader);

  // The reports the cache answers for, and the others read, many at once.
  const ReportMeasurement* measurement = options.measurement;
  ListingFacts cached;  // one for all, so that its text is allocated once
  const auto answered = [&](const ReportFiles& files) {
    return files.Versioned() && cache.Find(files.report->name, cached) && cached.report == **files.reportVersion &&
           cached.record == files.RecordVersion() &&
           (!measurement || (cached.metrics && cached.metrics->settings == measurement->settings));
  };
  std::vector<bool> fromCache(reports.size());
  std::vector<std::size_t> unanswered;
  for (std::size_t i = 0; i < reports.size(); ++i) {
    fromCache[i] = answered(reports[i]);
    if (!fromCache[i]) unanswered.push_back(i);
  }
  std::vector<ReportEntry> read(unanswered.size());
  std::atomic<std::size_t> done = reports.size() - unanswered.size();
  const auto cancelled = [&options] { return options.cancel && options.cancel->load(); };
  constexpr std::size_t ReportsPerThread = 64;  // a report read costs far more than a look at it
  SplitOverThreads(unanswered.size(), ReportsPerThread, [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end && !cancelled(); ++k) {
      const ReportFiles& files = reports[unanswered[k]];
      ReadEntry(read[k], reader, files.report->name, files.record, measurement);
      if (options.progress) options.progress(++done, reports.size());
    }
  });
  const bool handOver = !cancelled();

  // Handed over in order, and kept for the next listing.
  ListingCacheWriter nextCache(cache);
  std::string file = FolderPrefix(folder);
  const std::size_t prefixLength = file.size();
  auto nextRead = read.begin();
  ReportEntry answer;  // one for all those from the cache, so that its text is allocated once
  for (std::size_t i = 0; i < reports.size(); ++i) {
    const ReportFiles& files = reports[i];
    const std::string& fileName = files.report->name;
    ReportEntry* entry = &answer;
    if (fromCache[i]) {
      // Found again rather than kept from the first pass: ten thousand copies would cost more.
      cache.Find(fileName, cached);
      answer.description = cached.description;
      answer.shape = cached.shape;
      answer.durationSeconds = cached.durationSeconds;
      answer.verdict = cached.verdict;
      answer.quality = cached.quality;
      answer.metrics = measurement ? std::optional(cached.metrics->values) : std::nullopt;
      nextCache.Keep(fileName);
    } else {
      entry = &*nextRead++;
      // Only what was read whole and has settled is kept: anything else is read again next time.
      const bool whole = entry->description && (!files.record || entry->durationSeconds);
      if (whole && files.Versioned() && Settled(**files.reportVersion, nowNs) &&
          (!files.record || Settled(**files.recordVersion, nowNs))) {
        std::optional<MeasuredMetrics> metrics;
        if (measurement && entry->metrics) metrics = MeasuredMetrics{measurement->settings, *entry->metrics};
        nextCache.Add(fileName, {**files.reportVersion, *entry->description, entry->shape, files.RecordVersion(),
                                 entry->durationSeconds, entry->verdict, entry->quality, std::move(metrics)});
      }
    }
    if (!handOver) continue;
    file.resize(prefixLength);
    file += fileName;
    entry->name = ReportNameOfFile(fileName);
    entry->file = file;
    take(*entry);
  }
  if (nextCache.Changed()) nextCache.Write(folder);  // a folder that refuses it is listed all the same
  file.resize(prefixLength);
  RemoveAbandonedCacheFiles(reader, folderEntries, file, nowNs);
  return handOver;
}
