#pragma once
// The kept cycles a profile advice rests on: the reports of a folder that the filter keeps and
// whose records hold what the advisor needs (the profile, each sample's time, the stage changes),
// oldest first.
#include <filesystem>
#include <string>
#include <vector>

#include "quality/advisor/profile_advisor.h"
#include "archive/listing/list_filter.h"

struct AdviceBasis {
  std::vector<AdvisorCycle> cycles;
  std::vector<std::string> files;       // each cycle's report file (UTF-8), in the same order
  std::vector<std::string> skipped;     // "<name>: why" for reports that could not serve
  std::vector<std::string> unreadable;  // the reports (UTF-8 paths) that could not be read
};

// At most `latest` cycles, the newest ones.
AdviceBasis GatherAdviceBasis(const std::filesystem::path& folder, const ListFilter& filter, std::size_t latest = 50);
