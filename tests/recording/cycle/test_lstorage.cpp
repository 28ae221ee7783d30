/*
 * Tests LStorage, a table whose buffer holds one type-code byte per column followed by rows of
 * 4-byte integer cells; a cell of a date-time column holds an offset into a separate blob where
 * each date-time is appended as 8 bytes. Both buffers grow in 1024-byte steps, and growth goes
 * through the static LStorage::Reallocate hook, which the tests replace to make it fail. The tests
 * check that capacities, offsets and every row's values survive growth, shrinking, clearing and
 * failed allocation.
 */
#include "recording/cycle/lstorage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

// One second as a fraction of a day, so row i's time is i seconds.
constexpr double kSecond = 1.0 / 86400.0;

struct SampleTable : ::testing::Test {
  SampleTable() { table.SetColumns(SampleColumnTypes, 4); }

  // Appends rows in the program's order: the time first (it creates the row), then the cells.
  void Append(int count) {
    for (int i = 0; i < count; ++i) {
      // The next row index is the current count, so SetDateTime one past the end adds exactly one
      // row.
      const std::int32_t row = table.RowCount;
      table.SetDateTime(ColTime, row, row * kSecond);
      std::int32_t* cells = table.Row(row);
      // Distinct values per row and column let ExpectRowsIntact catch any cell moved or lost while
      // the buffer grows.
      cells[ColTr] = 1000 + row;
      cells[ColTi] = -row;
      cells[ColTe] = row * 7;
    }
  }

  void ExpectRowsIntact(int count) const {
    ASSERT_EQ(table.RowCount, count);
    for (int row = 0; row < count; ++row) {
      SCOPED_TRACE(row);
      EXPECT_EQ(table.GetDateTime(ColTime, row), row * kSecond);
      EXPECT_EQ(table.Row(row)[ColTr], 1000 + row);
      EXPECT_EQ(table.Row(row)[ColTi], -row);
      EXPECT_EQ(table.Row(row)[ColTe], row * 7);
    }
  }

  LStorage table;
};

// Makes every growth fail while it lives.
struct FailingAllocator {
  // Replaces the hook with one that returns nullptr; saved is initialised from the previous hook
  // before this body runs, so the destructor can restore it.
  FailingAllocator() { LStorage::Reallocate = [](void*, std::size_t) -> void* { return nullptr; }; }
  ~FailingAllocator() { LStorage::Reallocate = saved; }
  decltype(LStorage::Reallocate) saved = LStorage::Reallocate;
};

TEST_F(SampleTable, FreshTableLayout) {
  EXPECT_EQ(table.RowCount, 0);
  EXPECT_EQ(table.ColumnCount(), 4);
  EXPECT_EQ(table.BufferCapacity(), 1024);
  // 63 = (1024 - 4) / 16: the 4 type-code bytes come first, then rows of 4 columns × 4 bytes.
  EXPECT_EQ(table.RowCapacity(), 63);
  EXPECT_EQ(table.BlobCapacity(), 1024u);
  // Blob writes start at offset 2, so no stored value starts at offset 0 or 1.
  EXPECT_EQ(table.BlobWriteOffset(), 2u);

  Append(1);
  // The type codes sit in the 4 bytes before row 0; the first time value at blob offset 2.
  const auto* header = reinterpret_cast<const std::uint8_t*>(table.Row(0)) - 4;
  EXPECT_EQ(std::vector<int>(header, header + 4), (std::vector<int>{3, 0, 0, 0}));
  // The time cell holds the blob offset of its value, not the value itself.
  EXPECT_EQ(table.Row(0)[ColTime], 2);
  // One date-time takes 8 bytes: 2 + 8 = 10.
  EXPECT_EQ(table.BlobWriteOffset(), 10u);
}

TEST_F(SampleTable, GrowsInWholeStepsAndKeepsEveryRow) {
  // 64 rows need 4 + 64×16 = 1028 bytes, one step past 1024; 128 date-times end at 2 + 128×8 =
  // 1026, past the first blob step; 192 rows need 3076 bytes, so 4096.
  struct Point { int rows; std::int32_t buffer; std::uint32_t blob; };
  // 63 rows fit 1024 bytes, 127 fit 2048; 127 time values fit the first blob step.
  for (const Point p : {Point{63, 1024, 1024}, Point{64, 2048, 1024}, Point{127, 2048, 1024},
                        Point{128, 3072, 2048}, Point{192, 4096, 2048}}) {
    Append(p.rows - table.RowCount);
    SCOPED_TRACE(p.rows);
    EXPECT_EQ(table.BufferCapacity(), p.buffer);
    EXPECT_EQ(table.BlobCapacity(), p.blob);
    EXPECT_EQ(table.RowCapacity(), (p.buffer - 4) / 16);
    ExpectRowsIntact(p.rows);
  }
}

TEST_F(SampleTable, SetDateTimeBeyondTheEndCreatesZeroedRows) {
  // Writing row 10 of an empty table makes 11 rows; rows 0–9 are zero-filled and their times read
  // 0.0.
  table.SetDateTime(ColTime, 10, 5 * kSecond);
  EXPECT_EQ(table.RowCount, 11);
  EXPECT_EQ(table.GetDateTime(ColTime, 10), 5 * kSecond);
  for (int row = 0; row < 10; ++row) {
    EXPECT_EQ(table.GetDateTime(ColTime, row), 0.0);
    EXPECT_EQ(table.Row(row)[ColTr], 0);
  }
}

TEST_F(SampleTable, OverwriteAppendsANewValue) {
  Append(3);
  table.SetDateTime(ColTime, 1, 42 * kSecond);
  EXPECT_EQ(table.GetDateTime(ColTime, 1), 42 * kSecond);
  // An overwrite does not reuse the old 8 bytes: 3 appends plus 1 overwrite make 4 values, 2 + 32
  // = 34.
  EXPECT_EQ(table.BlobWriteOffset(), 2u + 4 * 8);
  EXPECT_EQ(table.RowCount, 3);
  EXPECT_EQ(table.GetDateTime(ColTime, 2), 2 * kSecond);
}

TEST_F(SampleTable, ClearAndShrinkKeepCapacities) {
  Append(200);
  const auto buffer = table.BufferCapacity();
  const auto blob = table.BlobCapacity();

  // Shrinking keeps rows 0–49 and leaves the capacity as it is.
  table.SetRowCount(50);
  EXPECT_EQ(table.RowCount, 50);
  EXPECT_EQ(table.BufferCapacity(), buffer);
  ExpectRowsIntact(50);

  table.Clear();
  EXPECT_EQ(table.RowCount, 0);
  EXPECT_EQ(table.BufferCapacity(), buffer);
  EXPECT_EQ(table.BlobCapacity(), blob);
  EXPECT_EQ(table.GetDateTime(ColTime, 5), 0.0);  // a stale row no longer reads a value
  // Clear also resets the blob write offset, so the next date-time goes to offset 2 again.
  Append(1);
  EXPECT_EQ(table.Row(0)[ColTime], 2);
}

TEST(LStorageColumns, OnlyBlobBackedCodesCreateABlob) {
  struct Case { std::vector<std::uint8_t> types; std::uint32_t blob; };
  // Codes 1, 3, 4 and 5 create a 1024-byte blob; a set made only of codes 0, 2, 6 and 255 creates
  // none.
  for (const Case& c : {Case{{0, 2, 6, 255}, 0}, Case{{0, 1}, 1024}, Case{{3}, 1024},
                        Case{{4, 0, 0}, 1024}, Case{{5, 5}, 1024}}) {
    LStorage table;
    table.SetColumns(c.types.data(), static_cast<std::int32_t>(c.types.size()));
    EXPECT_EQ(table.BlobCapacity(), c.blob) << int(c.types[0]);
  }
}

TEST(LStorageColumns, OrdinaryCellReadAsDateTimeStaysInsideTheBlob) {
  LStorage table;
  table.SetColumns(SampleColumnTypes, 4);
  table.SetDateTime(ColTime, 0, 1.5);
  table.Row(0)[ColTr] = std::numeric_limits<std::int32_t>::max();
  // The largest int in an ordinary cell, read as a blob offset, lies past the blob, and
  // GetDateTime returns 0.0 for it.
  EXPECT_EQ(table.GetDateTime(ColTr, 0), 0.0);

  LStorage noBlob;
  const std::uint8_t ordinary[] = {0};
  noBlob.SetColumns(ordinary, 1);
  noBlob.SetRowCount(1);
  // With no blob at all, a date-time read also returns 0.0.
  EXPECT_EQ(noBlob.GetDateTime(0, 0), 0.0);
}

TEST(LStorageColumns, MoreTypeCodesThanTheFirstBlockHolds) {
  std::vector<std::uint8_t> types(2000, 0);
  types.back() = 3;
  LStorage table;
  table.SetColumns(types.data(), 2000);
  // 2000 type-code bytes pass the first 1024-byte step, so the buffer is 2048 bytes with no room
  // for a row; SetDateTime grows it to make row 0.
  EXPECT_EQ(table.BufferCapacity(), 2048);
  EXPECT_EQ(table.RowCapacity(), 0);
  table.SetDateTime(1999, 0, 7.25);
  EXPECT_EQ(table.GetDateTime(1999, 0), 7.25);
  const auto* header = reinterpret_cast<const std::uint8_t*>(table.Row(0)) - 2000;
  EXPECT_EQ(header[1999], 3);
}

TEST(LStorageColumns, InvalidSetUpIsRefused) {
  LStorage table;
  EXPECT_THROW(table.SetColumns(SampleColumnTypes, 0), std::invalid_argument);
  // Neither refused call changes RowCount.
  EXPECT_THROW(table.SetRowCount(1), std::logic_error);  // no columns yet
  table.SetColumns(SampleColumnTypes, 4);
  EXPECT_THROW(table.SetRowCount(-1), std::invalid_argument);
  EXPECT_EQ(table.RowCount, 0);
}

TEST_F(SampleTable, FailedGrowthLeavesTheTableAsItWas) {
  Append(63);  // row buffer full
  {
    FailingAllocator failing;
    EXPECT_THROW(Append(1), std::bad_alloc);
    // Both a one-row growth and a large SetRowCount fail with bad_alloc and leave capacity and
    // rows as they were.
    EXPECT_THROW(table.SetRowCount(1000), std::bad_alloc);
  }
  EXPECT_EQ(table.BufferCapacity(), 1024);
  EXPECT_EQ(table.RowCapacity(), 63);
  ExpectRowsIntact(63);

  // With the hook restored, growth works again; after Clear, 127 appends fill the blob to 2 +
  // 127×8 = 1018.
  table.SetRowCount(127);
  table.Clear();
  Append(127);  // blob full now
  {
    FailingAllocator failing;
    EXPECT_THROW(Append(1), std::bad_alloc);
  }
  EXPECT_EQ(table.BlobCapacity(), 1024u);
  // The failed append wrote nothing to the blob.
  EXPECT_EQ(table.BlobWriteOffset(), 2u + 127 * 8);
  ExpectRowsIntact(127);
  Append(1);
  ExpectRowsIntact(128);
}

TEST(LStorageGrowth, FailedSetUpLeavesAnEmptyTable) {
  LStorage table;
  {
    FailingAllocator failing;
    // A failed SetColumns leaves no buffer, no blob and no columns.
    EXPECT_THROW(table.SetColumns(SampleColumnTypes, 4), std::bad_alloc);
  }
  EXPECT_EQ(table.BufferCapacity(), 0);
  EXPECT_EQ(table.BlobCapacity(), 0u);
  EXPECT_EQ(table.ColumnCount(), 0);
}

TEST_F(SampleTable, RowCountsBeyond32BitCapacitiesAreRefused) {
  Append(5);
  // 4 columns of 4 bytes: 2^31 - 1 rows need 32 GiB, which no 32-bit capacity describes.
  EXPECT_THROW(table.SetRowCount(std::numeric_limits<std::int32_t>::max()), std::bad_alloc);
  // The same limit holds when SetDateTime would create rows up to that index.
  EXPECT_THROW(table.SetDateTime(ColTime, std::numeric_limits<std::int32_t>::max(), 1.0),
               std::bad_alloc);
  EXPECT_EQ(table.BufferCapacity(), 1024);
  ExpectRowsIntact(5);
}

}  // namespace
