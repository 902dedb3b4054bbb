/*
 * Turns option text into a number, or tells in words why it is refused. An empty result means
 * success, and out is written only then, so a caller's default survives a refusal.
 */
#include "app/verify/option_checks.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace legion::app::OptionChecks {

namespace {

std::string Shown(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

}  // namespace

std::string WholeNumberProblem(const std::string& text, uint64_t highest, uint64_t& out) {
    std::string expected = "expected a whole number from 0 to " + std::to_string(highest);
    // Twenty digits are as many as the largest 64-bit value has.
    if (text.empty() || text.size() > 20) return expected;
    uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return expected;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        if (value > (highest - digit) / 10) return expected;
        value = value * 10 + digit;
    }
    out = value;
    return {};
}

std::string NumberProblem(const std::string& text, double above, double highest, double& out) {
    std::string expected = "expected a number above " + Shown(above) + " and at most " + Shown(highest);
    if (text.empty() || text.size() > 64) return expected;
    char* end = nullptr;
    // strtod leaves errno alone on success, so an old ERANGE would refuse a good number.
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // Parsing must stop exactly at the end of the text: "12x" stops at the x and is refused.
    if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(value)) return expected;
    if (!(value > above && value <= highest)) return expected;
    out = value;
    return {};
}

}  // namespace legion::app::OptionChecks
