// `lorn-report cfx`: the messages of the recorded cycles of a folder, oldest first, from a date on,
// with the identifiers the live link gives the same cycles.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <fstream>
#include <sstream>

#include "archive/report_tool/cfx_backfill.h"
#include "tests/quality/analysis/synthetic_curves.h"
#include "tests/temp_folder.h"

namespace {

// Three recorded cycles are written in an order that matches neither their dates nor the output.
// One record is unreadable. The call must pick the two cycles from the given moment on and emit
// them oldest first.
TEST(CfxBackfillTest, RecordsOfTheFolderFromTheDateOnOldestFirst) {
  const std::filesystem::path folder = MakeTempFolder("cfx-backfill-");
  const CycleData cycle = CycleOf(SampleCurve(ReflowCorners, EvenTimes(260)), StandardProfile());
  // Starts are day numbers, with the time of day as a fraction. Day + 1 + 8/24 is the 16th at
  // 08:00, day − 1 + 8/24 the 14th at 08:00, and day + 9.5/24 the 15th at 09:30. Each matches the
  // stamp at the same index of names.
  const double day = *BackfillDate("2024-03-15");
  const std::string names[] = {"2024.03.16 08.00.00.xls", "2024.03.14 08.00.00.xls", "2024.03.15 09.30.00.xls"};
  const double starts[] = {day + 1 + 8 / 24.0, day - 1 + 8 / 24.0, day + 9.5 / 24};
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(WriteCycleRecord(folder / (CycleStampOf(names[i]) + ".json"),
                                 MakeCycleRecord(cycle, AnalyseCycle(cycle, {}), "COM7", names[i], starts[i], starts[i] + 0.003)));
  // A record cut off after its opening brace: the count below leaves it out.
  std::ofstream(folder / "broken.json") << "{";

  std::ostringstream out;
  // From 09:00 on the 15th, the 14th's cycle is too early, while the 15th's at 09:30 and the
  // 16th's pass. That gives 2 cycles, and six lines means three messages per cycle.
  EXPECT_EQ(WriteCfxBackfill(folder, BackfillDate("2024-03-15T09:00"), {"lorn.o"}, out), 2);
  std::vector<QJsonObject> lines;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) lines.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(line)).object());
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0]["MessageName"].toString(), "CFX.Production.WorkStarted");
  EXPECT_EQ(lines[0]["MessageBody"].toObject()["RecipeName"].toString(), "standard Ta=150 ta=60 Tp=217 tp=30 To=50");
  // The 15th's cycle first, then the 16th's, with the live link's identifiers.
  const CfxMessage live = WorkStartedMessage({"lorn.o"}, CycleStartFacts{"2024.03.15 09.30.00", starts[2]});
  // The backfill must reuse the identifier the live link builds from the same stamp and start, so
  // a receiver can match the two.
  EXPECT_EQ(lines[0]["UniqueID"].toString().toStdString(), live.uniqueId);
  EXPECT_EQ(lines[3]["UniqueID"].toString().toStdString(),
            WorkStartedMessage({"lorn.o"}, CycleStartFacts{"2024.03.16 08.00.00", starts[0]}).uniqueId);

  // A folder that does not exist gives a false (zero) result. Each string below must be refused:
  // empty, day-first order, or month 13.
  EXPECT_FALSE(WriteCfxBackfill(folder / "missing", std::nullopt, {"lorn.o"}, out));
  for (const char* notADate : {"", "15.03.2024", "2024-13-01"})
    EXPECT_FALSE(BackfillDate(notADate)) << notADate;
  std::filesystem::remove_all(folder);
}

}  // namespace
