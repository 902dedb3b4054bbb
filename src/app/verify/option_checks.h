#pragma once

#include <cstdint>
#include <string>

#include <CLI/CLI.hpp>

namespace legion::app {

// Checks of option values that CLI11's own conversions let through: "-1" as an unsigned number
// (it wraps), "nan" or "1e39" as a float (nan compares false with every bound, 1e39 becomes
// infinity), an empty folder name (which would fall back to the player's own folder).
namespace OptionChecks {

// A day: a longer time limit would never end a run. The replay header follows the command line.
constexpr double maxTimeLimit = 86400;

// Decimal digits only, at most `highest`.
CLI::Validator WholeNumberUpTo(uint64_t highest);
// A finite decimal number above `above` and at most `highest`.
CLI::Validator NumberAboveUpTo(double above, double highest);
CLI::Validator NotEmpty();

// The same rules for a value read elsewhere (a replay file): why it is refused, or nothing.
std::string WholeNumberProblem(const std::string& text, uint64_t highest, uint64_t& out);
std::string NumberProblem(const std::string& text, double above, double highest, double& out);

}  // namespace OptionChecks

}  // namespace legion::app
