/*
 * Splits a clock reading into whole seconds, formatted by strftime, and a millisecond remainder
 * appended as text.
 */
#include "platform/core/utc_time.h"

#include <array>
#include <cstdio>
#include <ctime>

namespace legion {

std::string UtcTimestamp(std::chrono::system_clock::time_point when) {
    const auto millis = std::chrono::floor<std::chrono::milliseconds>(when.time_since_epoch()).count();
    const auto seconds = static_cast<std::time_t>(millis / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    std::array<char, 40> text{};
    const std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%S", &utc);
    std::array<char, 8> fraction{};
    // strftime has no field for milliseconds; zero padding keeps three digits, so a remainder of 7
    // gives .007Z.
    std::snprintf(fraction.data(), fraction.size(), ".%03dZ", static_cast<int>(millis % 1000));
    return std::string(text.data(), length) + fraction.data();
}

}  // namespace legion
