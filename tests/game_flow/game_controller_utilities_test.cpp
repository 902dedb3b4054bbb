/*
 * Checks three helpers: one that refills a skinned mesh's bone slots by name, one that finds the
 * sampled fraction of a path nearest a point, and one that lists the active scene's root objects.
 * The base fixture owns an engine with one scene and builds named rigs in it; the path fixture
 * extends it with a two-point path that a table of inputs then searches. Bone tests build both
 * skins before opening the log capture, so the captured lines belong to the call under test.
 * Expected bones are compared with the source's own transforms rather than by name.
 */
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "game_flow/game_controller_utilities.h"
#include "platform/animation/bezier_path.h"
#include "platform/engine/engine.h"
#include "platform/animation/path_point.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "support/log_capture.h"

namespace legion {
namespace {

struct UtilitiesTest : ::testing::Test {
    Engine engine;
    Scene& scene = engine.CreateScene("Main");

    // Objects are created afresh on each call, so "Head" in two rigs is two different transforms.
    // A destination slot that equals a source bone has therefore really been replaced.
    std::vector<Ref<Transform>> Rig(const std::vector<std::string>& names) {
        std::vector<Ref<Transform>> bones;
        for (const std::string& name : names) bones.emplace_back(&scene.CreateObject(name).GetTransform());
        return bones;
    }
    SkinnedMeshRenderer& Skin(const std::vector<Ref<Transform>>& bones) {
        auto& skin = scene.CreateObject("Skin").AddComponent<SkinnedMeshRenderer>();
        skin.bones = bones;
        return skin;
    }
};

TEST_F(UtilitiesTest, ABoneTheSourceLacksEmptiesItsSlotLogsOnceAndTheOthersStillFill) {
    SkinnedMeshRenderer& source = Skin(Rig({"Hips", "Head", "Hand"}));
    SkinnedMeshRenderer& destination = Skin(Rig({"Head", "Tail", "Hips"}));
    LogCapture log;
    GameControllerUtilities::UpdateSkinnedMeshBones(source, destination);

    ASSERT_EQ(destination.bones.size(), 3u);
    // Slots keep the destination's order while the bones come from the source: slot 0 wants Head,
    // found at source index 1, and slot 2 wants Hips, found at index 0. Tail has no match, so slot
    // 1 ends empty instead of keeping its old bone. The surplus Hand plays no part.
    EXPECT_EQ(destination.bones[0], source.bones[1]);
    EXPECT_FALSE(destination.bones[1]);
    EXPECT_EQ(destination.bones[2], source.bones[0]);
    std::vector<std::string> naming;
    for (const LogCapture::Line& line : log.Lines()) {
        if (line.text.find("Tail") != std::string::npos) naming.push_back(line.text);
    }
    EXPECT_EQ(naming, std::vector<std::string>{"failed to get bone: Tail"});
    EXPECT_EQ(log.Lines().front().level, LogLevel::Error);
}

TEST_F(UtilitiesTest, MatchingRigsSwapSilently) {
    SkinnedMeshRenderer& source = Skin(Rig({"Hips", "Head"}));
    SkinnedMeshRenderer& destination = Skin(Rig({"Head", "Hips"}));
    LogCapture log;
    GameControllerUtilities::UpdateSkinnedMeshBones(source, destination);
    EXPECT_EQ(destination.bones[0], source.bones[1]);
    EXPECT_EQ(destination.bones[1], source.bones[0]);
    EXPECT_TRUE(log.Lines().empty());
}

// A straight path from x = 0 to x = 1, so the point at fraction t is (t, 0, 0).
struct PathSearchTest : UtilitiesTest {
    // Members are initialised in declaration order after the base, so the scene exists before this
    // object, and this object before the component added to it.
    SceneObject& pathObject = scene.CreateObject("Path");
    BezierPath& path = pathObject.AddComponent<BezierPath>();

    // The point at x = 0 goes in first, which makes the fraction rise with x.
    PathSearchTest() {
        AddPoint({0, 0, 0});
        AddPoint({1, 0, 0});
    }
    void AddPoint(const glm::vec3& position) {
        SceneObject& o = pathObject.CreateChild("Point");
        o.GetTransform().SetPosition(position);
        // With no handles the segment stays straight. A bent one would break the equality of x and
        // fraction that the table is built on.
        o.AddComponent<PathPoint>().handleStyle = PathHandleStyle::None;
    }
};

struct SearchCase {
    float x;  // where the point lies along the path
    float step;
    float expected;
};

// GoogleTest finds this overload through the argument's namespace and uses it to show a failing
// row by its inputs.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << "x " << c.x << ", step " << c.step; }

class PathSearchTableTest : public PathSearchTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(PathSearchTableTest, NearestSample) {
    const SearchCase& c = GetParam();
    // The point sits 1 above the path. That adds the same amount to each squared distance, so x
    // alone decides: 0.45 is 0.1999 from the sample 0.2501 but 0.0501 from 0.5001.
    EXPECT_FLOAT_EQ(GameControllerUtilities::GetPercentAtPointOnPath(path, {c.x, 1.0f, 0.0f}, c.step), c.expected);
}

// Serves in two roles: as a step it leaves just the first sample, and as a coordinate it makes the
// distances infinite, so no sample wins and the answer is 0.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A step of 0.25 samples 0.0001, 0.2501, 0.5001 and 0.7501, never 1.0001 nor 0.
INSTANTIATE_TEST_SUITE_P(Cases, PathSearchTableTest,
                         ::testing::Values(SearchCase{-5.0f, 0.25f, 0.0001f},  // before the start: the first sample
                                           SearchCase{0.2501f, 0.25f, 0.2501f}, SearchCase{0.45f, 0.25f, 0.5001f},
                                           SearchCase{0.7501f, 0.25f, 0.7501f},
                                           SearchCase{1.0f, 0.25f, 0.7501f},     // the end is no sample
                                           SearchCase{0.3751f, 0.25f, 0.2501f},  // a tie: the earlier sample
                                           SearchCase{0.9f, 2.0f, 0.0001f},      // one sample, always taken
                                           SearchCase{0.9f, kInfinity, 0.0001f},
                                           SearchCase{kInfinity, 0.25f, 0.0f},  // no finite distance
                                           SearchCase{0.5f, 0.0f, 0.0f},        // no positive step
                                           SearchCase{0.5f, -0.25f, 0.0f}));

// The returned 0 can't be mistaken for a match, since the first sample is at 0.0001. Exactly one
// error is expected per call.
TEST_F(PathSearchTest, ANonPositiveStepIsReportedInsteadOfSearchingForever) {
    LogCapture log;
    EXPECT_EQ(GameControllerUtilities::GetPercentAtPointOnPath(path, {0.5f, 0, 0}, 0.0f), 0.0f);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

// Fade is left out because it is a child, and Legion because it belongs to another scene. Creating
// "Level" later doesn't make it the active one. The comparison is by pointer and also fixes the
// order, which is that of creation.
TEST_F(UtilitiesTest, RootObjectsAreThoseOfTheActiveScene) {
    SceneObject& controllers = scene.CreateObject("Controllers");
    SceneObject& overlay = scene.CreateObject("Overlay");
    overlay.CreateChild("Fade");
    engine.CreateScene("Level").CreateObject("Legion");
    EXPECT_EQ(GameControllerUtilities::RootObjectsOfMainScene(), (std::vector<SceneObject*>{&controllers, &overlay}));
}

}  // namespace
}  // namespace legion
