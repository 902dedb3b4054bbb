#pragma once

#include <chrono>
#include <string>

namespace legion {

// A moment as UTC in ISO 8601 with milliseconds, e.g. 2026-12-22T22:36:18.123Z.
std::string UtcTimestamp(std::chrono::system_clock::time_point when);

}  // namespace legion
