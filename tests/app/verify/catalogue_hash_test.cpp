#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>

#include "app/verify/bot_runner.h"
#include "app/engine_setup.h"
#include "app/options.h"
#include "platform/engine/engine.h"
#include "support/temp_folder.h"

// The end state of every catalogue level, each played alone by the smart bot from a fresh start
// as `legion --headless --bot smart --levels 1 --seed 1` plays it (docs/performance.md gives the
// command). A change that moves the simulation moves these: re-record them on purpose
// (`make replays` for the recorded win) and say so; an unexplained change here is a fault.
namespace legion::test {
namespace {

struct Pinned {
    int level;
    const char* hash;
    uint64_t frames;
};

void PrintTo(const Pinned& pinned, std::ostream* out) { *out << "level " << pinned.level; }

class CatalogueHash : public ::testing::TestWithParam<Pinned> {};

std::string Hex(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

struct Ended {
    std::string hash;
    uint64_t frames = 0;
};

// Plays one level as the command does; workers -1 takes the command's default.
Ended PlayAlone(int level, int workers) {
    TempFolder data;
    std::ofstream(data.Path() / "settings.json") << R"({"version": 1, "values": {"Level": )" << level << "}}";
    app::Options options;
    options.assetDir = LEGION_ASSET_DIR;
    options.dataDir = data.Path().string();
    options.headless = true;
    options.bot = "smart";
    options.levels = 1;
    options.seed = 1;
    options.workers = workers;
    app::RunPlan plan;
    plan.bot = app::BotKind::Smart;
    plan.levels = options.levels;
    plan.timeLimit = options.timeLimit;
    plan.seed = options.seed;
    plan.scene = app::StartScene(options);
    options.scene = plan.scene;
    plan.out = nullptr;
    Engine engine;
    app::ConfigureEngine(engine, options);
    engine.GetScreen().SetSize(options.width, options.height);
    app::BotRunner runner(engine, std::move(plan));
    EXPECT_EQ(runner.Run(), 0);
    return {Hex(runner.EndState()), runner.FramesPlayed()};
}

TEST_P(CatalogueHash, EachLevelAloneEndsInItsPinnedState) {
    const Pinned& pinned = GetParam();
    const Ended ended = PlayAlone(pinned.level, -1);
    EXPECT_EQ(ended.hash, pinned.hash);
    EXPECT_EQ(ended.frames, pinned.frames);
}

// The last level, the battle, ends where one thread ends it whatever the number of workers (its
// few dozen animators stay on one thread; FinalBattleOnWorkers shares out a battle large enough).
TEST(CatalogueHashOnWorkers, TheBattleLevelEndsAlikeWithAndWithoutWorkers) {
    const Ended alone = PlayAlone(10, 0);
    const Ended shared = PlayAlone(10, 3);
    EXPECT_EQ(shared.hash, alone.hash);
    EXPECT_EQ(shared.frames, alone.frames);
}

INSTANTIATE_TEST_SUITE_P(Levels, CatalogueHash,
                         ::testing::Values(Pinned{1, "755e4b193788fdd7", 1769}, Pinned{2, "558ae60913cb5667", 1922},
                                           Pinned{3, "fac9c5ba02088a9f", 2394}, Pinned{4, "1170bc2791bacd05", 2232},
                                           Pinned{5, "a7c2cdf646c68e62", 2238}, Pinned{6, "4e904746edd63b0c", 2599},
                                           Pinned{7, "015c8d8de1ac83a2", 2515}, Pinned{8, "a6d16017ee5f320b", 2672},
                                           Pinned{9, "9cf5ae9780d475bc", 2690}, Pinned{10, "dc79247739616e51", 2607}),
                         [](const ::testing::TestParamInfo<Pinned>& param) {
                             return "Level" + std::to_string(param.param.level);
                         });

}  // namespace
}  // namespace legion::test
