#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>

#include "app/verify/bot_runner.h"
#include "app/engine_setup.h"
#include "app/options.h"
#include "platform/engine/engine.h"
#include "platform/ui/overlay.h"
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
    engine.GetOverlay().SetScreenSize(options.width, options.height);
    app::BotRunner runner(engine, std::move(plan));
    ASSERT_EQ(runner.Run(), 0);
    EXPECT_EQ(Hex(runner.EndState()), pinned.hash);
    EXPECT_EQ(runner.FramesPlayed(), pinned.frames);
}

INSTANTIATE_TEST_SUITE_P(Levels, CatalogueHash,
                         ::testing::Values(Pinned{1, "77946816b4e74291", 2014}, Pinned{2, "a51233642083934a", 2388},
                                           Pinned{3, "c314d515f0f0febc", 2764}, Pinned{4, "33bf632cd103c3ed", 2855},
                                           Pinned{5, "26af88378b487ff1", 3036}, Pinned{6, "f3418637dfecb5bf", 3247},
                                           Pinned{7, "66f4aab8d9a98a91", 3604}, Pinned{8, "90ec058ec50e5459", 3711},
                                           Pinned{9, "f8a273956972f9df", 4235}, Pinned{10, "50a4d081110464ce", 4441}),
                         [](const ::testing::TestParamInfo<Pinned>& param) { return "Level" + std::to_string(param.param.level); });

}  // namespace
}  // namespace legion::test
