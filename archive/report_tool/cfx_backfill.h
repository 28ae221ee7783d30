#pragma once
// `lorn-report cfx`: the CFX messages of the cycles recorded in a folder (the operator's change,
// WorkStarted, UnitsProcessed, WorkCompleted per record, oldest cycle first, as they were published), one JSON envelope a line, for
// backfilling a new MES. The identifiers are those the live link sent, so a consumer that already
// has a cycle drops it as a duplicate.
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "factory/cfx/cfx_messages.h"

// "2024-03-15" or "2024-03-15T14:05[:09]" (local time unless an offset is given), as local
// date-time in days; nullopt when not such a date.
std::optional<double> BackfillDate(const std::string& text);

// Writes the messages of the records in folder starting at or after since. Returns the number of
// cycles written; nullopt when the folder cannot be read.
std::optional<int> WriteCfxBackfill(const std::filesystem::path& folder, std::optional<double> since,
                                    const CfxEndpoint& endpoint, std::ostream& out);
