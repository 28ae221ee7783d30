#pragma once
// The record of one cycle, kept as "<stamp>.json" beside its report "<stamp>.xls": where the data
// came from, when the cycle really started and ended, the profile in force, the stage changes,
// the intervals without frames, the metrics and the verdict. UTF-8 JSON; see README for the fields.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quality/analysis/conformance.h"
#include "quality/analysis/cycle_data.h"
#include "quality/analysis/stored_analysis.h"
#include "quality/record/applied_advice.h"
#include "quality/qc/reference_deviation.h"
#include "quality/qc/traceability.h"
#include "quality/qc/window_judgement.h"

class FolderReader;

// 1: no sample times; 2: each sample's exact time, so a reopened report is analysed as it ran.
inline constexpr int CycleRecordFormatVersion = 2;

struct CycleRecord {
  int formatVersion = CycleRecordFormatVersion;
  std::string programVersion;
  std::string source;                 // the COM port's name, or "USB"
  std::string reportName;             // the report's file name, "yyyy.mm.dd hh.mm.ss.xls"
  double startDateTime = 0;           // local date-time in days (the program's date-time unit) at which
  double endDateTime = 0;             // the cycle started (its first status frame) and ended
  double durationSeconds = 0;         // first to last sample, as the metrics count it; never wraps
  std::vector<std::int64_t> sampleMs; // each sample's time since the first, in report row order
  std::optional<ThermalProfile> profileAtStart;  // the last profile received before the start
  std::vector<TimedProfile> profilesDuring;      // profiles received while the cycle ran
  std::vector<StageChange> stageChanges;
  CycleAnalysis analysis;             // metrics (with the intervals without frames), checks, verdict
  std::optional<Traceability> traceability;     // the lot in force at the start; none in older records
  std::optional<WindowJudgement> processWindow;  // against the window in force at the end, as it was then
  std::optional<ReferenceComparison> reference;  // the reference run in force at the end and the deviation from it
  std::optional<AppliedAdvice> advice;  // the profile advice set on the controller for this cycle, with its prediction
  bool interrupted = false;           // ended by the program's own end (a signal, a logout), not by the controller
};

// This program's version, "major.minor.patch".
std::string ProgramVersion();

// The record of a finished cycle: its data, its analysis and where and when it ran.
CycleRecord MakeCycleRecord(const CycleData& cycle, const CycleAnalysis& analysis, std::string source,
                            std::string reportName, double startDateTime, double endDateTime);

// What a loaded report needs from its record to be analysed like the live cycle was.
RecordedCycle RecordedCycleOf(const CycleRecord& record);

// "<folder>/<stamp>.json" for "<folder>/<stamp>.xls".
std::filesystem::path RecordPathFor(const std::filesystem::path& reportPath);
// The same for a file name within its folder: "<stamp>.json" for "<stamp>.xls".
std::string RecordFileNameFor(std::string_view reportFileName);

std::string CycleRecordToJson(const CycleRecord& record);
// What of a record is read: the whole of it, or all but each sample's time (sampleMs stays empty),
// which is most of the work and which a listing of thousands of records does not use.
enum class RecordDetail { Whole, WithoutSampleTimes };
// nullopt for anything that is not a record of a known format version; missing or ill-typed
// fields inside a record read as absent.
std::optional<CycleRecord> CycleRecordFromJson(const std::string& json, RecordDetail detail = RecordDetail::Whole);

// Writes the record to path atomically (a complete new file or the old one, never half of one).
bool WriteCycleRecord(const std::filesystem::path& path, const CycleRecord& record);
// nullopt when there is no record, it cannot be read or it is malformed.
std::optional<CycleRecord> ReadCycleRecord(const std::filesystem::path& path);
// The same for the record of that file name in an open folder.
std::optional<CycleRecord> ReadCycleRecord(const FolderReader& folder, const std::string& fileName,
                                           RecordDetail detail);
