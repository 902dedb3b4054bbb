/*
 * Loads the three footman templates into a small world with a ground and checks that the placed
 * copies are wired correctly and behave as soldiers. The parameterised tests run once per variant:
 * a fixture builds the world, places one footman, and the assertions read its parts, zones,
 * skeleton and attack relay. The plain tests place several footmen in one world and let simulated
 * time pass to watch colours, death and autonomous fighting. Layers are looked up by name, so the
 * world registers the project's layers before it builds the ground or places a soldier.
 */
#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/animation/animation_controller.h"
#include "platform/animation/animator.h"
#include "platform/assets/asset_library.h"
#include "platform/engine/engine.h"
#include "platform/assets/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/assets/object_template.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_collision_box.h"
#include "platform/physics/physics_collision_sphere.h"
#include "platform/physics/physics_cone_twist_joint.h"
#include "platform/physics/physics_system.h"
#include "platform/core/scene.h"
#include "platform/assets/scene_director.h"
#include "platform/core/scene_object.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "support/frame_ticks.h"
#include "support/log_capture.h"
#include "units/collider_assistant.h"
#include "units/melee_hit_event.h"
#include "units/unit_footman.h"

namespace legion {
namespace {

// The game's three footmen, as their templates place them.
struct Variant {
    std::string path;
    // Also used as the suffix of the parameterised test's name, so it must be unique among the
    // variants and hold only characters that GoogleTest accepts there.
    std::string groupID;
    std::string tag;
    std::string layer;
    bool isHostage;
    // Which pieces are showing right after placement. The raised shield has no flag because it is
    // expected to be hidden for the three variants alike.
    bool shield, pilum, sword;
};

// GoogleTest finds this by argument-dependent lookup and prints the path for a failing parameter
// instead of the struct's raw bytes.
void PrintTo(const Variant& v, std::ostream* out) { *out << v.path; }

const Variant kLegion{"prefabs/unit_footman.prefab.json", "Legion", "Untagged", "Actor", false, true, true, false};
const Variant kHostage{"prefabs/unit_footman_hostage.prefab.json", "Hostage", "Hostage", "Default", true, false, false, false};
const Variant kEnemy{"prefabs/unit_footman_enemy.prefab.json", "Enemy", "Untagged", "Actor", false, true, false, true};

// A level-like world: the project's layers and a ground on "Ground".
struct TemplateWorld {
    // Must stay above the scene reference: members are initialised in declaration order, and the
    // scene is created by this engine.
    Engine engine;
    Scene& scene = engine.CreateScene("Level");

    TemplateWorld() {
        engine.Director().ApplyProjectLayers();
        SceneObject& ground = scene.CreateObject("Ground");
        ground.SetLayer(Layer("Ground"));
        auto& box = ground.AddComponent<CollisionBox>();
        box.SetSize({100.0f, 1.0f, 100.0f});
        // The box is 1 high and centred at -0.5, so its top lies at y = 0, the height at which the
        // soldiers are placed.
        box.SetCenter({0.0f, -0.5f, 0.0f});
    }

    int Layer(const std::string& name) { return engine.Physics().Layers().NameToLayer(name); }

    // Position and yaw are written after the copy exists, so they replace whatever root placement
    // the template brought along. The yaw is in degrees about the y axis. The returned footman
    // belongs to the scene, so the reference lasts only as long as its object does.
    UnitFootman& Place(const std::string& path, const glm::vec3& position, float yaw = 0.0f) {
        std::shared_ptr<const ObjectTemplate> t = engine.Director().Assets().Load<ObjectTemplate>(path);
        EXPECT_NE(t, nullptr) << path;
        SceneObject& copy = t->CreateCopy(scene);
        copy.GetTransform().SetPosition(position);
        copy.GetTransform().SetEulerAngles({0.0f, yaw, 0.0f});
        return *copy.GetComponent<UnitFootman>();
    }

    void Seconds(float seconds) { test::TickSeconds(engine, seconds); }
};

// Depth-first search that tests the root itself before its children. The first match in child
// order wins, and null means that the name does not occur in this subtree.
Transform* Descendant(Transform& root, const std::string& name) {
    if (root.GetSceneObject().Name() == name) return &root;
    for (Transform* child : root.Children()) {
        if (Transform* found = Descendant(*child, name)) return found;
    }
    return nullptr;
}

// The member order matters. The log capture comes first so that it is already listening while the
// world is built and the template is placed, and the footman and root references are then taken
// from that finished world.
struct FootmanTemplate : ::testing::TestWithParam<Variant> {
    LogCapture log;
    TemplateWorld world;
    UnitFootman& footman = world.Place(GetParam().path, glm::vec3(0.0f));
    SceneObject& root = footman.GetSceneObject();
};

TEST_P(FootmanTemplate, PlacesTheSoldierItsSideExpects) {
    const Variant& v = GetParam();
    EXPECT_EQ(footman.GroupID(), v.groupID);
    EXPECT_EQ(footman.life, 1);
    EXPECT_EQ(footman.isHostage, v.isHostage);
    EXPECT_FALSE(footman.AIMode);
    EXPECT_EQ(root.Tag(), v.tag);
    EXPECT_EQ(root.Layer(), world.Layer(v.layer));
    // A fatal assertion, because the lines below dereference these four references.
    ASSERT_TRUE(footman.shield && footman.shield_up && footman.pilum && footman.sword);
    EXPECT_EQ(footman.shield->ActiveSelf(), v.shield);
    EXPECT_FALSE(footman.shield_up->ActiveSelf());
    EXPECT_EQ(footman.pilum->ActiveSelf(), v.pilum);
    EXPECT_EQ(footman.sword->ActiveSelf(), v.sword);
    EXPECT_EQ(footman.shield->GetTransform().Parent()->GetSceneObject().Name(), "hand_l");
    EXPECT_EQ(footman.shield_up->GetTransform().Parent()->GetSceneObject().Name(), "hand_l");
    EXPECT_EQ(footman.pilum->GetTransform().Parent()->GetSceneObject().Name(), "hand_r");
    EXPECT_EQ(footman.sword->GetTransform().Parent()->GetSceneObject().Name(), "hand_r");
    EXPECT_TRUE(footman.fxShadow);
    EXPECT_TRUE(root.GetComponent<PhysicsBody>()->IsKinematic());
    EXPECT_TRUE(root.GetComponent<Collider>()->Enabled());
    // The message after the stream operator is evaluated only when the check fails, so front() is
    // not reached while the list is empty.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
}

TEST_P(FootmanTemplate, ZonesRelayToTheFootmanOnTheirOwnLayer) {
    for (Collider_Assistant* zone : {footman.hitZone.Get(), footman.detectZone.Get()}) {
        ASSERT_NE(zone, nullptr);
        // The relay must point at this very copy's footman; a reference left on another instance
        // would send contacts to the wrong soldier.
        EXPECT_EQ(zone->mono.Get(), &footman);
        EXPECT_EQ(zone->GetSceneObject().Layer(), world.Layer("UnitZone"));
        ASSERT_NE(dynamic_cast<CollisionSphere*>(zone->Collider()), nullptr);
        EXPECT_TRUE(zone->Collider()->IsTrigger());
        EXPECT_EQ(zone->OnTrigEnter.Count(), 1u);
    }
    EXPECT_FLOAT_EQ(footman.detectionRange, 10.0f);
    EXPECT_FALSE(footman.detectZone->Collider()->Enabled());  // controlled from the start
    EXPECT_TRUE(footman.hitZone->Collider()->Enabled());
}

TEST_P(FootmanTemplate, SkeletonRenderersAndRagdollFollowTheClipsBones) {
    Animator* animator = footman.GetAnimator();
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(animator->controller, nullptr);
    const AnimationController& controller = *animator->controller;
    // The lookups give an index, and zero is a valid one, so the checks accept zero and reject
    // negatives.
    EXPECT_GE(controller.FindParameter("State"), 0);
    EXPECT_GE(controller.FindParameter("RunCycleOffset"), 0);
    for (const char* state : {"Hostage", "Win", "Pilum Throw"}) EXPECT_GE(controller.FindState(0, state), 0) << state;
    EXPECT_EQ(animator->CurrentStateName(0), GetParam().isHostage ? "Hostage" : "Idle");

    Transform& model = animator->GetTransform();
    // The order is part of the check: skinning refers to bones by index, so entry i of the
    // renderer must be the bone named at position i here.
    const std::vector<std::string> bodyBones{"hips", "spine", "arm_l", "hand_l", "arm_r", "hand_r", "leg_l", "leg_r"};
    ASSERT_TRUE(footman.skinBody && footman.skinHead);
    ASSERT_EQ(footman.skinBody->bones.size(), bodyBones.size());
    for (size_t i = 0; i < bodyBones.size(); ++i) {
        EXPECT_EQ(footman.skinBody->BoneName(i), bodyBones[i]);
        // Compares pointers and not just names, so a renderer still bound to the skeleton of
        // another copy would fail.
        EXPECT_EQ(footman.skinBody->bones[i].Get(), Descendant(model, bodyBones[i]));
    }
    ASSERT_EQ(footman.skinHead->bones.size(), 1u);
    EXPECT_EQ(footman.skinHead->BoneName(0), "head");
    ASSERT_NE(footman.skinBody->mesh, nullptr);
    EXPECT_EQ(footman.skinBody->mesh->BoneCount(), bodyBones.size());
    EXPECT_NE(footman.skinBody->mesh, footman.skinHead->mesh);
    EXPECT_EQ(model.Find("hips")->Find("spine")->Find("head")->GetSceneObject().Name(), "head");

    std::vector<PhysicsBody*> bones;
    model.GetSceneObject().GetComponentsInChildren(bones);
    // The search starts at the animated model. The footman's own root body is on another layer and
    // must not be among these seven, as the Ragdoll check below confirms.
    EXPECT_EQ(bones.size(), 7u);
    for (PhysicsBody* body : bones) {
        EXPECT_TRUE(body->IsKinematic()) << body->GetSceneObject().Name();
        EXPECT_EQ(body->GetSceneObject().Layer(), world.Layer("Ragdoll")) << body->GetSceneObject().Name();
        EXPECT_NE(body->GetSceneObject().GetComponent<Collider>(), nullptr) << body->GetSceneObject().Name();
    }
    std::vector<ConeTwistJoint*> joints;
    model.GetSceneObject().GetComponentsInChildren(joints);
    // Seven bodies linked into one tree need six joints, which leaves one body, the hips, without
    // a parent to hang from.
    EXPECT_EQ(joints.size(), 6u);
    for (ConeTwistJoint* joint : joints) {
        ASSERT_TRUE(joint->connectedBody) << joint->GetSceneObject().Name();
        // A joint sits lower in the hierarchy than the body it is tied to, so the links run from
        // the limbs up towards the hips.
        EXPECT_TRUE(joint->GetTransform().IsChildOf(joint->connectedBody->GetTransform()));
    }
    EXPECT_EQ(footman.rBodyHips.Get(), model.Find("hips")->GetSceneObject().GetComponent<PhysicsBody>());
}

TEST_P(FootmanTemplate, TheAttackClipsImpactDealsThisFootmansBlow) {
    auto* relay = footman.GetAnimator()->GetSceneObject().GetComponent<MeleeHitEvent>();
    ASSERT_NE(relay, nullptr);
    ASSERT_EQ(relay->OnAttackHitEvent.Size(), 1u);
    EXPECT_EQ(relay->OnAttackHitEvent.Calls()[0].target.Get(), &root);
    UnitFootman& target = world.Place(kEnemy.path, {0.0f, 0.0f, 2.0f});
    // The enemy variant would otherwise strike a target of its own group. A group that no variant
    // uses keeps the two on different sides in the three runs.
    target.SetGroupID("Someone Else");
    target.life = 5;
    // The target is handed over directly, so the blow depends on neither zone contacts nor elapsed
    // frames. With 5 lives the target survives, and one blow leaves 4.
    footman.SetTargetUnit(&target);
    relay->OnAttackHit(0.0f);
    EXPECT_EQ(target.life, 4);
}

INSTANTIATE_TEST_SUITE_P(Units, FootmanTemplate, ::testing::Values(kLegion, kHostage, kEnemy),
                         [](const auto& p) { return std::string(p.param.groupID); });

// What each side wears, from the colours of its meshes.
struct Palette {
    // Flags start false and are only ever switched on, so one matching vertex colour is enough and
    // a mesh without colours leaves them false.
    bool red = false, gold = false, darkBlue = false, dyed = false;
};

Palette PaletteOf(const Mesh& mesh) {
    Palette p;
    for (const glm::vec4& c : mesh.Colors()) {
        const float high = std::max({c.r, c.g, c.b});
        const float low = std::min({c.r, c.g, c.b});
        p.red |= c.r > 0.6f && c.g < 0.2f;
        // For example (0.9, 0.7, 0.2) counts as gold, but not as red, because its green is above
        // 0.2.
        p.gold |= c.r > 0.8f && c.g > 0.6f && c.b < 0.35f;
        // For example (0.1, 0.15, 0.35) passes: blue exceeds 0.3 and twice the red, and the
        // brightest channel stays below 0.45. Its spread is only 0.25, so a dark blue need not
        // count as dyed.
        p.darkBlue |= c.b > 0.3f && c.b > 2.0f * c.r && high < 0.45f;
        // Skin is the only warm colour every soldier shares; anything else strongly coloured is a dye.
        const bool skin = std::abs(c.r - 0.93f) < 0.01f && std::abs(c.g - 0.72f) < 0.01f;
        // The spread between the strongest and weakest channel stands for saturation: (0.8, 0.1,
        // 0.1) gives 0.7 and is a dye, while a grey gives 0.
        p.dyed |= !skin && high - low > 0.3f;
    }
    return p;
}

TEST(FootmanTemplates, EachSideWearsItsOwnColours) {
    TemplateWorld world;
    // The copies overlap at the origin, which does not matter because no time passes in this test.
    // Only the flags are kept, by value.
    auto bodyOf = [&](const Variant& v) { return PaletteOf(*world.Place(v.path, glm::vec3(0.0f)).skinBody->mesh); };
    const Palette legion = bodyOf(kLegion);
    const Palette hostage = bodyOf(kHostage);
    const Palette enemy = bodyOf(kEnemy);
    EXPECT_TRUE(legion.red && legion.gold && !legion.darkBlue);
    EXPECT_TRUE(enemy.darkBlue && !enemy.red && !enemy.gold);
    EXPECT_FALSE(hostage.dyed);
}

TEST(FootmanTemplates, ADeadFootmanIsThrownLiesOnTheGroundGreyedAndIsRemoved) {
    TemplateWorld world;
    UnitFootman& dying = world.Place(kLegion.path, glm::vec3(0.0f));
    UnitFootman& standing = world.Place(kLegion.path, {-3.0f, 0.0f, 0.0f});
    // Watches the object without relying on the footman reference, which must not be used once the
    // object has been removed.
    const Ref<SceneObject> body(&dying.GetSceneObject());
    // A living soldier's bones are parked from the start: Bullet holds nothing of them until they fall.
    auto bonesBuilt = [&](UnitFootman& footman) {
        std::vector<PhysicsBody*> bones;
        footman.GetAnimator()->GetSceneObject().GetComponentsInChildren(bones);
        EXPECT_EQ(bones.size(), 7u);
        return std::count_if(bones.begin(), bones.end(), [&](PhysicsBody* b) { return world.engine.Physics().IsBuilt(*b); });
    };
    world.Seconds(0.2f);
    EXPECT_EQ(bonesBuilt(dying), 0);
    EXPECT_EQ(bonesBuilt(standing), 0);
    // A copy of the position, taken before the blow, to compare with the bones after the fall.
    const glm::vec3 hipsAlive = dying.rBodyHips->GetTransform().Position();
    // The template gives one life, so a single point of damage kills. The vector along x is the
    // push that the later position checks rely on.
    dying.TakeDamage(1, glm::vec3(0.0f), {1.0f, 0.0f, 0.0f}, false);
    // Slightly longer than the 0.3 s fade, so the colours below can be compared exactly with the
    // final grey.
    world.Seconds(0.35f);
    EXPECT_EQ(bonesBuilt(dying), 7);
    EXPECT_EQ(bonesBuilt(standing), 0);
    EXPECT_NE(dying.rBodyHips->GetTransform().Position(), hipsAlive);
    const glm::vec4 grey{0.5f, 0.5f, 0.5f, 1.0f};
    EXPECT_EQ(dying.skinBody->materials[0]->GetColor("_Color"), grey);
    EXPECT_EQ(dying.skinHead->materials[0]->GetColor("_Color"), grey);
    // The other soldier comes from the same template, so a fade written to a shared material would
    // show up here.
    EXPECT_EQ(standing.skinBody->materials[0]->GetColor("_Color"), glm::vec4(1.0f));
    EXPECT_FALSE(dying.fxShadow->Enabled());
    world.Seconds(2.0f);
    const glm::vec3 hips = dying.rBodyHips->GetTransform().Position();
    EXPECT_GT(hips.x, 1.0f);   // thrown along the push
    EXPECT_LT(hips.x, 15.0f);  // and brought to rest
    EXPECT_LT(hips.y, 0.5f);   // lying down
    EXPECT_GT(hips.y, 0.0f);   // on the ground, not through it
    EXPECT_LT(glm::length(dying.rBodyHips->Velocity()), 0.5f);
    // The body is still present 2.35 s after the blow and must be gone by 3.05 s.
    world.Seconds(0.7f);
    EXPECT_FALSE(body.IsAlive());
    EXPECT_FALSE(standing.IsDead());
}

TEST(FootmanTemplates, AnAutonomousFootmanFindsAnEnemyThroughItsZoneAndStrikesIt) {
    TemplateWorld world;
    UnitFootman& legionary = world.Place(kLegion.path, glm::vec3(0.0f));
    // Turned to face the legionary from 6 units away, inside the detection range of 10 but too far
    // to be the end of the approach.
    UnitFootman& enemy = world.Place(kEnemy.path, {0.0f, 0.0f, 6.0f}, 180.0f);
    enemy.life = 3;
    legionary.AIMode = true;
    // The template starts with its detection zone's collider off, so setting the mode alone would
    // leave the zone without contacts. The enemy is left as placed and does not hunt in return.
    legionary.SwitchTriggers(false, true);
    world.Seconds(0.1f);
    ASSERT_EQ(legionary.TargetUnit(), &enemy);
    world.Seconds(3.0f);
    // Being within attack range shows that the legionary walked up by itself, and the lost life
    // shows that its swing landed.
    EXPECT_LE(glm::distance(legionary.GetTransform().Position(), enemy.GetTransform().Position()), legionary.attackRange);
    EXPECT_LT(enemy.life, 3);
}

}  // namespace
}  // namespace legion
