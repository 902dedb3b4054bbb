/*
 * Checks which trigger and contact events objects hear as colliders move, change settings,
 * collapse, switch off or go away. Most of it follows one pattern: build a small world, change
 * something, run a step, then compare the journal that the objects' components wrote with a sorted
 * list. A journal entry puts the listener first, then '+' for an entry, '-' for an exit or '*' for
 * a solid contact, then the other object. Taking the journal empties it, so each comparison covers
 * just what happened since the last one. Counters of pairs and proxies are read where events alone
 * cannot show how a result came about.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/physics_fixture.h"

namespace legion {
namespace {

using test::PhysicsFixture;
using Journal = std::vector<std::string>;

// A trigger sphere "zone" at the origin and a collider "visitor" overlapping it; each case
// changes something and says what both objects hear at the next step.
struct TriggerWorld : PhysicsFixture {
    // The radii add up to 1.0 + 0.5 = 1.5 for the usual visitor, more than the 1.2 between the
    // centres, so the two overlap unless a case moves them.
    SceneObject& zoneObject = Object("zone", {0.0f, 0.0f, 0.0f});
    CollisionSphere& zone = Sphere(zoneObject, 1.0f, true);
    SceneObject& visitorObject = Object("visitor", {1.2f, 0.0f, 0.0f});
    // Null until the case's arrange step adds a collider; the phases that change the visitor rely
    // on that having run.
    Collider* visitor = nullptr;
};

// One change and what is heard in the single step after it. Phases of a case share a world, so
// each starts from what the ones before it left behind.
struct Phase {
    std::function<void(TriggerWorld&)> act;
    Journal heard;  // sorted
};

struct TriggerCase {
    std::string name;
    std::function<void(TriggerWorld&)> arrange;  // puts the visitor's collider in place
    std::vector<Phase> phases;
};

void Nothing(TriggerWorld&) {}

void SolidVisitor(TriggerWorld& w) { w.visitor = &w.Sphere(w.visitorObject, 0.5f, false); }

void TriggerVisitor(TriggerWorld& w) { w.visitor = &w.Sphere(w.visitorObject, 0.5f, true); }

void MoveVisitorAway(TriggerWorld& w) { w.visitorObject.GetTransform().SetPosition({5.0f, 0.0f, 0.0f}); }

// One touching pair gives two lines, one from each side, as both objects keep a journal. Being
// sorted, the lists say what was heard and not in what order.
const Journal kBothEnter{"visitor+zone", "zone+visitor"};
const Journal kBothExit{"visitor-zone", "zone-visitor"};

std::vector<TriggerCase> Cases() {
    return {
        {"TriggerWithTrigger", TriggerVisitor, {{Nothing, kBothEnter}, {MoveVisitorAway, kBothExit}}},
        {"TriggerWithPlainCollider", SolidVisitor, {{Nothing, kBothEnter}, {MoveVisitorAway, kBothExit}}},
        {"TriggerWithKinematicBody",
         [](TriggerWorld& w) {
             SolidVisitor(w);
             w.Body(w.visitorObject, true);
         },
         {{Nothing, kBothEnter}, {MoveVisitorAway, kBothExit}}},
        {"TriggerWithDynamicBody",
         [](TriggerWorld& w) {
             SolidVisitor(w);
             w.Body(w.visitorObject, false, false);
         },
         {{Nothing, kBothEnter}, {MoveVisitorAway, kBothExit}}},
        {"VisitorOutOfReach",
         [](TriggerWorld& w) {
             TriggerVisitor(w);
             // At 1.6 the visitor is just beyond the 1.5 that the radii cover; growing the zone to
             // 1.2 makes it 1.7 and the pair touches without anything having moved.
             w.visitorObject.GetTransform().SetPosition({1.6f, 0.0f, 0.0f});
         },
         {{Nothing, {}}, {[](TriggerWorld& w) { w.zone.SetRadius(1.2f); }, kBothEnter}}},
        {"LayersThatDoNotCollide",
         [](TriggerWorld& w) {
             SolidVisitor(w);
             w.visitorObject.SetLayer(3);
             // Switched off as (0, 3) and on again as (3, 0): the order of the two layers must not
             // matter.
             w.Physics().Layers().SetCollision(0, 3, false);
         },
         {{Nothing, {}}, {[](TriggerWorld& w) { w.Physics().Layers().SetCollision(3, 0, true); }, kBothEnter}}},
        {"LayerChangedWhileTouching",
         [](TriggerWorld& w) {
             SolidVisitor(w);
             // The layers are kept apart from the start, but the visitor joins layer 3 only in the
             // second phase, so the layer change alone has to end the pair.
             w.Physics().Layers().SetCollision(0, 3, false);
         },
         {{Nothing, kBothEnter}, {[](TriggerWorld& w) { w.visitorObject.SetLayer(3); }, kBothExit}}},
        {"IgnoredPair",
         [](TriggerWorld& w) {
             SolidVisitor(w);
             // The pair is later allowed again in this order and ignored in the other, so either
             // order must name the same pair. Ignoring it while it touches is heard as an exit.
             w.Physics().SetPairIgnored(w.zone, *w.visitor);
         },
         {{Nothing, {}},
          {[](TriggerWorld& w) { w.Physics().SetPairIgnored(w.zone, *w.visitor, false); }, kBothEnter},
          {[](TriggerWorld& w) { w.Physics().SetPairIgnored(*w.visitor, w.zone); }, kBothExit}}},
        {"OwnTeamSkipped",
         [](TriggerWorld& w) {
             SolidVisitor(w);
             w.zone.SetTeamKey(1);
             // Only the zone asks to skip its team. One side asking is enough, and a new key on
             // the visitor takes effect at the next step in both directions.
             w.zone.SetSkipsOwnTeam(true);
             w.visitor->SetTeamKey(1);
         },
         {{Nothing, {}},
          {[](TriggerWorld& w) { w.visitor->SetTeamKey(2); }, kBothEnter},
          {[](TriggerWorld& w) { w.visitor->SetTeamKey(1); }, kBothExit}}},
        {"OwnTeamOfABodySkipped",
         [](TriggerWorld& w) {
             SolidVisitor(w);
             // With a body the visitor's collider is part of something larger, yet its own team
             // key must still decide.
             w.Body(w.visitorObject, true);
             w.visitor->SetTeamKey(4);
             w.zone.SetTeamKey(4);
             w.zone.SetSkipsOwnTeam(true);
         },
         {{Nothing, {}}, {[](TriggerWorld& w) { w.zone.SetTeamKey(5); }, kBothEnter}}},
        {"SkippingSwitchedWhileTouching",
         [](TriggerWorld& w) {
             // Equal keys alone skip nothing: the pair touches until one of the two asks for it,
             // here the visitor rather than the zone.
             SolidVisitor(w);
             w.zone.SetTeamKey(3);
             w.visitor->SetTeamKey(3);
         },
         {{Nothing, kBothEnter},
          {[](TriggerWorld& w) { w.visitor->SetSkipsOwnTeam(true); }, kBothExit},
          {[](TriggerWorld& w) { w.visitor->SetSkipsOwnTeam(false); }, kBothEnter}}},
        {"KeyZeroIsNoTeam",
         [](TriggerWorld& w) {
             SolidVisitor(w);
             // Both ask to skip their own team, but neither is given a key, and they still meet.
             w.zone.SetSkipsOwnTeam(true);
             w.visitor->SetSkipsOwnTeam(true);
         },
         {{Nothing, kBothEnter}}},
        {"DisabledCollider",
         SolidVisitor,
         {{Nothing, kBothEnter},
          {[](TriggerWorld& w) { w.visitor->SetEnabled(false); }, kBothExit},
          {[](TriggerWorld& w) { w.visitor->SetEnabled(true); }, kBothEnter}}},
        {"InactiveObject",
         SolidVisitor,
         // The inactive object hears nothing itself.
         {{Nothing, kBothEnter},
          {[](TriggerWorld& w) { w.visitorObject.SetActive(false); }, {"zone-visitor"}},
          {[](TriggerWorld& w) { w.visitorObject.SetActive(true); }, kBothEnter}}},
        {"ZoneScaledToZeroAndRestored",
         [](TriggerWorld& w) {
             SolidVisitor(w);
             // A second visitor, 0.71 from the zone's centre, shows that every pair of the zone
             // ends and comes back. The zone is flattened along y alone, so one zero axis is
             // enough to take it out, and the idle phase after that must stay silent.
             SceneObject& second = w.Object("second", {-0.5f, 0.5f, 0.0f});
             w.Sphere(second, 0.2f, false);
         },
         {{Nothing, {"second+zone", "visitor+zone", "zone+second", "zone+visitor"}},
          {[](TriggerWorld& w) { w.zoneObject.GetTransform().SetLocalScale(glm::vec3(1.0f, 0.0f, 1.0f)); },
           {"second-zone", "visitor-zone", "zone-second", "zone-visitor"}},
          {Nothing, {}},
          {[](TriggerWorld& w) { w.zoneObject.GetTransform().SetLocalScale(glm::vec3(1.0f)); },
           {"second+zone", "visitor+zone", "zone+second", "zone+visitor"}}}},
        {"ColliderDestroyedWhileTouching",
         SolidVisitor,
         {{Nothing, kBothEnter},
          {[](TriggerWorld& w) { w.engine.Destroy(*w.visitor); }, {}},
          {Nothing, {}},
          // A newcomer may take over the destroyed collider's records; it still enters afresh.
          {[](TriggerWorld& w) {
               // As far off as the first visitor but on the other side; its entry must be heard as
               // new and not taken for the old pair going on.
               SceneObject& newcomer = w.Object("newcomer", {-1.2f, 0.0f, 0.0f});
               w.Sphere(newcomer, 0.5f, false);
           },
           {"newcomer+zone", "zone+newcomer"}}}},
        {"ObjectDestroyedWhileTouching",
         SolidVisitor,
         {{Nothing, kBothEnter}, {[](TriggerWorld& w) { w.engine.Destroy(w.visitorObject); }, {}}, {Nothing, {}}}},
        {"SeveralSpheresOfOneObject",
         [](TriggerWorld& w) {
             TriggerVisitor(w);
             // Spheres at (1.2, 0) and (1.2, 0.3) both reach the zone, while the one at x 6.2 does
             // not. Events are told per collider pair and not per object, hence two equal lines on
             // each side.
             w.Sphere(w.visitorObject, 0.5f, true).SetCenter({0.0f, 0.3f, 0.0f});
             w.Sphere(w.visitorObject, 0.5f, true).SetCenter({5.0f, 0.0f, 0.0f});
         },
         {{Nothing, {"visitor+zone", "visitor+zone", "zone+visitor", "zone+visitor"}},
          {[](TriggerWorld& w) {
               // At x 6 the zone leaves the first two spheres and meets the third, 0.2 from its
               // centre: two exits and one entry in the same step.
               w.zoneObject.GetTransform().SetPosition({6.0f, 0.0f, 0.0f});
           },
           {"visitor+zone", "visitor-zone", "visitor-zone", "zone+visitor", "zone-visitor", "zone-visitor"}}}},
        {"CollidersOfOneObjectNeverPair",
         [](TriggerWorld& w) {
             w.Sphere(w.zoneObject, 0.5f, false);
             // The visitor is put out of reach so that the only overlap left is between the two
             // spheres on the zone's own object.
             w.visitorObject.GetTransform().SetPosition({9.0f, 0.0f, 0.0f});
             TriggerVisitor(w);
         },
         {{Nothing, {}}}},
        {"CollidersOfOneBodyNeverPair",
         [](TriggerWorld& w) {
             // A body on the zone's object and a solid child without a body of its own.
             w.Body(w.zoneObject, true);
             SceneObject& child = w.zoneObject.CreateChild("child");
             // The child gets a journal of its own, so an event on either side of the pair would
             // show.
             child.AddComponent<test::PhysicsJournal>(w.journal);
             w.Sphere(child, 0.5f, false);
             w.visitorObject.GetTransform().SetPosition({9.0f, 0.0f, 0.0f});
             TriggerVisitor(w);
         },
         {{Nothing, {}}}},
        {"TriggerTurnedSolid",
         [](TriggerWorld& w) {
             // Once the zone is solid the trigger pair ends and a contact begins in the same step,
             // so each side hears both a '-' and a '*'.
             SolidVisitor(w);
             w.Body(w.visitorObject, false, false);
         },
         {{Nothing, kBothEnter},
          {[](TriggerWorld& w) { w.zone.SetTrigger(false); },
           {"visitor*zone", "visitor-zone", "zone*visitor", "zone-visitor"}}}},
    };
}

void PrintTo(const TriggerCase& c, std::ostream* os) { *os << c.name; }

class TriggerEvents : public ::testing::TestWithParam<TriggerCase> {};

// Runs the phases in order on one world, with one step for each. The checks are EXPECT, so a wrong
// phase is reported with its index and the later ones still run.
TEST_P(TriggerEvents, EntriesAndExitsFollowTouching) {
    TriggerWorld world;
    GetParam().arrange(world);
    for (size_t i = 0; i < GetParam().phases.size(); ++i) {
        const Phase& phase = GetParam().phases[i];
        phase.act(world);
        world.Step();
        EXPECT_EQ(world.TakeJournal(), phase.heard) << "after phase " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, TriggerEvents, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<TriggerCase>& param) { return param.param.name; });

struct TriggerDetails : ::testing::Test, PhysicsFixture {};

TEST_F(TriggerDetails, NothingIsHeardAgainWhileAPairKeepsTouching) {
    SceneObject& zone = Object("zone", {0.0f, 0.0f, 0.0f});
    Sphere(zone, 2.0f, true);
    SceneObject& visitor = Object("visitor", {1.0f, 0.0f, 0.0f});
    Sphere(visitor, 0.5f, false);
    Step();
    TakeJournal();
    for (int i = 0; i < 10; ++i) {
        // Ten moves of 0.05 take the visitor from x 1.0 to 1.5, well inside the zone's radius of
        // 2, so the pair never stops touching.
        visitor.GetTransform().Translate({0.05f, 0.0f, 0.0f});
        Step();
    }
    EXPECT_TRUE(TakeJournal().empty());
}

TEST_F(TriggerDetails, ZoneCollapsedForThreeFramesReportsWhatIsInsideAgain) {
    // The re-detection the soldiers' zones rely on: collapse, three frames, restore.
    SceneObject& zone = Object("zone", {0.0f, 0.0f, 0.0f});
    Sphere(zone, 25.0f, true);
    SceneObject& visitor = Object("visitor", {10.0f, 0.0f, 0.0f});
    Sphere(visitor, 0.5f, false);
    Step();
    TakeJournal();
    zone.GetTransform().SetLocalScale(glm::vec3(0.0f));
    // Runs whole engine frames instead of bare physics steps. The exit counted below shows that
    // physics saw the collapse during these three frames, before the scale was restored.
    for (int i = 0; i < 3; ++i) engine.Tick(1.0f / 60.0f);
    zone.GetTransform().SetLocalScale(glm::vec3(1.0f));
    Step();
    // The journal was not taken between collapse and restore, so it holds both the exit and the
    // new entry, each of which must be there exactly once.
    const auto heard = TakeJournal();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "zone+visitor"), 1);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "zone-visitor"), 1);
}

// A collapsed zone is out of physics for everyone: it touches nothing and no query finds it.
// Whatever happened to it meanwhile (moved, given another radius) holds when it grows back.
TEST_F(TriggerDetails, ACollapsedZoneIsOutOfPhysicsAndGrowsBackAsItIsThen) {
    SceneObject& zone = Object("zone", {0.0f, 0.0f, 0.0f});
    CollisionSphere& sphere = Sphere(zone, 3.0f, true);
    Capsule(Object("near", {2.0f, 0.0f, 0.0f}), 0.5f, 2.0f);
    Capsule(Object("far", {24.0f, 0.0f, 0.0f}), 0.5f, 2.0f);
    // Counts the zone's own sphere alone, as the capsules near the point may be found by the same
    // query.
    auto overlapping = [&](const glm::vec3& at) {
        std::vector<Ref<Collider>> found;
        Physics().FindSphereOverlaps(at, 0.1f, kAllLayers, found, TriggerHits::Include);
        return std::count_if(found.begin(), found.end(), [&](const Ref<Collider>& c) { return c.Get() == &sphere; });
    };
    Step();
    EXPECT_EQ(TakeJournal(), (Journal{"near+zone", "zone+near"}));

    zone.GetTransform().SetLocalScale(glm::vec3(0.0f));
    Step();
    EXPECT_EQ(TakeJournal(), (Journal{"near-zone", "zone-near"}));
    EXPECT_EQ(overlapping({0.0f, 0.0f, 0.0f}), 0);

    // Moved while collapsed, to a place 4 units from "far". Neither the move nor the steps after
    // it may be heard.
    zone.GetTransform().SetPosition({20.0f, 0.0f, 0.0f});
    Step(3);
    EXPECT_TRUE(TakeJournal().empty());
    EXPECT_EQ(overlapping({20.0f, 0.0f, 0.0f}), 0);

    // Four units off, "far" is touched only by the larger sphere.
    sphere.SetRadius(4.0f);
    zone.GetTransform().SetLocalScale(glm::vec3(1.0f));
    Step();
    EXPECT_EQ(TakeJournal(), (Journal{"far+zone", "zone+far"}));
    EXPECT_EQ(overlapping({20.0f, 0.0f, 0.0f}), 1);

    // Collapsed and grown back as it was, and collapsed then switched off and on at full size.
    zone.GetTransform().SetLocalScale(glm::vec3(0.0f));
    Step();
    zone.GetTransform().SetLocalScale(glm::vec3(1.0f));
    Step();
    // Two steps are compared at once. The exit came first, but '+' sorts before '-', so the entry
    // stands ahead of it in the list.
    EXPECT_EQ(TakeJournal(), (Journal{"far+zone", "far-zone", "zone+far", "zone-far"}));
    zone.GetTransform().SetLocalScale(glm::vec3(0.0f));
    Step();
    // Full size again but switched off, the zone must wait for the component: its entry is due
    // only after the sphere is enabled. The list below covers all three steps, with one exit and
    // one entry for each side.
    sphere.SetEnabled(false);
    zone.GetTransform().SetLocalScale(glm::vec3(1.0f));
    Step();
    sphere.SetEnabled(true);
    Step();
    EXPECT_EQ(TakeJournal(), (Journal{"far+zone", "far-zone", "zone+far", "zone-far"}));
}

// A zone shrunk to nothing or resized keeps its proxy: no proxy is made for it again, and it
// hears what is inside it then as a new one would, over the trigger table's pairs
// ("post", a capsule) and Bullet's own ("stone", a solid sphere) alike.
struct KeptZoneCase {
    std::string name;
    std::function<void(SceneObject&, CollisionSphere&)> away;
    Journal heardAway;
    // True where the zone only changed size, false where it collapsed and the query must not find
    // it.
    bool seenAway;  // by a query at the zone's centre
    std::function<void(SceneObject&, CollisionSphere&)> back;
    Journal heardBack;
};

// The sphere goes unused here and in Restore, but both must fit the function type of the table's
// away and back members.
void Collapse(SceneObject& zone, CollisionSphere&) { zone.GetTransform().SetLocalScale(glm::vec3(0.0f)); }
void Restore(SceneObject& zone, CollisionSphere&) { zone.GetTransform().SetLocalScale(glm::vec3(1.0f)); }

const Journal kInsideLeft{"post-zone", "stone-zone", "zone-post", "zone-stone"};
const Journal kInsideBack{"post+zone", "stone+zone", "zone+post", "zone+stone"};

TEST(KeptZone, KeepsItsProxyWhileDeafAndHearsAsANewOne) {
    const std::vector<KeptZoneCase> cases{
        {"CollapsedAndRestored", Collapse, kInsideLeft, false, Restore, kInsideBack},
        // Moved while deaf: it hears where it is then, not where its box was left.
        {"CollapsedMovedAndRestored",
         [](SceneObject& zone, CollisionSphere& sphere) {
             // Collapse and move fall before the same step, so the exits from "post" and "stone"
             // are heard although the zone is already elsewhere.
             Collapse(zone, sphere);
             zone.GetTransform().SetPosition({20.0f, 0.0f, 0.0f});
         },
         kInsideLeft,
         false,
         Restore,
         {"far+zone", "zone+far"}},
        {"CollapsedGrownAndRestored",
         [](SceneObject& zone, CollisionSphere& sphere) {
             Collapse(zone, sphere);
             sphere.SetRadius(6.0f);
         },
         kInsideLeft,
         false,
         Restore,
         {"mid+zone", "post+zone", "stone+zone", "zone+mid", "zone+post", "zone+stone"}},
        {"GrownAndShrunk",
         [](SceneObject&, CollisionSphere& sphere) { sphere.SetRadius(6.0f); },
         {"mid+zone", "zone+mid"},
         true,
         [](SceneObject&, CollisionSphere& sphere) { sphere.SetRadius(3.0f); },
         {"mid-zone", "zone-mid"}},
    };
    for (const KeptZoneCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsFixture w;
        SceneObject& zone = w.Object("zone", {0.0f, 0.0f, 0.0f});
        CollisionSphere& sphere = w.Sphere(zone, 3.0f, true);
        // Distances from the zone's centre to the surfaces are 1.5 for "post" and "stone" and 4.5
        // for "mid", so radius 3 takes the first two and radius 6 all three. "far" is out of reach
        // at 21.5 until the zone moves to x 20, where 1.5 is left.
        w.Capsule(w.Object("post", {2.0f, 0.0f, 0.0f}), 0.5f, 2.0f);
        w.Sphere(w.Object("stone", {-2.0f, 0.0f, 0.0f}), 0.5f, false);
        w.Capsule(w.Object("mid", {0.0f, 0.0f, 5.0f}), 0.5f, 2.0f);
        w.Capsule(w.Object("far", {22.0f, 0.0f, 0.0f}), 0.5f, 2.0f);
        auto seen = [&] {
            std::vector<Ref<Collider>> found;
            w.Physics().FindSphereOverlaps(zone.GetTransform().Position(), 0.1f, kAllLayers, found, TriggerHits::Include);
            return std::any_of(found.begin(), found.end(), [&](const Ref<Collider>& f) { return f.Get() == &sphere; });
        };
        w.Step();
        ASSERT_EQ(w.TakeJournal(), kInsideBack);
        // Read after the first step, when the zone has been heard and its proxy exists, so any
        // later rise means that one was made again.
        const size_t made = w.Physics().ProxiesMade();

        c.away(zone, sphere);
        // Several steps, though the lists hold each event once: a lasting state must not be told
        // again.
        w.Step(3);
        EXPECT_EQ(w.TakeJournal(), c.heardAway);
        EXPECT_EQ(seen(), c.seenAway);
        c.back(zone, sphere);
        w.Step(2);
        EXPECT_EQ(w.TakeJournal(), c.heardBack);
        EXPECT_TRUE(seen());
        // Also covers the queries made by seen, which must not bring about a new proxy either.
        EXPECT_EQ(w.Physics().ProxiesMade(), made);
    }
}

TEST_F(TriggerDetails, EventsNameTheColliderOfABodyThatTouched) {
    SceneObject& soldier = Object("soldier", {0.0f, 0.0f, 0.0f});
    Body(soldier, true);
    SceneObject& left = soldier.CreateChild("left");
    // Of the two children only "left" keeps a journal. The soldier has one as well but hears
    // nothing, as events go to the object of the collider and not to that of the body.
    left.AddComponent<test::PhysicsJournal>(journal);
    left.GetTransform().SetLocalPosition({-2.0f, 0.0f, 0.0f});
    Sphere(left, 0.5f, false);
    SceneObject& right = soldier.CreateChild("right");
    right.GetTransform().SetLocalPosition({2.0f, 0.0f, 0.0f});
    CollisionSphere& rightSphere = Sphere(right, 0.5f, false);
    SceneObject& zone = Object("zone", {2.5f, 0.0f, 0.0f});
    Sphere(zone, 0.5f, true);
    Step();
    // The right sphere sits at x 2 and the zone at 2.5, closer than the 1.0 their radii cover. The
    // right child keeps no journal, so only the zone's side is heard.
    EXPECT_EQ(TakeJournal(), (Journal{"zone+right"}));
    auto* zoneJournal = zone.GetComponent<test::PhysicsJournal>();
    ASSERT_EQ(zoneJournal->triggersEntered.size(), 1u);
    EXPECT_EQ(zoneJournal->triggersEntered[0].Get(), &rightSphere);

    // The body carries its colliders along.
    soldier.GetTransform().SetPosition({-4.5f, 0.0f, 0.0f});
    Step();
    EXPECT_EQ(TakeJournal(), (Journal{"zone-right"}));
    soldier.GetTransform().SetPosition({4.5f, 0.0f, 0.0f});
    Step();
    EXPECT_EQ(TakeJournal(), (Journal{"left+zone", "zone+left"}));
}

// Deactivates another object when it hears its first entry.
class SwitchOffOnEntry : public Component {
public:
    explicit SwitchOffOnEntry(SceneObject& what) : target(what) {}
    // Held by reference, so the object has to outlive any use of this component's hook.
    SceneObject& target;
    int entries = 0;

protected:
    void OnTriggerEntered(Collider&) override {
        ++entries;
        // Runs inside the hook, while other entries of the same step may still be waiting to be
        // reported. The count above is raised on each call, so it shows whether any of them came
        // through.
        target.SetActive(false);
    }
};

TEST_F(TriggerDetails, EntriesOfAColliderSwitchedOffByAnEarlierHookAreNotReported) {
    // A finish zone that fires once: the first of the legion's spheres to enter takes them all out.
    SceneObject& finish = Object("finish", {0.0f, 0.0f, 0.0f}, false);
    Sphere(finish, 3.0f, true);
    SceneObject& legion = Object("legion", {0.0f, 0.0f, 0.0f}, false);
    // Centres run from x -2 to 2, and even the outer spheres reach only 2.5, inside the zone's
    // radius of 3, so all five enter in the same step.
    for (int i = 0; i < 5; ++i) Sphere(legion, 0.5f, true).SetCenter({static_cast<float>(i) - 2.0f, 0.0f, 0.0f});
    auto& finishHook = finish.AddComponent<SwitchOffOnEntry>(legion);
    Step(3);
    EXPECT_EQ(finishHook.entries, 1);
    // The unreported pairs must not linger as touching once their object is inactive.
    EXPECT_EQ(Physics().TouchingPairCount(), 0u);
}

// An object's colliders share who hears their events: a component that joins the object after
// its colliders, or after they were first heard, hears the next ones, and one that went hears none.
TEST_F(TriggerDetails, AComponentJoiningOrLeavingAnObjectWithManyCollidersIsHeardAsItIs) {
    SceneObject& zone = Object("zone", {0.0f, 0.0f, 0.0f}, false);
    Sphere(zone, 1.0f, true);
    SceneObject& crowd = Object("crowd", {0.0f, 0.0f, 0.0f}, false);
    // Spheres 3 apart, at x 0, 3, 6 and 9, so that each move of the crowd by -3 takes one out of
    // the zone and puts the next in its place.
    for (int i = 0; i < 4; ++i) Sphere(crowd, 0.5f, true).SetCenter({static_cast<float>(i) * 3.0f, 0.0f, 0.0f});
    Step();  // the crowd's first sphere entered, heard by nobody
    // Joins after the first sphere's entry was already reported, so whoever listens to the object
    // cannot be settled once and kept.
    auto& late = crowd.AddComponent<test::PhysicsJournal>(journal);
    crowd.GetTransform().SetPosition({-3.0f, 0.0f, 0.0f});
    Step();
    EXPECT_EQ(TakeJournal(), (Journal{"crowd+zone", "crowd-zone"}));
    EXPECT_EQ(late.triggersEntered.size(), 1u);
    // The reference is dead from here on. The next move again causes an exit and an entry, which
    // nobody is left to hear.
    engine.DestroyNow(late);
    crowd.GetTransform().SetPosition({-6.0f, 0.0f, 0.0f});
    Step();
    EXPECT_TRUE(TakeJournal().empty());
}

TEST_F(TriggerDetails, PairsSkippedForTheirTeamAreNeverCandidates) {
    SceneObject& zone = Object("zone", {0.0f, 0.0f, 0.0f}, false);
    CollisionSphere& sphere = Sphere(zone, 10.0f, true);
    sphere.SetTeamKey(7);
    sphere.SetSkipsOwnTeam(true);
    std::vector<Collider*> crowd;
    // A grid of 5 by 4, one unit apart. The farthest is 5 from the centre, so all lie within the
    // zone's radius of 10, and at radius 0.3 they do not reach each other.
    for (int i = 0; i < 20; ++i) {
        crowd.push_back(
            &Sphere(Object("ally", {static_cast<float>(i % 5), 0.0f, static_cast<float>(i / 5)}, false), 0.3f, false));
        crowd.back()->SetTeamKey(7);
    }
    Step();
    // No candidates at all, rather than no touching pairs: a skipped pair must be turned away
    // before anything tests its shapes.
    EXPECT_EQ(Physics().CandidatePairCount(), 0u);
    for (Collider* c : crowd) c->SetTeamKey(8);
    Step();
    // One candidate for each ally shows that the new keys are taken up, and that the allies form
    // no candidates among themselves.
    EXPECT_EQ(Physics().CandidatePairCount(), crowd.size());
    EXPECT_TRUE(Physics().AreTouching(sphere, *crowd.front()));
}

// A soldier's detect zone over capsules: the pairs are judged on the simulation's own table,
// a dynamic capsule's too, and heard as Bullet's test would have them, a capsule turning dynamic
// while it touches included.
TEST_F(TriggerDetails, AZoneOverCapsulesHearsTheSameWhoeverJudgesThePair) {
    SceneObject& zone = Object("zone", {0.0f, 0.0f, 0.0f});
    Sphere(zone, 1.0f, true);
    auto capsule = [this](const std::string& name, const glm::vec3& at, bool kinematic) -> SceneObject& {
        SceneObject& o = Object(name, at);
        Capsule(o, 0.5f, 2.0f);
        Body(o, kinematic, false);
        return o;
    };
    // Touching ends at 1.0 + 0.5 = 1.5 between the centres: 1.4 is inside, 1.5 just meets, and
    // 1.52 leaves a gap of 0.02.
    SceneObject& inside = capsule("inside", {1.4f, 0.0f, 0.0f}, true);
    SceneObject& edge = capsule("edge", {0.0f, 0.0f, 1.5f}, true);    // the surfaces meet: touching
    SceneObject& near = capsule("near", {-1.52f, 0.0f, 0.0f}, true);  // boxes overlap, surfaces apart
    capsule("dynamic", {0.0f, 0.0f, -1.4f}, false);
    Step();
    EXPECT_EQ(TakeJournal(), (Journal{"dynamic+zone", "edge+zone", "inside+zone", "zone+dynamic", "zone+edge", "zone+inside"}));
    // Four pairs though only three touch: "near" is on the table because its box overlaps the
    // zone's, and the shape test then keeps it silent.
    EXPECT_EQ(Physics().TablePairCount(), 4u);  // the dynamic capsule's pair too: the zone is kinematic

    // At x 3 the capsule starts at 2.5 while the zone ends at 1.0, so even the boxes part and the
    // pair leaves the table. "near" was on it already, so the count falls by one.
    inside.GetTransform().SetPosition({3.0f, 0.0f, 0.0f});
    near.GetTransform().SetPosition({-1.45f, 0.0f, 0.0f});
    Step();
    EXPECT_EQ(TakeJournal(), (Journal{"inside-zone", "near+zone", "zone+near", "zone-inside"}));
    EXPECT_EQ(Physics().TablePairCount(), 3u);

    // Turned dynamic, the pair is looked at anew while it keeps touching: nothing is heard.
    edge.GetComponent<PhysicsBody>()->SetKinematic(false);
    Step();
    EXPECT_TRUE(TakeJournal().empty());
    EXPECT_EQ(Physics().TablePairCount(), 3u);
    EXPECT_EQ(Physics().TouchingPairCount(), 3u);
}

// Key zero means no team to the colliders, so a text must not be given it. Different texts, even
// by case alone, get different keys, and asking again gives the same one.
TEST(TeamKeys, OneKeyPerTextNeverZero) {
    Engine engine;
    PhysicsSystem& physics = engine.Physics();
    const uint32_t empty = physics.TeamKeyOf("");
    const uint32_t legion = physics.TeamKeyOf("Legion");
    EXPECT_NE(empty, 0u);
    EXPECT_NE(legion, 0u);
    EXPECT_NE(empty, legion);
    EXPECT_NE(physics.TeamKeyOf("legion"), legion);
    EXPECT_EQ(physics.TeamKeyOf("Legion"), legion);
    EXPECT_EQ(physics.TeamKeyOf(""), empty);
}

}  // namespace
}  // namespace legion
