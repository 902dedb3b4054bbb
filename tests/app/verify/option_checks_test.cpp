// Values the command line's own conversions would let through, refused as usage errors.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"

namespace legion::app {
namespace {

// One command line that must be refused: `arguments` are the words after the program name, and
// `option` is the text that the program's output has to contain.
struct UsageCase {
    const char* label;
    std::vector<std::string> arguments;
    const char* option;  // named in the message
};

class OptionValueTest : public ::testing::TestWithParam<UsageCase> {};

// Feeds the words to ParseOptions as main would. A returned exit code means the program should
// stop, and a value other than 0 marks it as an error.
TEST_P(OptionValueTest, IsRefusedAsAUsageErrorNamingTheOption) {
    const UsageCase& c = GetParam();
    // These strings own the characters that argv points to, so the list must be complete before
    // the pointers are taken: growing it later could move the strings.
    std::vector<std::string> words{"legion"};
    words.insert(words.end(), c.arguments.begin(), c.arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    Options options;
    // Both streams are captured and joined, so the test doesn't depend on which one carries the
    // message.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const std::optional<int> exit = ParseOptions(static_cast<int>(argv.size()), argv.data(), options);
    const std::string said = testing::internal::GetCapturedStderr() + testing::internal::GetCapturedStdout();
    // Has to stop the test here, since the next check reads the value of `exit`.
    ASSERT_TRUE(exit.has_value()) << "accepted";
    EXPECT_NE(*exit, 0);
    EXPECT_NE(said.find(c.option), std::string::npos) << said;
}

// Several cases sit just past a limit: 86401 is one second over the longest time accepted below,
// and 9 is one worker over the most. 1e39 is a valid double but exceeds the largest float, about
// 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Values, OptionValueTest,
    ::testing::Values(UsageCase{"TimeLimitNan", {"--bot", "idle", "--time-limit", "nan"}, "--time-limit"},
                      UsageCase{"TimeLimitPastFloat", {"--bot", "idle", "--time-limit", "1e39"}, "--time-limit"},
                      UsageCase{"TimeLimitInfinite", {"--bot", "idle", "--time-limit", "inf"}, "--time-limit"},
                      UsageCase{"TimeLimitPastADay", {"--bot", "idle", "--time-limit", "86401"}, "--time-limit"},
                      UsageCase{"TimeLimitZero", {"--bot", "idle", "--time-limit", "0"}, "--time-limit"},
                      UsageCase{"SeedNegative", {"--headless", "--seed", "-1"}, "--seed"},
                      UsageCase{"SeedPast64Bits", {"--headless", "--seed", "99999999999999999999"}, "--seed"},
                      UsageCase{"SeedWithSign", {"--headless", "--seed", "+5"}, "--seed"},
                      UsageCase{"DataDirEmpty", {"--headless", "--data-dir", ""}, "--data-dir"},
                      UsageCase{"WorkersNegative", {"--headless", "--workers", "-1"}, "--workers"},
                      UsageCase{"WorkersPastTheMost", {"--headless", "--workers", "9"}, "--workers"},
                      UsageCase{"WorkersNotANumber", {"--headless", "--workers", "all"}, "--workers"}),
    [](const ::testing::TestParamInfo<UsageCase>& param) { return std::string(param.param.label); });

// An empty result means that the options were accepted and the program may go on.
TEST(OptionValue, TheEdgesOfEachRangeAreAccepted) {
    std::vector<std::string> words{
        "legion",         "--bot",     "idle", "--time-limit", "86400", "--seed", "18446744073709551615", "--data-dir",
        "/tmp/somewhere", "--workers", "8"};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    Options options;
    EXPECT_FALSE(ParseOptions(static_cast<int>(argv.size()), argv.data(), options).has_value());
    // 18446744073709551615 is 2^64 - 1, so the seed must be read as unsigned with all 64 bits
    // kept.
    EXPECT_EQ(options.seed, UINT64_MAX);
    EXPECT_EQ(options.timeLimit, 86400.0f);
    EXPECT_EQ(options.dataDir, "/tmp/somewhere");
    EXPECT_EQ(options.workers, 8);
}

}  // namespace
}  // namespace legion::app
