// The ranged and clash content as the game loads it.
#include <string>

#include <gtest/gtest.h>

#include "platform/assets/asset_library.h"
#include "platform/physics/physics_body.h"
#include "platform/render/particle_effect.h"
#include "platform/core/scene.h"
#include "platform/assets/scene_director.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "ranged/ranged_rig.h"
#include "units/unit_footman.h"
#include "units/units_collide_handler.h"

namespace legion {
namespace {

using test::RangedRig;

// Templates are loaded through the rig engine's own asset library, so each test works on the
// prefab file as it resolves there and not on objects assembled in code.
struct ContentFixture : RangedRig, ::testing::Test {
    std::shared_ptr<const ObjectTemplate> Template(const std::string& path) {
        return engine.Director().Assets().Load<ObjectTemplate>(path);
    }
};

struct MissileCase {
    std::string path;
};

struct Missile : ContentFixture, ::testing::WithParamInterface<MissileCase> {};

// One shot is flown per prefab. The flags are checked first because they come from the prefab,
// while the exclusion, the trajectory and the curve are set here on the copy.
TEST_P(Missile, FliesHitsAndSticksInTheSoldier) {
    auto missile = Template(GetParam().path);
    ASSERT_NE(missile, nullptr);
    // Two lives let one hit show as exactly one life lost, and leave the soldier alive for the
    // projectile to hang on.
    UnitFootman& soldier = Footman({.life = 2, .position = {0.0f, 0.0f, 12.0f}});
    Frames(1);
    Projectile* projectile = missile->CreateCopy(nullptr).GetComponent<Projectile>();
    ASSERT_NE(projectile, nullptr);
    EXPECT_TRUE(projectile->attachToTarget);
    EXPECT_FALSE(projectile->autoDestroy);
    projectile->ExcludeID = "Archers";
    projectile->Trajectory = ProjectileTrajectory::curve;
    // The curve starts and ends at height 1, and its end lies above z = 12, where the soldier
    // stands.
    projectile->SetUpCurve({0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 12.0f});
    Seconds(3.0f);
    EXPECT_EQ(soldier.life, 1);
    // The projectile must hang directly on the soldier's root object; a parent deeper in the
    // soldier would fail here.
    EXPECT_EQ(projectile->GetSceneObject().Parent(), &soldier.GetSceneObject());
}

// Test names may hold only letters, digits and underscores, so a word is picked from each path
// instead of using the path itself.
INSTANTIATE_TEST_SUITE_P(Content, Missile,
                         ::testing::Values(MissileCase{"prefabs/arrow.prefab.json"}, MissileCase{"prefabs/pilum.prefab.json"}),
                         [](const auto& p) { return p.param.path.find("arrow") != std::string::npos ? "Arrow" : "Pilum"; });

TEST_F(ContentFixture, TheArcherGroupShootsAtASoldierInRange) {
    auto group = Template("prefabs/archer_group.prefab.json");
    ASSERT_NE(group, nullptr);
    SceneObject& copy = group->CreateCopy(nullptr, {0.0f, 0.0f, 10.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    auto* logic = copy.GetComponent<GroupShootLogic>();
    ASSERT_NE(logic, nullptr);
    // Stops the test here if the count is off, since an archer is indexed below.
    ASSERT_EQ(logic->archers.size(), 2u);
    UnitFootman& soldier = Footman({.life = 10});
    Seconds(3.2f);
    // Any loss of life passes, so the test does not depend on how many arrows land within the 3.2
    // seconds.
    EXPECT_LT(soldier.life, 10);
    EXPECT_EQ(logic->archers[0]->detectionRange, 14.0f);
}

// A hostage waits on "Default" until it joins the legion; the archers take it as a target there.
TEST_F(ContentFixture, TheArchersTakeAHostageWaitingInRangeAsTheirTarget) {
    SceneObject& copy =
        Template("prefabs/archer_group.prefab.json")->CreateCopy(nullptr, {0.0f, 0.0f, 10.0f}, glm::quat(1, 0, 0, 0));
    auto* logic = copy.GetComponent<GroupShootLogic>();
    ASSERT_NE(logic, nullptr);
    UnitFootman& hostage = Footman({.life = 10});
    // The layer is changed before the half second runs, so the archers' search during that time
    // meets the hostage on "Default".
    hostage.GetSceneObject().SetLayer(Layer("Default"));
    Seconds(0.5f);
    for (const auto& archer : logic->archers) EXPECT_EQ(archer->TargetUnit(), &hostage);
}

// The archer's sphere meets only soldiers and what stands with them (hostages wait on
// "Default"), the only colliders it takes a target from, and the group's zone only the legion's
// spheres, the only ones it listens for: the ground, the legion's spheres and the footmen's own
// capsules never pair with them.
struct ZoneLayerCase {
    std::string path;
    std::string zone;  // the object of the zone, "" for the root
    std::string layer;
};

struct ZoneLayer : ContentFixture, ::testing::WithParamInterface<ZoneLayerCase> {};

TEST_P(ZoneLayer, ZonesMeetOnlyWhatTheyListenFor) {
    SceneObject& copy = Template(GetParam().path)->CreateCopy(nullptr);
    // A zone on the root is taken directly and a named one is looked up below it; the check that
    // follows stops the test before a missing zone is dereferenced.
    Transform* zone = GetParam().zone.empty() ? &copy.GetTransform() : copy.GetTransform().Find(GetParam().zone);
    ASSERT_NE(zone, nullptr);
    // Both sides are layer values looked up by name, so renumbering the layers leaves the test
    // valid.
    EXPECT_EQ(zone->GetSceneObject().Layer(), Layer(GetParam().layer));
}

INSTANTIATE_TEST_SUITE_P(Content, ZoneLayer,
                         ::testing::Values(ZoneLayerCase{"prefabs/archer.prefab.json", "DetectZone", "ArcherZone"},
                                           ZoneLayerCase{"prefabs/archer_flank.prefab.json", "DetectZone", "ArcherZone"},
                                           ZoneLayerCase{"prefabs/archer_group.prefab.json", "", "LegionZone"}),
                         [](const auto& p) {
                             // Every path here contains "archer", so that word cannot tell the
                             // cases apart: "group" and "flank" are tried first and the plain
                             // archer is what remains.
                             const std::string& path = p.param.path;
                             return path.find("group") != std::string::npos   ? std::string("Group")
                                    : path.find("flank") != std::string::npos ? std::string("FlankArcher")
                                                                              : std::string("Archer");
                         });

// A dead archer drops in a heap: every limb falls, and its joint keeps it by the body.
TEST_F(ContentFixture, ADeadArchersLimbsFallAndStayJoined) {
    SceneObject& archer = Template("prefabs/archer.prefab.json")->CreateCopy(nullptr);
    Frames(2);
    Transform& hips = *archer.GetTransform().Find("Model")->Find("hips");
    Transform& spine = *hips.Find("spine");
    // The head and arms hang from the spine, the legs from the hips. A limb that is not found is
    // caught by the null check in the loop below.
    const std::vector<Transform*> limbs = {spine.Find("head"), spine.Find("arm_l"), spine.Find("arm_r"), hips.Find("leg_l"),
                                           hips.Find("leg_r")};
    // Heights before the damage, in the order of limbs, so that standing[i] belongs to limbs[i] in
    // the second loop.
    std::vector<float> standing;
    for (Transform* limb : limbs) {
        ASSERT_NE(limb, nullptr);
        EXPECT_EQ(limb->GetSceneObject().Layer(), Layer("Ragdoll")) << limb->GetSceneObject().Name();
        standing.push_back(limb->Position().y);
    }
    archer.GetComponent<UnitArcher>()->TakeDamage(1, true);
    Seconds(2.0f);
    for (size_t i = 0; i < limbs.size(); ++i) {
        const std::string& name = limbs[i]->GetSceneObject().Name();
        // Each limb needs a body on its own object; the pointer is checked before it is used to
        // ask whether physics moves the limb.
        const PhysicsBody* body = limbs[i]->GetSceneObject().GetComponent<PhysicsBody>();
        ASSERT_NE(body, nullptr) << name << " has no body of its own";
        EXPECT_FALSE(body->IsKinematic()) << name;
        // A limb that stood at 1.5 must end below 1.2. The lower bound allows it to sink slightly
        // under height 0, and the distance is taken to the spine where it lies now, so the whole
        // body may shift without failing.
        EXPECT_LT(limbs[i]->Position().y, standing[i] - 0.3f) << name;
        EXPECT_GT(limbs[i]->Position().y, -0.2f) << name << " went through the ground";
        EXPECT_LT(glm::distance(limbs[i]->Position(), spine.Position()), 1.2f) << name << " came loose";
    }
}

TEST_F(ContentFixture, TheBurstGoesOnceItHasPlayed) {
    auto burst = Template("prefabs/clash_burst.prefab.json");
    ASSERT_NE(burst, nullptr);
    SceneObject& copy = burst->CreateCopy(nullptr);
    // A Ref reads as null once its object is destroyed, whereas the plain reference would dangle
    // by the last check.
    const Ref<SceneObject> ref(&copy);
    ASSERT_NE(copy.GetComponent<ParticleEffect>(), nullptr);
    Seconds(0.1f);
    // Still there after 0.1 seconds and gone after 2.1 in all: this tells a burst that removes
    // itself after playing from one that vanishes at once.
    EXPECT_NE(ref.Get(), nullptr);
    Seconds(2.0f);
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST_F(ContentFixture, TheClashSceneLoadsWithItsHandler) {
    Scene* loaded = engine.Director().LoadNow("clash_test");
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(UnitsCollideHandler::Instance, nullptr);
    // A handler without its effect prefab could load just as well, so the reference is checked
    // apart from the instance.
    EXPECT_NE(UnitsCollideHandler::Instance->fxBoomPrefab, nullptr);
}

TEST_F(ContentFixture, AClashOfTwoTemplateFootmenBurstsBetweenThem) {
    ASSERT_NE(engine.Director().LoadNow("clash_test"), nullptr);
    SceneObject& ours =
        Template("prefabs/unit_footman.prefab.json")->CreateCopy(nullptr, {-1.0f, 0.0f, 4.0f}, glm::quat(1, 0, 0, 0));
    SceneObject& theirs =
        Template("prefabs/unit_footman_enemy.prefab.json")->CreateCopy(nullptr, {1.0f, 0.0f, 6.0f}, glm::quat(1, 0, 0, 0));
    Frames(1);
    // The handler is called directly, so the test does not rely on the two footmen meeting through
    // physics.
    UnitsCollideHandler::Instance->Handle_Melee_Melee(*ours.GetComponent<UnitFootman>(), *theirs.GetComponent<UnitFootman>());
    SceneObject* burst = nullptr;
    // The burst is looked for by name among the roots of the active scene, so one parented to a
    // footman would not be found.
    for (SceneObject* root : engine.Director().ActiveScene().RootObjects())
        if (root->Name() == "Clash Burst") burst = root;
    ASSERT_NE(burst, nullptr);
    const glm::vec3 at = burst->GetTransform().Position();
    // The middle of (-1, 0, 4) and (1, 0, 6) is (0, 0, 5). The height is left unchecked.
    EXPECT_NEAR(at.x, 0.0f, 1e-4f);
    EXPECT_NEAR(at.z, 5.0f, 1e-4f);
    ParticleEffect* effect = burst->GetComponentInChildren<ParticleEffect>();
    ASSERT_NE(effect, nullptr);
    EXPECT_FALSE(effect->looping);
}

}  // namespace
}  // namespace legion
