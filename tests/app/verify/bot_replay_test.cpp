#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/verify/bot_runner.h"
#include "support/bot_scene.h"
#include "app/verify/replay_file.h"
#include "support/temp_folder.h"

namespace legion::test {
namespace {

using app::BotKind;
using app::BotRunner;
using app::ReplayFile;
using app::RunPlan;

const std::string winReplay = std::string(LEGION_ASSET_DIR) + "/../tests/data/smart_win.replay";
constexpr float winFinishZ = 40.0f;

RunPlan BotPlan(BotKind bot, int levels, float timeLimit, const std::string& record) {
    RunPlan plan;
    plan.bot = bot;
    plan.levels = levels;
    plan.timeLimit = timeLimit;
    plan.recordPath = record;
    plan.out = nullptr;
    return plan;
}

RunPlan ReplayPlan(ReplayFile file) {
    RunPlan plan;
    plan.replay = std::move(file);
    plan.out = nullptr;
    return plan;
}

ReplayFile ReadOrFail(const std::string& path) {
    std::string problem;
    ReplayFile file = ReplayFile::Read(path, problem);
    EXPECT_EQ(problem, "");
    return file;
}

// Random presses and drags over two levels, one of them ended by the time limit: the replay
// must end in the same state, and a single changed frame must not.
TEST(BotReplay, ARecordedRandomRunReplaysToTheSameStateAndOneChangedFrameDoesNot) {
    TempFolder folder;
    const std::string path = (folder.Path() / "random.replay").string();
    uint64_t recordedState = 0;
    std::vector<app::LevelReport> recordedReports;
    {
        BotScene scene(2, 30.0f, 7);
        BotRunner runner(scene.engine, BotPlan(BotKind::Random, 2, 8.0f, path));
        ASSERT_EQ(runner.Run(), 0);
        recordedState = runner.EndState();
        recordedReports = runner.Reports();
    }
    ReplayFile file = ReadOrFail(path);
    ASSERT_EQ(file.endState, recordedState);
    ASSERT_GT(file.frames.size(), 60u);
    {
        BotScene scene(2, 30.0f, 7);
        BotRunner runner(scene.engine, ReplayPlan(file));
        EXPECT_EQ(runner.Run(), 0);
        EXPECT_EQ(runner.EndState(), recordedState);
        ASSERT_EQ(runner.Reports().size(), recordedReports.size());
        for (size_t i = 0; i < recordedReports.size(); ++i) {
            EXPECT_EQ(runner.Reports()[i].outcome, recordedReports[i].outcome);
            EXPECT_EQ(runner.Reports()[i].seconds, recordedReports[i].seconds);
        }
    }
    // Hold the finger down, dragged aside, through the middle of the first level.
    ReplayFile changed = file;
    for (size_t i = 120; i < 240 && i < changed.frames.size(); ++i) changed.frames[i] = {true, {500.0f, 300.0f}};
    BotScene scene(2, 30.0f, 7);
    BotRunner runner(scene.engine, ReplayPlan(changed));
    EXPECT_EQ(runner.Run(), 1);
    EXPECT_NE(runner.EndState(), recordedState);
}

// Recorded from a smart bot's win of the small test level; `make replays` records it again when
// the content changes.
TEST(BotReplay, TheRecordedSmartWinStillWins) {
    ReplayFile file = ReadOrFail(winReplay);
    BotScene scene(1, winFinishZ, file.seed);
    BotRunner runner(scene.engine, ReplayPlan(file));
    EXPECT_EQ(runner.Run(), 0) << "the game no longer plays the recorded win the same way";
    ASSERT_EQ(runner.Reports().size(), 1u);
    EXPECT_EQ(runner.Reports()[0].outcome, "won");
}

TEST(BotReplay, DISABLED_RecordSmartWin) {
    BotScene scene(1, winFinishZ, 1);
    BotRunner runner(scene.engine, BotPlan(BotKind::Smart, 1, 60.0f, winReplay));
    ASSERT_EQ(runner.Run(), 0);
    ASSERT_EQ(runner.Reports().size(), 1u);
    EXPECT_EQ(runner.Reports()[0].outcome, "won");
}

struct DamagedCase {
    const char* name;
    int line;          // 0: leave the line alone and cut the file after it instead
    const char* text;  // what the line becomes
    const char* expected;
};

class DamagedReplay : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedReplay, IsRefusedWithTheFileAndTheLine) {
    const DamagedCase& c = GetParam();
    TempFolder folder;
    const std::string path = (folder.Path() / "damaged.replay").string();
    ReplayFile good;
    good.frames = {{false, {}}, {true, {10.0f, 20.0f}}, {true, {11.5f, 20.0f}}, {false, {}}};
    ASSERT_FALSE(good.Write(path));

    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    in.close();
    if (c.line > 0) {
        lines[static_cast<size_t>(c.line - 1)] = c.text;
    } else {
        lines.resize(11);  // the header and two of the four frames
    }
    std::ofstream out(path, std::ios::trunc);
    for (const std::string& line : lines) out << line << '\n';
    out.close();

    std::string problem;
    ReplayFile::Read(path, problem);
    EXPECT_NE(problem.find(path + ":"), std::string::npos) << problem;
    EXPECT_NE(problem.find(c.expected), std::string::npos) << problem;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedReplay,
    ::testing::Values(DamagedCase{"NotAReplay", 1, "hello", ":1: expected 'legion-replay"},
                      DamagedCase{"LaterVersion", 1, "legion-replay 2", ":1: format version 2"},
                      DamagedCase{"SeedNotANumber", 2, "seed seven", ":2: 'seed' expected a whole number"},
                      DamagedCase{"NegativeFrameCount", 9, "frames -1", ":9: 'frames'"},
                      DamagedCase{"GarbledFrame", 11, "d 10 twenty", ":11: a frame is 'u' or 'd X Y'"},
                      DamagedCase{"NotFiniteFrame", 12, "d nan 1", ":12: a frame is"},
                      DamagedCase{"Truncated", 0, "", ":11: the file ends after 2 of its 4 frames"},
                      DamagedCase{"Trailing", 14, "end-state 0 and more", ":14: 'end-state' needs a hexadecimal"},
                      // Read as an unsigned number by a stream, -1 would wrap to 2^64-1.
                      DamagedCase{"NegativeSeed", 2, "seed -1", ":2: 'seed' expected a whole number"},
                      DamagedCase{"SeedPast64Bits", 2, "seed 99999999999999999999", ":2: 'seed' expected a whole number"},
                      // A time limit that can never be reached is a run that never ends.
                      DamagedCase{"TimeLimitNotANumber", 6, "time-limit nan", ":6: 'time-limit' expected a number"},
                      DamagedCase{"TimeLimitPastFloat", 6, "time-limit 1e39", ":6: 'time-limit' expected a number"},
                      DamagedCase{"TimeLimitPastADay", 6, "time-limit 86401", ":6: 'time-limit' expected a number"}),
    [](const ::testing::TestParamInfo<DamagedCase>& param) { return std::string(param.param.name); });

// One endless line, or no line end at all, is refused as soon as a line is longer than any the
// format has; the message quotes only its start.
TEST(BotReplay, AnEndlessLineIsRefusedEarlyAndQuotedShort) {
    TempFolder folder;
    const std::string path = (folder.Path() / "long.replay").string();
    {
        std::ofstream out(path);
        out << "legion-replay 1\nseed 1\nbot smart\nscene Main\nlevels 1\ntime-limit 240\nscreen 540 960\n"
            << "start-state 0\nframes 1\nd " << std::string(50u << 20, '7') << "\n";
    }
    for (const std::string& file : {path, std::string("/dev/zero")}) {
        std::string problem;
        ReplayFile::Read(file, problem);
        EXPECT_EQ(problem.rfind(file + ":", 0), 0u) << problem;
        EXPECT_NE(problem.find("is longer than 256 bytes"), std::string::npos) << problem;
        EXPECT_LT(problem.size(), file.size() + 120) << problem;
    }
}

TEST(BotReplay, AMissingFileIsNamed) {
    std::string problem;
    ReplayFile::Read("/nonexistent/run.replay", problem);
    EXPECT_EQ(problem, "/nonexistent/run.replay: cannot open the replay file");
}

}  // namespace
}  // namespace legion::test
