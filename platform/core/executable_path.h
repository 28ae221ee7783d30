#pragma once
// The running executable's own path, as the system reports it: not canonicalised, so a "." folder
// component it was started through is kept. UTF-8, '/' between folders; empty when unknown.
#include <string>

std::string ExecutablePath();
