/*
 * Exercises small scene helpers one by one: trigger zones that fire events, snapping to surfaces,
 * progress along a path, texture scrolling, ignored collision pairs and an area that catches
 * touches. Most tests build a FootmanRig, set the component's public fields, run a few frames and
 * read the result back from the scene. Snapping is called directly and answers at once, and the
 * touch area is tested on an overlay without the footman rig. SnapRig and PathRig hold the set-up
 * that several tests share.
 */
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "../support/overlay_scene.h"
#include "../support/scene_test_types.h"
#include "../units/footman_rig.h"
#include "level_pieces/hit_zone.h"
#include "level_pieces/ignore_physics.h"
#include "level_pieces/mat_offset.h"
#include "level_pieces/method_button_attribute.h"
#include "level_pieces/percent_at_point_info.h"
#include "level_pieces/snap.h"
#include "level_pieces/trigger_zone.h"
#include "platform/animation/bezier_path.h"
#include "platform/render/mesh_renderer.h"
#include "platform/animation/path_point.h"
#include "platform/reflect/type_registry.h"

namespace legion {
namespace {

using test::FootmanRig;

// One row of the table: how the zone is set, who walks in, and how many times its event should
// fire.
struct TriggerZoneCase {
    std::string name;
    std::string tag;
    bool once;
    std::vector<std::string> visitorTags;  // each enters the zone in turn
    size_t fired;
};

class TriggerZoneFiring : public ::testing::TestWithParam<TriggerZoneCase> {};

TEST_P(TriggerZoneFiring, FiresForMatchingEntries) {
    const TriggerZoneCase& c = GetParam();
    // The journal is shared by all tests in the process, so entries left by an earlier one would
    // spoil the count.
    test::Journal().clear();
    FootmanRig rig;
    SceneObject& bell = rig.scene.CreateObject("Bell");
    bell.AddComponent<test::Probe>();
    SceneObject& zoneObject = rig.scene.CreateObject("Zone");
    zoneObject.SetLayer(rig.Layer("Trigger"));
    auto& box = zoneObject.AddComponent<CollisionBox>();
    box.SetTrigger(true);
    box.SetSize(glm::vec3(4.0f));
    auto& zone = zoneObject.AddComponent<TriggerZone>();
    zone.tag = c.tag;
    zone.once = c.once;
    // The call is bound by name to the bell's Probe, so both names must match what is registered;
    // a fired zone shows up as one journal entry.
    zone.OnTrigEnter.Add({Ref<SceneObject>(&bell), "Probe", "Ping", {}});
    // Earlier visitors stay inside, but each new object makes an entry of its own. With Legion,
    // Untagged, Legion and once off, the first and third match, which gives two.
    for (size_t i = 0; i < c.visitorTags.size(); ++i) {
        SceneObject& visitor = rig.scene.CreateObject("Visitor" + std::to_string(i));
        visitor.SetTag(c.visitorTags[i]);
        visitor.AddComponent<CollisionSphere>().SetRadius(0.5f);
        rig.Frames(2);
    }
    EXPECT_EQ(test::Journal().size(), c.fired);
    // The flag follows any firing, also in a zone that may fire repeatedly.
    EXPECT_EQ(zone.trigerred, c.fired > 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerZoneFiring,
    ::testing::Values(TriggerZoneCase{"OnceFiresForTheFirstMatchOnly", "Legion", true, {"Legion", "Legion"}, 1},
                      TriggerZoneCase{"OtherTagsDoNotUseUpTheOnce", "Legion", true, {"Hostage", "Legion"}, 1},
                      TriggerZoneCase{"RepeatedFiresForEveryMatch", "Legion", false, {"Legion", "Untagged", "Legion"}, 2},
                      TriggerZoneCase{"EmptyTagNeverFires", "", false, {"Untagged", "Legion"}, 0}),
    [](const auto& p) { return p.param.name; });

// The rig's ground is a Ground-layer slab whose top lies at y = 0.
struct SnapRig : FootmanRig {
    // The marker has to be declared before snap, whose initialiser adds a component to it.
    SceneObject& marker = scene.CreateObject("Marker");
    Snap& snap = marker.AddComponent<Snap>();
    static constexpr glm::vec3 kTilt{10.0f, 20.0f, 30.0f};

    SnapRig() {
        marker.GetTransform().SetPosition({3.0f, 5.0f, 2.0f});
        marker.GetTransform().SetLocalEulerAngles(kTilt);
        Frames(1);
    }

    // Angles are compared with a tolerance, since they may come back slightly changed after being
    // stored as a rotation.
    void ExpectTilt() const {
        const glm::vec3 angles = marker.GetTransform().LocalEulerAngles();
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(angles[axis], kTilt[axis], 1e-3f) << "axis " << axis;
    }
};

TEST(Snap, OverEmptySpaceLeavesTheObjectAlone) {
    SnapRig rig;
    rig.marker.GetTransform().SetPosition({500.0f, 5.0f, 0.0f});
    // With the normal switched on a hit would turn the object, so the unchanged tilt shows that a
    // miss leaves the rotation alone too.
    rig.snap.calcSurfaceNormal = true;
    EXPECT_FALSE(rig.snap.SnapSurface());
    EXPECT_EQ(rig.marker.GetTransform().Position(), glm::vec3(500.0f, 5.0f, 0.0f));
    rig.ExpectTilt();
}

TEST(Snap, GroundOffTheSnapLayersIsEmptySpace) {
    SnapRig rig;
    // The rig's ground is on the Ground layer, so with this list the search passes through it and
    // finds nothing.
    rig.snap.snapLayer = {"Default"};
    EXPECT_FALSE(rig.snap.SnapSurface());
    EXPECT_FLOAT_EQ(rig.marker.GetTransform().Position().y, 5.0f);
}

TEST(Snap, WithoutTheSurfaceNormalItOnlyMoves) {
    SnapRig rig;
    EXPECT_TRUE(rig.snap.SnapSurface());
    const glm::vec3 p = rig.marker.GetTransform().Position();
    EXPECT_NEAR(p.y, Snap::kLift, 2e-3f);
    EXPECT_FLOAT_EQ(p.x, 3.0f);
    EXPECT_FLOAT_EQ(p.z, 2.0f);
    rig.ExpectTilt();
    // The second snap starts a mere kLift above the ground and must end at the same height, not
    // one lift higher.
    EXPECT_TRUE(rig.snap.SnapSurface()) << "snapping again finds the same ground";
    EXPECT_NEAR(rig.marker.GetTransform().Position().y, Snap::kLift, 2e-3f);  // a long ray's precision
}

TEST(Snap, WithTheSurfaceNormalItFacesIntoTheSurface) {
    SnapRig rig;
    SceneObject& ramp = rig.scene.CreateObject("Ramp");
    ramp.SetLayer(rig.Layer("Ground"));
    // The ramp lies straight below the marker at (3, 5, 2) and above the ground, so it is the
    // first surface met on the way down.
    ramp.GetTransform().SetPosition({3.0f, 1.0f, 2.0f});
    ramp.GetTransform().SetEulerAngles({30.0f, 0.0f, 0.0f});
    ramp.AddComponent<CollisionBox>().SetSize({6.0f, 0.2f, 6.0f});
    rig.Frames(1);
    rig.snap.calcSurfaceNormal = true;
    ASSERT_TRUE(rig.snap.SnapSurface());
    const glm::vec3 rampUp = ramp.GetTransform().Up();
    // The marker's forward axis points against the surface normal; 0.999 allows it to be off by
    // about two and a half degrees.
    EXPECT_GT(glm::dot(rig.marker.GetTransform().Forward(), -rampUp), 0.999f);
}

TEST(Snap, TheAuthoringButtonIsMarkedOnTheSnapLayerField) {
    const TypeInfo* info = TypeRegistry::Shared().FindComponent("Snap");
    ASSERT_NE(info, nullptr);
    const FieldInfo* field = info->FindField("snapLayer");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(MethodButtonAttribute::ForField(*field).MethodNames(), std::vector<std::string>{"SnapSurface"});
    // The button holds its method as a string, so the method must also be registered under that
    // name to be callable.
    EXPECT_NE(info->FindMethod("SnapSurface"), nullptr);
    EXPECT_EQ(MethodButtonAttribute("A", std::string("B")).MethodNames(), (std::vector<std::string>{"A", "B"}));
}

// A straight path ten units along z and a probe beside its middle.
struct PathRig : FootmanRig {
    static constexpr float kStep = 0.02f;  // one physics step per frame
    SceneObject& pathObject = scene.CreateObject("Path");
    BezierPath& path = pathObject.AddComponent<BezierPath>();
    SceneObject& probe = scene.CreateObject("Probe");
    PercentAtPointInfo& info = probe.AddComponent<PercentAtPointInfo>();

    PathRig() {
        // The path component already exists when its points are added, because the field
        // initialisers run before this body.
        Child(pathObject, "P0", {0.0f, 0.0f, 0.0f}).AddComponent<PathPoint>();
        Child(pathObject, "P1", {0.0f, 0.0f, 10.0f}).AddComponent<PathPoint>();
        info.path = &path;
        probe.GetTransform().SetPosition({1.0f, 0.0f, 5.0f});
    }
};

TEST(PercentAtPointInfo, WithUpdateFreqZeroItMeasuresEveryStep) {
    PathRig rig;
    rig.info.updateFreq = 0.0f;
    rig.Frames(1, PathRig::kStep);
    // The nearest point to the probe is at z = 5 on a path of ten, hence 0.5; the sideways offset
    // of 1 does not count. The tolerance leaves room for an approximate search.
    EXPECT_NEAR(rig.info.percent, 0.5f, 0.011f);
    rig.probe.GetTransform().SetPosition({1.0f, 0.0f, 2.0f});
    rig.Frames(1, PathRig::kStep);
    EXPECT_NEAR(rig.info.percent, 0.2f, 0.011f);
}

TEST(PercentAtPointInfo, WaitsUntilMoreThanUpdateFreqHasPassed) {
    PathRig rig;
    rig.info.updateFreq = 0.05f;
    // Two steps add up to 0.04, not yet more than 0.05. The third makes 0.06, so it measures and
    // sets the timer back to zero, dropping the 0.01 left over.
    rig.Frames(2, PathRig::kStep);
    EXPECT_EQ(rig.info.percent, 0.0f);
    rig.Frames(1, PathRig::kStep);
    EXPECT_NEAR(rig.info.percent, 0.5f, 0.011f);
    EXPECT_EQ(rig.info.timer, 0.0f);
}

TEST(MatOffset, ScrollsItsOwnCopyAndNotTheSharedMaterial) {
    FootmanRig rig;
    auto shared = std::make_shared<Material>("water");
    shared->SetTextureOffset("_MainTex", {0.5f, 0.0f});
    SceneObject& river = rig.scene.CreateObject("River");
    river.AddComponent<MeshRenderer>().materials = {shared};
    SceneObject& pond = rig.scene.CreateObject("Pond");
    pond.AddComponent<MeshRenderer>().materials = {shared};
    auto& scroll = river.AddComponent<MatOffset>();
    scroll.speed = {1.0f, -2.0f};
    rig.Frames(10, 0.02f);
    // Ten frames of 0.02 are 0.2 seconds, so x goes from the material's own 0.5 to 0.7 and y from
    // 0 to -2 * 0.2 = -0.4.
    EXPECT_NEAR(scroll.offset.x, 0.5f + 0.2f, 1e-4f);
    EXPECT_NEAR(scroll.offset.y, -0.4f, 1e-4f);
    EXPECT_EQ(river.GetComponent<MeshRenderer>()->SharedMaterial()->GetTextureOffset(), scroll.offset);
    // The pond still draws with this material, so an offset written here would have moved the pond
    // as well.
    EXPECT_EQ(shared->GetTextureOffset(), glm::vec2(0.5f, 0.0f));
}

TEST(IgnorePhysics, EveryListedPairIsIgnoredAndNothingElse) {
    FootmanRig rig;
    std::vector<Collider*> colliders;
    for (const char* name : {"A", "B", "C", "Outsider"}) {
        colliders.push_back(&rig.scene.CreateObject(name).AddComponent<CollisionSphere>());
    }
    // The list is filled inside the batch that adds the component. No frame runs before the
    // checks, so the pairs must be ignored by the time EndBatch returns.
    rig.engine.BeginBatch();
    auto& ignore = rig.scene.CreateObject("Ignore").AddComponent<IgnorePhysics>();
    ignore.collidersToIgnore = {colliders[0], colliders[1], colliders[2]};
    rig.engine.EndBatch();
    PhysicsSystem& physics = rig.engine.Physics();
    for (int a = 0; a < 3; ++a) {
        // Goes through both orders of each pair, six checks in all, since the order in which two
        // colliders are named must not matter.
        for (int b = 0; b < 3; ++b) {
            if (a != b) {
                EXPECT_TRUE(physics.IsPairIgnored(*colliders[a], *colliders[b])) << a << "," << b;
            }
        }
        EXPECT_FALSE(physics.IsPairIgnored(*colliders[a], *colliders[3]));
    }
}

TEST(Hit_Zone, CatchesTouchesOverItsRectangle) {
    test::OverlayScene ui;
    // Hit_Zone is the one component the test adds itself, and the hit comes back as a Graphic on
    // the same object.
    ui.Element(ui.canvasObject, "Catcher", {200.0f, 200.0f}, {200.0f, 200.0f}).AddComponent<Hit_Zone>();
    const Graphic* hit = ui.overlay.HitTest({100.0f, 100.0f});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->GetSceneObject().Name(), "Catcher");
}

}  // namespace
}  // namespace legion
