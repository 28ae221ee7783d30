#pragma once
// The reference run in force for a cycle and its comparison with it: the settings of Param.ini's
// section "Эталон", the marked report read with its record's exact times, and the deviation made
// into the analysis's check. One path for the window (live and at the cycle's end) and the record.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "quality/analysis/conformance.h"
#include "quality/golden/reference_store.h"

inline constexpr const char* ReferenceSection = "Эталон";

// `Предел_отклонения`: °C, the largest |ΔT| allowed (none when missing, empty or unreadable);
// `Выравнивание`: `зона_выдержки` aligns at the soak band's bottom, anything else at the start.
// The channel is the analysis's `Канал`, the soak band's bottom `Зона_выдержки_от`.
ReferenceSettings LoadReferenceSettings(const std::filesystem::path& dataFolder);
// Writes the alignment and the limit (an empty value: none); false when Param.ini cannot be written.
bool SaveReferenceSettings(const std::filesystem::path& dataFolder, ReferenceAlignment alignment,
                           const std::optional<double>& limit);

struct LoadedReference {
  ReferenceMark mark;
  std::vector<CycleSample> samples;  // with the record's exact times when it has them
};

// The marked report read; nullopt with problem set (Russian, naming the mark and its file) and
// reason (the cause alone, "файл не найден") when it is gone, unreadable, empty or not complete (a
// report still being recorded, or cut off).
std::optional<LoadedReference> LoadReference(const ReferenceMark& mark, std::string* problem = nullptr,
                                             std::string* reason = nullptr);

struct ReferenceInForce {
  std::optional<LoadedReference> reference;
  std::string problem;  // a reference is marked but cannot be used: the operator is told this
};
// The reference of the product (else the process window) among the marks kept in the data folder.
ReferenceInForce FindReferenceInForce(const std::filesystem::path& dataFolder, const std::string& product,
                                      const std::string& windowName);

struct CycleRecord;
// The reference a kept report's record names, on the report's time axis as it was compared (the
// recorded shift); empty when the record names none or its report cannot be read.
std::vector<CurvePoint> RecordedReferenceCurve(const CycleRecord& record, const std::filesystem::path& reportPath);

// The cycle laid over the loaded reference, named after its mark.
ReferenceComparison CompareWithLoadedReference(const std::vector<CycleSample>& cycle, const LoadedReference& reference,
                                               const ReferenceSettings& settings);

// Adds the deviation's check to the analysis when the comparison has a limit.
void AddDeviationCheck(CycleAnalysis& analysis, const ReferenceComparison& comparison, bool running);
