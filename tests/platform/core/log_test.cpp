/*
 * Checks where log lines go: to a capture, with their level, while one is alive, and otherwise to
 * stderr behind a prefix. A capture takes over when it is constructed and lets go at the end of
 * its scope, so the test that reads stderr must hold none while it writes.
 */
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <string>

#include "support/log_capture.h"

namespace legion {
namespace {

TEST(LogTest, SinkReceivesEveryLineWithItsLevel) {
    LogCapture capture;
    Log::Info("loaded");
    Log::Warning("slow frame");
    Log::Error("no audio");

    // An assertion rather than an expectation, so that a short list ends the test before it is
    // indexed.
    ASSERT_EQ(capture.Lines().size(), 3U);
    EXPECT_EQ(capture.Lines()[0].level, LogLevel::Info);
    EXPECT_EQ(capture.Lines()[0].text, "loaded");
    EXPECT_EQ(capture.Lines()[1].level, LogLevel::Warning);
    EXPECT_EQ(capture.Lines()[1].text, "slow frame");
    EXPECT_EQ(capture.Lines()[2].level, LogLevel::Error);
    EXPECT_EQ(capture.Lines()[2].text, "no audio");
}

TEST(LogTest, DefaultOutputIsOnePrefixedLineOnStderr) {
    struct Case {
        void (*write)(std::string_view);
        std::string expected;
    };
    const Case cases[] = {
        {&Log::Info, "legion: started\n"},
        {&Log::Warning, "legion: warning: started\n"},
        {&Log::Error, "legion: error: started\n"},
    };
    // A capture that ends must hand the lines back to stderr.
    { LogCapture capture; }
    for (const Case& c : cases) {
        // Started anew for each case, so the comparison covers the whole output of one write,
        // newline included.
        testing::internal::CaptureStderr();
        c.write("started");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected);
    }
}

TEST(LogTest, BreakRequestIsHarmlessWithoutDebugger) {
    LogCapture capture;
    Log::BreakRequest("unit without a squad");
#ifdef NDEBUG
    EXPECT_TRUE(capture.Lines().empty());
#else
    ASSERT_EQ(capture.Lines().size(), 1U);
    EXPECT_EQ(capture.Lines()[0].level, LogLevel::Error);
    // Searched for rather than compared, so the line may carry more than the message.
    EXPECT_NE(capture.Lines()[0].text.find("unit without a squad"), std::string::npos);
#endif
}

}  // namespace
}  // namespace legion
