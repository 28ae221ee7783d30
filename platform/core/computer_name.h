#pragma once
// The name this computer goes by on its network (UTF-8), as the system gives it; empty when it
// will not say.
#include <string>

std::string ComputerName();
