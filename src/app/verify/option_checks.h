#pragma once

#include <cstdint>
#include <string>

namespace legion::app {

// The rules for a seed and a time limit, shared by the command line and a replay's header: "-1"
// must not wrap to an unsigned number, "nan" or "1e39" must not pass as a float (nan compares
// false with every bound, 1e39 becomes infinity).
namespace OptionChecks {

// A day: a longer time limit would never end a run. The replay header follows the command line.
constexpr double maxTimeLimit = 86400;

// Decimal digits only, at most `highest`: why the text is refused, or nothing.
std::string WholeNumberProblem(const std::string& text, uint64_t highest, uint64_t& out);
// A finite decimal number above `above` and at most `highest`: why it is refused, or nothing.
std::string NumberProblem(const std::string& text, double above, double highest, double& out);

}  // namespace OptionChecks

}  // namespace legion::app
