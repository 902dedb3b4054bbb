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

TEST_P(CatalogueHash, EachLevelAloneEndsInItsPinnedState) {
    const Pinned& pinned = GetParam();
    TempFolder data;
    std::ofstream(data.Path() / "settings.json") << R"({"version": 1, "values": {"Level": )" << pinned.level << "}}";
    app::Options options;
    options.assetDir = LEGION_ASSET_DIR;
    options.dataDir = data.Path().string();
    options.headless = true;
    options.bot = "smart";
    options.levels = 1;
    options.seed = 1;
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
    ASSERT_EQ(runner.Run(), 0);
    EXPECT_EQ(Hex(runner.EndState()), pinned.hash);
    EXPECT_EQ(runner.FramesPlayed(), pinned.frames);
}

INSTANTIATE_TEST_SUITE_P(Levels, CatalogueHash,
                         ::testing::Values(Pinned{1, "de3e19912d0dfa74", 2019}, Pinned{2, "4c177f22584cefda", 2374},
                                           Pinned{3, "c9fe43edbebca6e6", 2728}, Pinned{4, "fcae3ef598ed4d9a", 2848},
                                           Pinned{5, "21ca61e425105c41", 2989}, Pinned{6, "e4f13bdd275cb7a6", 3236},
                                           Pinned{7, "65d64e34980709ea", 3592}, Pinned{8, "7da2587fdda28d2d", 3713},
                                           Pinned{9, "f69058532a696306", 4182}, Pinned{10, "6b8695a47052154c", 4422}),
                         [](const ::testing::TestParamInfo<Pinned>& param) {
                             return "Level" + std::to_string(param.param.level);
                         });

}  // namespace
}  // namespace legion::test
