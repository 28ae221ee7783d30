#pragma once
// Report folders of reflow cycles for the statistics across cycles: each cycle's report, and its
// record with the lot when an oven is named.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "quality/record/cycle_record.h"
#include "tests/quality/analysis/synthetic_curves.h"
#include "tests/recording/reports/report_fixture.h"

struct Cycle {
  std::string name;  // "yyyy.mm.dd hh.mm.ss"
  std::string oven, product, lot;
  int peak;
  std::string window = {};  // the process window the record names, if any
};

// Writes the report of a reflow cycle peaking at peak (°C on Tr) and its record with the lot.
inline void WriteCycle(const TempReportDir& dir, const Cycle& c) {
  const std::vector<CycleSample> samples =
      SampleCurve({{0, 20}, {65, 150}, {125, 150}, {170, double(c.peak)}, {210, double(c.peak)}, {260, 40}}, EvenTimes(260));
  std::vector<SampleRow> rows;
  for (const CycleSample& s : samples) rows.push_back({static_cast<int>(s.ms / 1000), s.temps[0], s.temps[1], s.temps[2]});
  dir.Write(c.name + ".xls", ReportBytes(rows, "Плата"));
  if (c.oven.empty()) return;  // a report without a record
  const CycleData cycle = CycleOf(samples, StandardProfile());
  CycleRecord record = MakeCycleRecord(cycle, AnalyseCycle(cycle, {}), "COM7", c.name + ".xls", 45373.0, 45373.1);
  record.traceability = Traceability{c.oven, c.product, c.lot, "Иванов", {}};
  if (!c.window.empty()) record.processWindow = WindowJudgement{c.window, {}, std::nullopt, std::nullopt, Verdict::Unknown};
  ASSERT_TRUE(WriteCycleRecord(RecordPathFor(dir.Path() / (c.name + ".xls")), record));
}

// Peaks 240, 241 in turn, then 250. MR̄ = (8·1 + 10) / 9 = 2, mean 241.4, UCL 241.4 + 2.66·MR̄ =
// 246.72: the last breaks rule 1; the first nine lie below the mean, so the 8th and 9th break rule 4.
// With peak 230..250: σ within = MR̄ / 1.128 = 1.7730, Cpk = (250 − mean) / 3σ = 1.6168.
inline std::vector<std::string> WriteTenCycles(const TempReportDir& dir) {
  std::vector<std::string> names;
  for (int i = 0; i < 10; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "2024.04.%02d 08.00.00", i + 1);
    names.push_back(name);
    WriteCycle(dir, {name, "Печь 1", "ПУ-12", "0500", i == 9 ? 250 : 240 + i % 2});
  }
  return names;
}

