#pragma once
// A folder of the user's own that no other user can write to, the same on every start of the
// program whatever its environment: the single running instance keeps its lock and its socket
// there.
#include <optional>
#include <string>

// nullopt when the system offers no such folder.
std::optional<std::string> UserRuntimeFolder();
