/*
 * Checks two hazards that kill footmen: a burning log that sleeps until the legion reaches its
 * detection zone, and a pit that takes a limited number of soldiers. Each has a rig built on
 * FootmanRig that places the hazard and offers a helper to bring a soldier or the legion's trigger
 * into it. The tests move objects first and then run frames, because overlaps are noticed while
 * the engine ticks. Results are read from the soldiers' deaths, the log's position and the
 * hazards' own state.
 */
#include <string>

#include <gtest/gtest.h>

#include "../units/footman_rig.h"
#include "level_pieces/burning_obstacle.h"
#include "level_pieces/unit_kill_zone.h"
#include "platform/assets/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/virtual_camera.h"

namespace legion {
namespace {

using test::FootmanRig;
using test::FootmanSetup;

// A camera at the origin looking along +z, a log lying ten units ahead that rolls back
// towards the camera (and past it, out of view), its detection zone off to the side, and
// the legion's trigger waiting far away.
struct ObstacleRig : FootmanRig {
    // These initialisers run in the order of declaration, after the FootmanRig base has made the
    // scene they use.
    SceneObject& camera = scene.CreateObject("Camera");
    SceneObject& log = scene.CreateObject("Log");
    SceneObject& zoneObject = scene.CreateObject("DetectZone");
    SceneObject& legionTrigger = scene.CreateObject("LegionTrigger");
    BurningObstacle* obstacle = nullptr;
    static constexpr glm::vec3 kStart{0.0f, 1.0f, 10.0f};

    // lookingAway: the camera faces -z from the start, so the log is never in view before it rolls.
    explicit ObstacleRig(bool lookingAway = false) {
        camera.GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
        if (lookingAway) camera.GetTransform().SetEulerAngles({0.0f, 180.0f, 0.0f});
        camera.AddComponent<VirtualCamera>();

        zoneObject.SetLayer(Layer("Trigger"));
        zoneObject.GetTransform().SetPosition({30.0f, 1.0f, 10.0f});
        auto& zoneBox = zoneObject.AddComponent<CollisionBox>();
        zoneBox.SetTrigger(true);
        zoneBox.SetSize({4.0f, 2.0f, 4.0f});
        auto& relay = zoneObject.AddComponent<Collider_Assistant>();

        log.SetLayer(Layer("Trigger"));
        log.GetTransform().SetPosition(kStart);
        log.AddComponent<MeshRenderer>().mesh = MeshBuilder::Primitive(PrimitiveShape::Cylinder, {1.0f, 2.0f, 1.0f});
        auto& sphere = log.AddComponent<CollisionSphere>();
        sphere.SetTrigger(true);
        sphere.SetRadius(1.0f);
        obstacle = &log.AddComponent<BurningObstacle>();
        // Negative speed rolls the log along -z: from z = 10 at eight units a second it would
        // reach the camera's z = 0 after 1.25 seconds.
        obstacle->moveSpeed = -8.0f;
        obstacle->rotateSpeed = 90.0f;
        // The zone is an object of its own, so the log learns of the legion through this relay and
        // not through its own sphere.
        obstacle->detectZone = &relay;

        legionTrigger.SetLayer(Layer("Trigger"));
        legionTrigger.SetTag("Legion");
        legionTrigger.GetTransform().SetPosition({-60.0f, 1.0f, 0.0f});
        auto& legionSphere = legionTrigger.AddComponent<CollisionSphere>();
        legionSphere.SetTrigger(true);
        legionSphere.SetRadius(0.5f);
        // Two frames pass before a test's body begins, so the log has already been in or out of
        // the camera's view while asleep.
        Frames(2);
    }

    // Puts the legion's trigger at the zone's centre and runs one frame for the overlap to be
    // noticed. To enter a second time the trigger has to be moved away first.
    void LegionReachesZone() {
        legionTrigger.GetTransform().SetPosition(zoneObject.GetTransform().Position());
        Frames(1);
    }

    // A hostage is made as an ordinary soldier first, then given its own layer, tag and group, so
    // those changes come after whatever Footman sets up.
    UnitFootman& Soldier(const std::string& name, const glm::vec3& position, bool hostage = false) {
        FootmanSetup plan;
        plan.name = name;
        plan.position = position;
        UnitFootman& footman = Footman(plan);
        if (hostage) {
            footman.GetSceneObject().SetLayer(Layer("Default"));
            footman.GetSceneObject().SetTag("Hostage");
            footman.SetGroupID("");
        }
        return footman;
    }

    glm::vec3 LogPosition() const { return log.GetTransform().Position(); }
};

TEST(BurningObstacle, AsleepItLiesStillAndHurtsNobody) {
    ObstacleRig rig;
    // Stands at the log's own x and z, within its sphere's reach, so that being asleep is what
    // spares it.
    UnitFootman& soldier = rig.Soldier("Touching", {0.0f, 0.0f, 10.0f});
    rig.Seconds(0.5f);
    EXPECT_FALSE(rig.obstacle->Enabled());
    EXPECT_FALSE(soldier.IsDead());
    EXPECT_EQ(rig.LogPosition(), ObstacleRig::kStart);
}

TEST(BurningObstacle, WakesOnlyForTheLegionAndOnlyOnce) {
    ObstacleRig rig;
    rig.legionTrigger.SetTag("Untagged");
    rig.LegionReachesZone();
    EXPECT_FALSE(rig.obstacle->Enabled());

    // Leaves the zone for a frame before the tag changes, so that the next move counts as a new
    // entry.
    rig.legionTrigger.GetTransform().SetPosition({-60.0f, 1.0f, 0.0f});
    rig.Frames(1);
    rig.legionTrigger.SetTag("Legion");
    rig.LegionReachesZone();
    EXPECT_TRUE(rig.obstacle->Enabled());
    // Waking switches the zone's collider off, which is what keeps a later entry from waking the
    // log again.
    EXPECT_FALSE(rig.obstacle->detectZone->Collider()->Enabled());
    rig.Frames(3);
    EXPECT_LT(rig.LogPosition().z, ObstacleRig::kStart.z);
}

TEST(BurningObstacle, RollingKillsSoldiersOfAnySideAndHostagesOffTheActorLayer) {
    ObstacleRig rig;
    // In one second the log rolls from z = 10 to about z = 2, so its centre passes the hostage at
    // z = 6 after half a second and the shielded soldier at z = 4 after three quarters. The one
    // aside, at x = 6, is well outside the sphere's radius of 1.
    UnitFootman& hostage = rig.Soldier("Hostage", {0.0f, 0.0f, 6.0f}, true);
    UnitFootman& shielded = rig.Soldier("Shielded", {0.0f, 0.0f, 4.0f});
    shielded.life = 50;
    shielded.defenceMode = true;
    UnitFootman& aside = rig.Soldier("Aside", {6.0f, 0.0f, 5.0f});
    rig.LegionReachesZone();
    rig.Seconds(1.0f);
    EXPECT_TRUE(hostage.IsDead());
    EXPECT_TRUE(shielded.IsDead());
    EXPECT_FALSE(aside.IsDead());
}

TEST(BurningObstacle, RollingOutOfViewSpendsItForGood) {
    ObstacleRig rig;
    rig.LegionReachesZone();
    rig.Seconds(2.5f);  // past the camera at eight units a second
    EXPECT_TRUE(rig.obstacle->IsSpent());
    EXPECT_FALSE(rig.obstacle->Enabled());
    const glm::vec3 restingAt = rig.LogPosition();
    // The log's centre rides one unit above the ground, so taking 1 from its height stands the
    // soldier on the ground right where the log came to rest.
    UnitFootman& late = rig.Soldier("Late", restingAt - glm::vec3(0.0f, 1.0f, 0.0f));
    rig.Frames(10);
    EXPECT_EQ(rig.LogPosition(), restingAt);
    EXPECT_FALSE(late.IsDead());
}

// Out of view when the legion reaches its zone, never seen or seen and left behind while it
// slept (as a far log drifts out of the top of the view): it rolls all the same.
TEST(BurningObstacle, OutOfViewWhenTheLegionComesItStillRolls) {
    for (const bool seenBefore : {false, true}) {
        SCOPED_TRACE(seenBefore ? "seen, then out of view" : "never seen");
        // Never seen means the camera is turned away before the rig's first frames; otherwise the
        // log is in view for those frames and the camera turns round afterwards.
        ObstacleRig rig(!seenBefore);
        if (seenBefore) {
            rig.camera.GetTransform().SetEulerAngles({0.0f, 180.0f, 0.0f});
            rig.Frames(2);
        }
        rig.LegionReachesZone();
        rig.Frames(10);
        EXPECT_TRUE(rig.obstacle->Enabled());
        EXPECT_FALSE(rig.obstacle->IsSpent());
        EXPECT_LT(rig.LogPosition().z, ObstacleRig::kStart.z);
    }
}

// A pit on the trigger layer; soldiers appear inside it one after another.
struct KillZoneRig : FootmanRig {
    UnitKillZone& zone;

    // MakeZone runs while zone is still unbound, so it may use the base class's members but not
    // zone itself.
    KillZoneRig() : zone(MakeZone()) {}

    UnitKillZone& MakeZone() {
        SceneObject& pit = scene.CreateObject("Pit");
        pit.SetLayer(Layer("Trigger"));
        auto& box = pit.AddComponent<CollisionBox>();
        box.SetTrigger(true);
        box.SetSize({4.0f, 2.0f, 4.0f});
        auto& killZone = pit.AddComponent<UnitKillZone>();
        killZone.groupID = "Enemy";
        return killZone;
    }

    // Runs two frames so the pit can notice the newcomer before the caller looks at it. The name
    // carries the current kill count, so two soldiers of a group share a name if the first was not
    // counted.
    UnitFootman& Enters(const std::string& group) {
        FootmanSetup plan;
        plan.name = group + std::to_string(zone.killCount);
        plan.group = group;
        UnitFootman& footman = Footman(plan);
        Frames(2);
        return footman;
    }
};

TEST(UnitKillZone, TakesOneSoldierByDefaultThenLetsEveryonePass) {
    KillZoneRig rig;
    EXPECT_EQ(rig.zone.killCountMax, 1);
    // The first death brings killCount to 1, equal to killCountMax, so the second soldier stands
    // in the pit unharmed.
    UnitFootman& first = rig.Enters("Legion");
    UnitFootman& second = rig.Enters("Legion");
    EXPECT_TRUE(first.IsDead());
    EXPECT_FALSE(second.IsDead());
    EXPECT_EQ(rig.zone.killCount, 1);
}

TEST(UnitKillZone, ItsOwnGroupPassesUncounted) {
    KillZoneRig rig;
    UnitFootman& friendly = rig.Enters("Enemy");
    EXPECT_FALSE(friendly.IsDead());
    EXPECT_EQ(rig.zone.killCount, 0);
    // The single kill is still to be had, which shows that the friendly soldier did not use it up.
    EXPECT_TRUE(rig.Enters("Legion").IsDead());
}

TEST(UnitKillZone, ColliderWithoutASoldierIsIgnored) {
    KillZoneRig rig;
    SceneObject& stray = rig.scene.CreateObject("Stray");
    // Neither the pit nor the sphere is moved from where it is created, so the two overlap from
    // the start.
    stray.AddComponent<CollisionSphere>().SetRadius(0.5f);
    rig.Frames(2);
    EXPECT_EQ(rig.zone.killCount, 0);
}

}  // namespace
}  // namespace legion
