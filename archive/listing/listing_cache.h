#pragma once
// What listing a report folder learnt of each report, kept beside the reports (".lorn-list.cache")
// so that the next listing opens only the reports and records that changed since: a folder of ten
// thousand reports then costs one look at each file instead of reading it and its record.
//
// An entry is believed only while the report and its record keep the versions it was made from.
// The file is a cache: one that is missing, damaged, of another format or unwritable only makes
// the listing read every report again.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quality/analysis/conformance.h"
#include "platform/core/folder_reader.h"
#include "platform/core/system_files.h"
#include "quality/qc/process_metrics.h"
#include "recording/reports/report_shape.h"

inline constexpr std::string_view ListingCacheFileName = ".lorn-list.cache";

// What a record says of the lot and the process window, as the listing shows it.
struct ListedQuality {
  std::optional<std::string> oven, product, lot, operatorName;  // nullopt: not in the record
  std::optional<double> pwi;
  std::optional<Verdict> processVerdict;
  std::optional<std::string> window;  // the process window the record judged the cycle against
  std::optional<double> referenceMaxDelta;  // °C, the largest |ΔT| from the reference run
  bool operator==(const ListedQuality&) const = default;
};

// A report's process metrics as the statistics across cycles take them, measured with the settings
// whose fingerprint is `settings`: kept so that a second pass over a folder reads no report.
struct MeasuredMetrics {
  std::uint64_t settings = 0;
  ProcessMetrics values;
  bool operator==(const MeasuredMetrics&) const = default;
};

struct ListingFacts {
  FileVersion report;
  std::string description;
  ReportShape shape = ReportShape::Complete;
  std::optional<FileVersion> record;  // nullopt: the report had no record beside it
  std::optional<double> durationSeconds;
  std::optional<Verdict> verdict;
  ListedQuality quality;
  std::optional<MeasuredMetrics> metrics;  // nullopt: the listing that read it measured nothing
  bool operator==(const ListingFacts&) const = default;
};

// A cache as read: its bytes, and its entries by the report's file name (file-system bytes),
// decoded only when asked for.
class ListingCache {
 public:
  ListingCache() = default;
  // The entries of a serialized cache; none when the bytes are not a whole cache of this format.
  static ListingCache Parse(std::string bytes);
  // The cache of the open folder; empty when there is none or it cannot be read or parsed.
  static ListingCache Read(const FolderReader& folder);

  std::size_t Size() const { return index_.size(); }
  // Fills facts with the entry of fileName (reusing its text's memory); false when there is none.
  bool Find(std::string_view fileName, ListingFacts& facts) const;

 private:
  friend class ListingCacheWriter;
  struct Entry {  // offsets into bytes_, which stay valid when the cache is moved
    std::size_t nameBegin, nameLength;
    std::size_t begin, end;  // the whole entry
  };
  std::string_view NameOf(const Entry& entry) const { return std::string_view(bytes_).substr(entry.nameBegin, entry.nameLength); }
  const Entry* Lookup(std::string_view fileName) const;
  std::string bytes_;
  std::vector<Entry> index_;  // by file name
  // Where the last lookup ended: a listing asks for neighbours in turn (not for use on threads).
  mutable std::size_t finger_ = 0;
};

// The next cache: the entries of the previous one that still hold, and new ones. The file names
// given are looked at only by Serialize and Write, so they must outlive the writer.
class ListingCacheWriter {
 public:
  explicit ListingCacheWriter(const ListingCache& previous) : previous_(previous) {}
  void Keep(std::string_view fileName) { kept_.push_back(fileName); }
  void Add(std::string_view fileName, ListingFacts facts) { added_.emplace_back(fileName, std::move(facts)); }
  // True when the next cache differs from the previous: entries added, or entries not kept.
  bool Changed() const { return !added_.empty() || kept_.size() != previous_.Size(); }

  std::string Serialize() const;
  // Replaces the folder's cache as a whole (a new file renamed into place, so a reader never sees
  // half of one); false when the folder refuses it.
  bool Write(const std::filesystem::path& folder) const;

 private:
  const ListingCache& previous_;
  std::vector<std::string_view> kept_;
  std::vector<std::pair<std::string_view, ListingFacts>> added_;
};
