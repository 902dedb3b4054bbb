#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/assets/asset_library.h"
#include "platform/assets/project_settings.h"

namespace legion {
namespace {

// Only soldiers reach the zones that look for units (an archer's also the hostages waiting on
// "Default"), only the legion's spheres the zones that hear the legion, projectiles stop in soldiers, solid scenery and the
// ground, and fallen bodies rest on the ground without touching anything else.
struct LayerCase {
    std::string layer;
    std::vector<std::string> meets;
};

struct UnitLayers : ::testing::TestWithParam<LayerCase> {};

TEST_P(UnitLayers, MeetOnlyWhatTheyMust) {
    AssetLibrary assets;
    const ProjectSettings& project = assets.Project();
    ASSERT_TRUE(assets.ProjectErrors().empty());
    const int layer = project.LayerIndex(GetParam().layer);
    ASSERT_GE(layer, 0);
    std::vector<std::string> met;
    for (int other = 0; other < ProjectSettings::kLayerCount; ++other) {
        const std::string& name = project.LayerName(other);
        if (!name.empty() && project.LayersCollide(layer, other)) met.push_back(name);
    }
    EXPECT_EQ(met, GetParam().meets);
}

INSTANTIATE_TEST_SUITE_P(ProjectSettings, UnitLayers,
                         ::testing::Values(LayerCase{"UnitZone", {"Actor"}}, LayerCase{"LegionZone", {"Trigger"}},
                                           LayerCase{"ArcherZone", {"Default", "Actor"}}, LayerCase{"Ragdoll", {"Ground"}},
                                           LayerCase{"Projectile", {"Default", "Actor", "Ground"}}),
                         [](const auto& p) { return p.param.layer; });

}  // namespace
}  // namespace legion
