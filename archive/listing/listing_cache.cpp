#include "archive/listing/listing_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/atomic_file.h"


// The layout: "LORNLIST", the format number and the entry count as 32-bit numbers, the entries
// ordered by file name, and "END." after the last. Numbers are little-endian; texts are a 32-bit
// length and the bytes. An entry: the file name, the report's version, a byte of flags (which
// optional parts follow), the description, the record's version, the duration (a double's bits)
// and the verdict (a byte), then a byte of flags of the quality fields and those that are there:
// oven, product, lot, operator and window name (texts), PWI (a double's bits), the process verdict
// (a byte), the largest deviation from the reference run (a double's bits); then a byte that says
// whether measured metrics follow: the settings' fingerprint, a 16-bit mask of the metrics that
// have a value, and those values (doubles' bits).
// Last comes a 64-bit FNV-1a checksum of all bytes before it: a cache changed in any single byte (a
// flipped bit on the medium, a stray write) is no cache.

namespace {

constexpr std::string_view Magic = "LORNLIST";
constexpr std::string_view EndMark = "END.";
constexpr std::uint32_t FormatNumber = 5;
constexpr std::size_t ChecksumBytes = 8;
// A cache takes about a hundred bytes a report; anything far larger is not one of ours.
constexpr std::uint64_t LargestCacheBytes = 256u << 20;

constexpr unsigned HasRecord = 1, HasDuration = 2, HasVerdict = 4, CutOff = 8, NotReport = 16, AllFlags = 31;  // flags
constexpr unsigned HasPwi = 32, HasProcessVerdict = 64, HasReferenceMaxDelta = 128, AllQualityFlags = 255;  // quality flags; texts 1..16
constexpr unsigned HasMetrics = 1;

std::optional<std::string> ListedQuality::*const QualityTexts[] = {&ListedQuality::oven, &ListedQuality::product,
                                                                   &ListedQuality::lot, &ListedQuality::operatorName,
                                                                   &ListedQuality::window};
constexpr unsigned QualityTextCount = std::size(QualityTexts);

// Each step is a bijection of the state for a given byte, so one changed byte always changes it.
std::uint64_t Checksum(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}
  void Number(std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out_ += static_cast<char>((value >> (8 * i)) & 0xFF);
  }
  void Text(std::string_view text) {
    Number(text.size(), 4);
    out_ += text;
  }
  void Double(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Number(bits, 8);
  }
  void Version(const FileVersion& version) {
    Number(version.size, 8);
    Number(static_cast<std::uint64_t>(version.modifiedNs), 8);
    Number(static_cast<std::uint64_t>(version.changedNs), 8);
    Number(version.id, 8);
  }

 private:
  std::string& out_;
};

// Reads what Writer wrote; once anything is missing or out of range it fails for good.
class Reader {
 public:
  Reader(std::string_view bytes, std::size_t at) : bytes_(bytes), at_(at) {}
  bool Ok() const { return ok_; }
  void Fail() { ok_ = false; }
  std::size_t At() const { return at_; }

  std::uint64_t U8() { return Fixed<1>(); }
  std::uint64_t U16() { return Fixed<2>(); }
  std::uint64_t U32() { return Fixed<4>(); }
  std::uint64_t U64() { return Fixed<8>(); }
  std::string_view Raw(std::size_t length) {
    if (!Have(length)) return {};
    const std::string_view raw = bytes_.substr(at_, length);
    at_ += length;
    return raw;
  }
  std::string_view Text() { return Raw(U32()); }
  double Double() {
    const std::uint64_t bits = U64();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  std::optional<Verdict> VerdictByte() {
    const std::uint64_t verdict = U8();
    if (verdict > static_cast<std::uint64_t>(Verdict::Unknown)) Fail();
    return static_cast<Verdict>(verdict);
  }
  FileVersion Version() {
    FileVersion version;
    version.size = U64();
    version.modifiedNs = static_cast<std::int64_t>(U64());
    version.changedNs = static_cast<std::int64_t>(U64());
    version.id = U64();
    return version;
  }

 private:
  // A fixed width lets the compiler read the number in one load.
  template <int Bytes>
  std::uint64_t Fixed() {
    if (!Have(Bytes)) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + at_);
    std::uint64_t value = 0;
    for (int i = 0; i < Bytes; ++i) value |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    at_ += Bytes;
    return value;
  }
  bool Have(std::size_t length) {
    ok_ = ok_ && bytes_.size() - at_ >= length;
    return ok_;
  }
  std::string_view bytes_;
  std::size_t at_;
  bool ok_ = true;
};

// One entry after its file name; fails the reader on values out of range.
void ReadFacts(Reader& in, ListingFacts& facts) {
  facts.report = in.Version();
  const std::uint64_t flags = in.U8();
  if ((flags & ~std::uint64_t{AllFlags}) || ((flags & CutOff) && (flags & NotReport))) in.Fail();
  facts.shape = flags & CutOff ? ReportShape::CutOff : flags & NotReport ? ReportShape::NotReport : ReportShape::Complete;
  facts.description.assign(in.Text());
  facts.record.reset();
  facts.durationSeconds.reset();
  facts.verdict.reset();
  if (flags & HasRecord) facts.record = in.Version();
  if (flags & HasDuration) {
    facts.durationSeconds = in.Double();
    if (!std::isfinite(*facts.durationSeconds)) in.Fail();
  }
  if (flags & HasVerdict) facts.verdict = in.VerdictByte();
  const std::uint64_t quality = in.U8();
  if (quality & ~std::uint64_t{AllQualityFlags}) in.Fail();
  facts.quality = {};
  for (unsigned k = 0; k < QualityTextCount; ++k)
    if (quality & (1u << k)) facts.quality.*QualityTexts[k] = std::string(in.Text());
  if (quality & HasPwi) {
    facts.quality.pwi = in.Double();
    if (!std::isfinite(*facts.quality.pwi)) in.Fail();
  }
  if (quality & HasProcessVerdict) facts.quality.processVerdict = in.VerdictByte();
  if (quality & HasReferenceMaxDelta) {
    facts.quality.referenceMaxDelta = in.Double();
    if (!std::isfinite(*facts.quality.referenceMaxDelta)) in.Fail();
  }
  facts.metrics.reset();
  const std::uint64_t measured = in.U8();
  if (measured & ~std::uint64_t{HasMetrics}) in.Fail();
  if (!(measured & HasMetrics)) return;
  MeasuredMetrics& metrics = facts.metrics.emplace();
  metrics.settings = in.U64();
  const std::uint64_t mask = in.U16();
  if (mask >> ProcessMetricCount) in.Fail();
  for (int m = 0; m < ProcessMetricCount; ++m) {
    if (!(mask & (1u << m))) continue;
    metrics.values[m] = in.Double();
    if (!std::isfinite(*metrics.values[m])) in.Fail();
  }
}

void WriteEntry(std::string& out, std::string_view fileName, const ListingFacts& facts) {
  Writer w(out);
  w.Text(fileName);
  w.Version(facts.report);
  w.Number((facts.record ? HasRecord : 0) | (facts.durationSeconds ? HasDuration : 0) | (facts.verdict ? HasVerdict : 0) |
               (facts.shape == ReportShape::CutOff ? CutOff : 0) | (facts.shape == ReportShape::NotReport ? NotReport : 0),
           1);
  w.Text(facts.description);
  if (facts.record) w.Version(*facts.record);
  if (facts.durationSeconds) w.Double(*facts.durationSeconds);
  if (facts.verdict) w.Number(static_cast<std::uint64_t>(*facts.verdict), 1);
  const ListedQuality& q = facts.quality;
  unsigned quality = (q.pwi ? HasPwi : 0) | (q.processVerdict ? HasProcessVerdict : 0) |
                     (q.referenceMaxDelta ? HasReferenceMaxDelta : 0);
  for (unsigned k = 0; k < QualityTextCount; ++k) quality |= (q.*QualityTexts[k]) ? 1u << k : 0;
  w.Number(quality, 1);
  for (unsigned k = 0; k < QualityTextCount; ++k)
    if (q.*QualityTexts[k]) w.Text(*(q.*QualityTexts[k]));
  if (q.pwi) w.Double(*q.pwi);
  if (q.processVerdict) w.Number(static_cast<std::uint64_t>(*q.processVerdict), 1);
  if (q.referenceMaxDelta) w.Double(*q.referenceMaxDelta);
  w.Number(facts.metrics ? HasMetrics : 0, 1);
  if (!facts.metrics) return;
  w.Number(facts.metrics->settings, 8);
  unsigned mask = 0;
  for (int m = 0; m < ProcessMetricCount; ++m) mask |= facts.metrics->values[m] ? 1u << m : 0;
  w.Number(mask, 2);
  for (const auto& value : facts.metrics->values)
    if (value) w.Double(*value);
}

}  // namespace

ListingCache ListingCache::Parse(std::string bytes) {
  ListingCache cache;
  cache.bytes_ = std::move(bytes);
  if (cache.bytes_.size() < ChecksumBytes) return {};
  const std::size_t checked = cache.bytes_.size() - ChecksumBytes;
  if (Reader(cache.bytes_, checked).U64() != Checksum(std::string_view(cache.bytes_).substr(0, checked))) return {};
  Reader in(std::string_view(cache.bytes_).substr(0, checked), 0);
  if (in.Raw(Magic.size()) != Magic || in.U32() != FormatNumber) return {};
  const std::uint64_t count = in.U32();
  constexpr std::size_t SmallestEntryBytes = 4 + 32 + 1 + 4 + 1 + 1;
  ListingFacts facts;  // checked and dropped; one for all, so that its text is allocated once
  cache.index_.reserve(std::min<std::uint64_t>(count, cache.bytes_.size() / SmallestEntryBytes));
  for (std::uint64_t i = 0; i < count && in.Ok(); ++i) {
    const std::size_t begin = in.At();
    const std::size_t nameLength = in.U32();
    const std::size_t nameBegin = in.At();
    in.Raw(nameLength);
    ReadFacts(in, facts);
    cache.index_.push_back({nameBegin, nameLength, begin, in.At()});
  }
  if (!in.Ok() || in.Raw(EndMark.size()) != EndMark || in.At() != checked) return {};
  const auto byName = [&cache](const Entry& a, const Entry& b) { return cache.NameOf(a) < cache.NameOf(b); };
  if (!std::is_sorted(cache.index_.begin(), cache.index_.end(), byName))
    std::sort(cache.index_.begin(), cache.index_.end(), byName);
  return cache;
}

ListingCache ListingCache::Read(const FolderReader& folder) {
  const std::string name(ListingCacheFileName);
  const std::optional<FileVersion> version = folder.Version(name);
  if (!version || version->size > LargestCacheBytes) return {};
  // The whole file in one read; one that grew meanwhile yields its end, which does not parse.
  std::optional<std::string> bytes = folder.Tail(name, version->size);
  return bytes ? Parse(std::move(*bytes)) : ListingCache();
}

const ListingCache::Entry* ListingCache::Lookup(std::string_view fileName) const {
  // The listing goes through the reports in order, so the next one is mostly beside the last.
  for (const std::size_t near : {finger_ - 1, finger_ + 1, finger_}) {
    if (near < index_.size() && NameOf(index_[near]) == fileName) return &index_[finger_ = near];
  }
  const auto it = std::lower_bound(index_.begin(), index_.end(), fileName,
                                   [this](const Entry& entry, std::string_view name) { return NameOf(entry) < name; });
  if (it == index_.end() || NameOf(*it) != fileName) return nullptr;
  finger_ = static_cast<std::size_t>(it - index_.begin());
  return &*it;
}

bool ListingCache::Find(std::string_view fileName, ListingFacts& facts) const {
  const Entry* entry = Lookup(fileName);
  if (!entry) return false;
  Reader in(bytes_, entry->begin);
  in.Text();
  ReadFacts(in, facts);  // checked whole by Parse
  return true;
}

std::string ListingCacheWriter::Serialize() const {
  // Both parts merged by file name, so that the next reader need not sort.
  std::vector<std::pair<std::string_view, const ListingFacts*>> entries;
  entries.reserve(kept_.size() + added_.size());
  for (const std::string_view name : kept_) entries.emplace_back(name, nullptr);
  for (const auto& [name, facts] : added_) entries.emplace_back(name, &facts);
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  std::string out;
  out.reserve(previous_.bytes_.size() + 128 * added_.size());
  out += Magic;
  Writer w(out);
  w.Number(FormatNumber, 4);
  const std::size_t countAt = out.size();
  w.Number(0, 4);
  std::uint32_t count = 0;
  for (const auto& [name, facts] : entries) {
    if (facts) {
      WriteEntry(out, name, *facts);
    } else if (const ListingCache::Entry* entry = previous_.Lookup(name)) {
      out.append(previous_.bytes_, entry->begin, entry->end - entry->begin);
    } else {
      continue;
    }
    ++count;
  }
  for (int i = 0; i < 4; ++i) out[countAt + i] = static_cast<char>((count >> (8 * i)) & 0xFF);
  out += EndMark;
  w.Number(Checksum(out), ChecksumBytes);
  return out;
}

bool ListingCacheWriter::Write(const std::filesystem::path& folder) const {
  const std::string target = Utf8Text(folder / ListingCacheFileName);
  return !ReplaceFileAtomically(target, Serialize());
}
