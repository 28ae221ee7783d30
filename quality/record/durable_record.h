#pragma once
// Writing a cycle's record so that it is there for good: read back whole and put on the disk, file
// and folder entry, before anyone is told the cycle is saved.
#include <filesystem>

#include "quality/record/cycle_record.h"

// Writes the record at path (its folder created when missing), checks that the file reads back as
// this record, and waits until it and its folder entry are on the disk. On failure nothing broken
// is left at path (no empty or cut record) and the result is false.
bool WriteDurableRecord(const std::filesystem::path& path, const CycleRecord& record);

// Keeps a kept report's record: beside the report, else beside the rest of the report when the
// disk cut it short (restPath), else in the fallback folder. Returns where it was written, empty
// when nowhere.
std::filesystem::path KeepRecordDurably(const std::filesystem::path& reportPath, const std::filesystem::path& restPath,
                                        const std::filesystem::path& fallbackDir, const CycleRecord& record);
