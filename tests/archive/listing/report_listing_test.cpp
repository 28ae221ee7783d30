// Listing a report folder through the listing cache beside it: the cache read back whole or not
// at all, believed while the files keep their versions, and never showing a change late.
#include "archive/listing/report_listing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "quality/record/cycle_record.h"
#include "archive/listing/listing_cache.h"
#include "tests/recording/reports/report_fixture.h"

namespace fs = std::filesystem;

namespace {

// What a listing says of one report, kept beyond the call.
struct Listed {
  std::string name, file;
  std::optional<std::string> description;
  std::optional<double> durationSeconds;
  std::optional<Verdict> verdict;
  bool operator==(const Listed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Listed& l) {
  return out << l.name << " | " << l.description.value_or("<unreadable>") << " | "
             << (l.durationSeconds ? std::to_string(*l.durationSeconds) : "-") << " | "
             << (l.verdict ? static_cast<int>(*l.verdict) : -1);
}

// A time well after the files were written: all of them have settled and may be cached.
std::int64_t Later() { return CurrentTimeNs() + std::chrono::nanoseconds(std::chrono::minutes(1)).count(); }

std::vector<Listed> List(const fs::path& folder, std::int64_t nowNs = Later()) {
  std::vector<Listed> listed;
  ListReports(
      folder,
      [&](const ReportEntry& e) {
        listed.push_back({std::string(e.name), std::string(e.file), e.description, e.durationSeconds, e.verdict});
      },
      nowNs);
  return listed;
}

std::string RecordJson(double seconds, Verdict verdict) {
  CycleRecord record;
  record.durationSeconds = seconds;
  record.analysis.verdict = verdict;
  return CycleRecordToJson(record);
}

ListingCache CacheOf(const fs::path& folder) { return ListingCache::Read(FolderReader(folder)); }

// Three reports, two of them with the record of their cycle.
class ListingCacheFolder {
 public:
  ListingCacheFolder() {
    dir.Write("2024.03.15 14.05.09.xls", ReportBytes({{0, 25, 24, 23}}, "Плата 1"));
    dir.Write("2024.03.16 08.00.00.xls", ReportBytes({{0, 25, 24, 23}}, "Плата 2"));
    dir.Write("2024.03.16 08.00.00.json", RecordJson(261.5, Verdict::Pass));
    dir.Write("2024.03.17 09.30.00.xls", ReportBytes({{0, 25, 24, 23}}, "Плата 3"));
    dir.Write("2024.03.17 09.30.00.json", RecordJson(300, Verdict::Fail));
  }
  fs::path File(const std::string& name) const { return dir.Path() / name; }
  // The listing of the folder read afresh, with no cache to believe.
  std::vector<Listed> Fresh() const {
    fs::remove(File(std::string(ListingCacheFileName)));
    return List(dir.Path());
  }
  // Waits until the file system's clock has passed the change time of every file of the folder,
  // so that a change made then gets a later time even where times are kept in coarse ticks.
  void WaitForTheClockPastTheFiles() const {
    std::int64_t newest = 0;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
      newest = std::max(newest, ReadFileVersion(entry.path())->changedNs);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      dir.Write("clock", "tick");
      const FileVersion tick = *ReadFileVersion(File("clock"));
      if (tick.changedNs > newest && tick.modifiedNs > newest) {
        fs::remove(File("clock"));
        return;
      }
    }
    FAIL() << "the file system's clock did not move";
  }
  TempReportDir dir;
};

TEST(ListingCache, TheNextListingBelievesWhatTheFirstLeft) {
  const ListingCacheFolder folder;
  const TempReportDir& dir = folder.dir;
  const std::vector<Listed> first = List(dir.Path());
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0].name, "2024.03.17 09.30.00");
  EXPECT_EQ(first[0].verdict, Verdict::Fail);
  EXPECT_EQ(first[1].durationSeconds, 261.5);
  EXPECT_EQ(first[2].description, "Плата 1");
  EXPECT_EQ(first[2].durationSeconds, std::nullopt);
  ASSERT_EQ(CacheOf(dir.Path()).Size(), 3u);

  // A cache entry that matches the files' versions is taken as it stands, without reading them.
  const ListingCache cache = CacheOf(dir.Path());
  ListingFacts facts;
  ASSERT_TRUE(cache.Find("2024.03.16 08.00.00.xls", facts));
  facts.description = "из кэша";
  ListingCacheWriter planted(cache);
  planted.Keep("2024.03.15 14.05.09.xls");
  planted.Keep("2024.03.17 09.30.00.xls");
  planted.Add("2024.03.16 08.00.00.xls", facts);
  ASSERT_TRUE(planted.Write(dir.Path()));
  std::vector<Listed> expected = first;
  expected[1].description = "из кэша";
  EXPECT_EQ(List(dir.Path()), expected);
}

// Whatever happens to a report or its record after a listing, the next listing shows it as a
// listing of the folder read afresh does.
TEST(ListingCache, EveryChangeShowsAtTheNextListing) {
  struct Case {
    const char* what;
    void (*change)(const ListingCacheFolder& f);
    bool changesTheListing = true;
  };
  const Case cases[] = {
      {"a description appended",
       [](const ListingCacheFolder& f) {
         std::ofstream(f.File("2024.03.15 14.05.09.xls"), std::ios::binary | std::ios::app) << "Плата 1 проверена\r\n";
       }},
      {"rewritten in place, same size, old time put back",
       [](const ListingCacheFolder& f) {
         const auto time = fs::last_write_time(f.File("2024.03.15 14.05.09.xls"));
         f.dir.Write("2024.03.15 14.05.09.xls", ReportBytes({{0, 25, 24, 23}}, "Плата 9"));
         fs::last_write_time(f.File("2024.03.15 14.05.09.xls"), time);
       }},
      {"replaced by another report renamed over it",
       [](const ListingCacheFolder& f) {
         f.dir.Write("new.tmp", ReportBytes({{0, 25, 24, 23}}, "Плата 8"));
         fs::rename(f.File("new.tmp"), f.File("2024.03.15 14.05.09.xls"));
       }},
      {"a report deleted", [](const ListingCacheFolder& f) { fs::remove(f.File("2024.03.16 08.00.00.xls")); }},
      {"a report added",
       [](const ListingCacheFolder& f) {
         f.dir.Write("2024.03.18 10.00.00.xls", ReportBytes({{0, 25, 24, 23}}, "Плата 4"));
       }},
      {"a record added",
       [](const ListingCacheFolder& f) { f.dir.Write("2024.03.15 14.05.09.json", RecordJson(42, Verdict::Unknown)); }},
      {"a record rewritten in place",
       [](const ListingCacheFolder& f) { f.dir.Write("2024.03.16 08.00.00.json", RecordJson(261.5, Verdict::Fail)); }},
      {"a record deleted", [](const ListingCacheFolder& f) { fs::remove(f.File("2024.03.17 09.30.00.json")); }},
      {"the cache overwritten with garbage",
       [](const ListingCacheFolder& f) { f.dir.Write(std::string(ListingCacheFileName), "LORNLIST\x01garbage"); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ListingCacheFolder folder;
    const std::vector<Listed> before = List(folder.dir.Path());
    folder.WaitForTheClockPastTheFiles();
    c.change(folder);
    const std::vector<Listed> listed = List(folder.dir.Path());
    if (c.changesTheListing) {
      EXPECT_NE(listed, before);
    }
    EXPECT_EQ(listed, folder.Fresh());
  }
}

TEST(ListingCache, FilesChangedJustNowAreReadAgainNextTime) {
  const ListingCacheFolder folder;
  const TempReportDir& dir = folder.dir;
  // Listed at the time they were written: they may change again within the same tick, unseen.
  EXPECT_EQ(List(dir.Path(), CurrentTimeNs()).size(), 3u);
  EXPECT_EQ(CacheOf(dir.Path()).Size(), 0u);
  List(dir.Path());
  EXPECT_EQ(CacheOf(dir.Path()).Size(), 3u);
}

TEST(ListingCache, AFolderThatRefusesTheCacheIsListedAllTheSame) {
  const ListingCacheFolder folder;
  const TempReportDir& dir = folder.dir;
  const std::vector<Listed> expected = folder.Fresh();
  const fs::path cacheFile = folder.File(std::string(ListingCacheFileName));
  fs::remove(cacheFile);
  fs::create_directory(cacheFile);  // the name is taken by a folder
  EXPECT_EQ(List(dir.Path()), expected);
  EXPECT_EQ(List(dir.Path()), expected);
  EXPECT_TRUE(fs::is_directory(cacheFile));
  EXPECT_EQ(List(dir.Path() / "missing"), std::vector<Listed>());
}

// Hundreds of reports are read on several threads; each keeps its own facts, in the list's order.
TEST(ListingCache, ManyReportsReadAtOnceAreEachTheirOwn) {
  TempReportDir dir;
  constexpr int Reports = 300;
  const Verdict verdicts[] = {Verdict::Pass, Verdict::Fail, Verdict::Unknown};
  for (int i = 0; i < Reports; ++i) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "2024.%02d.%02d %02d.00.00", 1 + i / 100, 1 + i / 4 % 25, i % 4);
    dir.Write(std::string(stamp) + ".xls", ReportBytes({{0, 25, 24, 23}}, "Плата " + std::to_string(i)));
    if (i % 2) dir.Write(std::string(stamp) + ".json", RecordJson(i, verdicts[i % 3]));
  }
  const std::vector<Listed> first = List(dir.Path());
  ASSERT_EQ(first.size(), static_cast<std::size_t>(Reports));
  for (int n = 0; n < Reports; ++n) {
    const int i = Reports - 1 - n;  // newest first
    const Listed& l = first[static_cast<std::size_t>(n)];
    EXPECT_EQ(l.description, "Плата " + std::to_string(i)) << l;
    EXPECT_EQ(l.durationSeconds, i % 2 ? std::optional<double>(i) : std::nullopt) << l;
    EXPECT_EQ(l.verdict, i % 2 ? std::optional(verdicts[i % 3]) : std::nullopt) << l;
  }
  EXPECT_EQ(CacheOf(dir.Path()).Size(), static_cast<std::size_t>(Reports));
  EXPECT_EQ(List(dir.Path()), first);
}

// A cache file left by a listing killed while writing it is removed once it is clearly abandoned;
// one that a running listing may still be writing stays.
TEST(ListingCache, AbandonedTemporaryFilesAreRemoved) {
  ListingCacheFolder folder;
  const std::string temporary = std::string(ListingCacheFileName) + ".tmp4242-0";
  folder.dir.Write(temporary, "half a cache");
  folder.dir.Write(temporary + "1", "being written");
  fs::last_write_time(folder.File(temporary), fs::file_time_type::clock::now() - std::chrono::hours(1));
  EXPECT_EQ(List(folder.dir.Path()).size(), 3u);
  EXPECT_FALSE(fs::exists(folder.File(temporary)));
  EXPECT_TRUE(fs::exists(folder.File(temporary + "1")));
}

ListingFacts Facts(std::uint64_t size, std::string description, std::optional<double> seconds,
                   std::optional<Verdict> verdict, ReportShape shape = ReportShape::Complete) {
  ListingFacts facts;
  facts.shape = shape;
  facts.report = {size, 1'700'000'000'123'456'789, 1'700'000'001'000'000'000, 42};
  facts.description = std::move(description);
  if (seconds) facts.record = FileVersion{900, -5, 7, 43};
  facts.durationSeconds = seconds;
  facts.verdict = verdict;
  return facts;
}

ListingFacts WithQuality(ListingFacts facts) {
  facts.quality = {"Печь 2", "ПУ-12", std::nullopt, "", 106.11, Verdict::Fail, "SAC305 (J-STD-020)"};
  facts.metrics = MeasuredMetrics{0xFEDCBA9876543210ull, {241.5, std::nullopt, 75.25}};
  return facts;
}

// A cache reads back exactly, and a cache cut short or damaged reads as none: never as a
// different listing.
TEST(ListingCacheFile, ReadsBackWholeOrNotAtAll) {
  const std::vector<std::pair<std::string, ListingFacts>> entries = {
      {"2024.03.17 09.30.00.xls", WithQuality(Facts(1, "Плата 3", 300, Verdict::Fail))},
      {"2024.03.15 14.05.09.XLS", Facts(2, "", std::nullopt, std::nullopt)},
      {"2024.03.16 08.00.00 копия\t\n.xls", Facts(3, std::string("\0\r\n", 3), 0.25, Verdict::Unknown)},
      {"2024.03.18 10.00.00 \xFF.xls", Facts(4, "", std::nullopt, std::nullopt, ReportShape::CutOff)},
      {"2024.03.19 10.00.00.xls", Facts(5, "", std::nullopt, std::nullopt, ReportShape::NotReport)},
  };
  const ListingCache none;
  ListingCacheWriter writer(none);
  for (const auto& [name, facts] : entries) writer.Add(name, facts);
  EXPECT_TRUE(writer.Changed());
  const std::string bytes = writer.Serialize();

  const ListingCache cache = ListingCache::Parse(bytes);
  ASSERT_EQ(cache.Size(), entries.size());
  for (const auto& [name, facts] : entries) {
    ListingFacts read;
    ASSERT_TRUE(cache.Find(name, read)) << name;
    EXPECT_EQ(read, facts) << name;
  }
  ListingFacts read;
  EXPECT_FALSE(cache.Find("2024.03.15 14.05.09.xls", read)) << "names are bytes: letter case counts";

  for (std::size_t length = 0; length < bytes.size(); ++length)
    ASSERT_EQ(ListingCache::Parse(bytes.substr(0, length)).Size(), 0u) << "cut to " << length;
  EXPECT_EQ(ListingCache::Parse(bytes + "x").Size(), 0u);
  std::string otherFormat = bytes;
  otherFormat[8] = 2;  // the format before the quality fields and the shape
  EXPECT_EQ(ListingCache::Parse(otherFormat).Size(), 0u);
  // A flipped bit anywhere (a verdict that would read "норма", a length, the checksum itself)
  // makes it no cache.
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    for (const char bit : {'\x01', '\x80'}) {
      std::string flipped = bytes;
      flipped[at] ^= bit;
      ASSERT_EQ(ListingCache::Parse(flipped).Size(), 0u) << "byte " << at;
    }
  }
  EXPECT_EQ(ListingCache::Parse(std::string(4096, '\xFF')).Size(), 0u);

  // Entries kept are carried over byte for byte, in the order that needs no sorting.
  // A duration that is no number is no cache's either: JSON could not carry it.
  ListingCacheWriter withNaN(none);
  withNaN.Add("2024.03.17 09.30.00.xls", Facts(1, "", std::nan(""), std::nullopt));
  EXPECT_EQ(ListingCache::Parse(withNaN.Serialize()).Size(), 0u);

  ListingCacheWriter next(cache);
  next.Keep("2024.03.17 09.30.00.xls");
  next.Keep("2024.03.16 08.00.00 копия\t\n.xls");
  EXPECT_TRUE(next.Changed()) << "one entry dropped";
  const ListingCache kept = ListingCache::Parse(next.Serialize());
  ASSERT_EQ(kept.Size(), 2u);
  ASSERT_TRUE(kept.Find("2024.03.16 08.00.00 копия\t\n.xls", read));
  EXPECT_EQ(read, entries[2].second);
  EXPECT_FALSE(kept.Find("2024.03.15 14.05.09.XLS", read));

  ListingCacheWriter same(kept);
  same.Keep("2024.03.16 08.00.00 копия\t\n.xls");
  same.Keep("2024.03.17 09.30.00.xls");
  EXPECT_FALSE(same.Changed());
}

}  // namespace
