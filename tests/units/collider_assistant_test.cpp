/*
 * Checks the relay that turns a collider's trigger and contact events into callback lists, passing
 * along the component it reports for. A small world holds a zone with the relay and a visitor that
 * overlaps it; moving the visitor away and back produces exits and fresh entries. A listener
 * writes each callback down as text, so a case compares both what was heard and in which order.
 * The cases are functions in one table, and each runs in a world of its own.
 */
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_collision_sphere.h"
#include "platform/physics/physics_types.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "support/log_capture.h"
#include "units/collider_assistant.h"

namespace legion {
namespace {

// Writes what the relay passes on: "enter visitor by owner" and the like.
class Listener : public Component {
public:
    // Kept in the order of arrival, which the comparisons rely on.
    std::vector<std::string> heard;

    void Entered(Collider& other, Component* mono) { Note("enter", other.GetSceneObject().Name(), mono); }
    void Exited(Collider& other, Component* mono) { Note("exit", other.GetSceneObject().Name(), mono); }
    void Stayed(Collider& other, Component* mono) { Note("stay", other.GetSceneObject().Name(), mono); }
    void Touched(const Contact& c, Component* mono) { Note("touch", c.other->GetSceneObject().Name(), mono); }
    void Parted(const Contact& c, Component* mono) { Note("part", c.other->GetSceneObject().Name(), mono); }
    void Resting(const Contact& c, Component* mono) { Note("rest", c.other->GetSceneObject().Name(), mono); }

private:
    // Turns a callback into a line such as "enter Visitor by Owner". A null component is written
    // as "nobody", so a missing owner shows up as a failed comparison and not as a crash.
    void Note(const char* what, const std::string& other, Component* mono) {
        heard.push_back(std::string(what) + " " + other + " by " + (mono ? mono->GetSceneObject().Name() : "nobody"));
    }
};

// A zone at the origin with a relay reporting for "Owner", and a visitor overlapping it.
struct RelayWorld {
    // Members are initialised in the order they are declared: the engine must come before the
    // scene, and each object before the components added to it.
    Engine engine;
    Scene& scene = engine.CreateScene("Test");
    SceneObject& owner = scene.CreateObject("Owner");
    Listener& listener = owner.AddComponent<Listener>();
    SceneObject& zone = scene.CreateObject("Zone");
    CollisionSphere& sphere = zone.AddComponent<CollisionSphere>();
    SceneObject& visitor = scene.CreateObject("Visitor");
    CollisionSphere& visitorSphere = visitor.AddComponent<CollisionSphere>();
    // Null until Relay() is called, so that a case can first add other components to the zone.
    Collider_Assistant* relay = nullptr;

    RelayWorld() {
        sphere.SetRadius(1.0f);
        // At a distance of 1.2 from a sphere of radius 1, the two overlap as soon as the visitor's
        // own radius is more than 0.2.
        visitor.GetTransform().SetPosition({1.2f, 0.0f, 0.0f});
    }

    // A trigger zone (or a solid one hit by a falling body) with its relay.
    Collider_Assistant& Relay(bool trigger = true, bool setOwner = true) {
        sphere.SetTrigger(trigger);
        // Solid contacts need a body on the visitor. Gravity is off so that it does not drop away
        // and end the contact by itself.
        if (!trigger) visitor.AddComponent<PhysicsBody>().SetAffectedByGravity(false);
        // The owner is set within the batch that adds the relay. With setOwner false the relay has
        // picked an owner of its own by the time this returns, with no step needed.
        engine.BeginBatch();
        relay = &zone.AddComponent<Collider_Assistant>();
        if (setOwner) relay->mono = &listener;
        engine.EndBatch();
        return *relay;
    }
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) engine.Tick(0.02f);
    }
    // Leave() and Return() only move the visitor; the exit or entry is heard on the next Step().
    void Leave() { visitor.GetTransform().SetPosition({5.0f, 0.0f, 0.0f}); }
    void Return() { visitor.GetTransform().SetPosition({1.2f, 0.0f, 0.0f}); }
};

struct RelayCase {
    std::string name;
    std::function<void(RelayWorld&)> run;
};

// GoogleTest finds this by argument lookup and prints the case's name, where it would otherwise
// dump the raw bytes of the struct.
void PrintTo(const RelayCase& c, std::ostream* out) { *out << c.name; }

using Heard = std::vector<std::string>;

std::vector<RelayCase> Cases() {
    return {
        {"EntryWithNobodySubscribedIsDropped",
         [](RelayWorld& w) {
             // Created before the relay, so that it also catches anything logged during setup.
             LogCapture log;
             w.Relay();
             w.Step();
             EXPECT_TRUE(log.Lines().empty());
             EXPECT_TRUE(w.listener.heard.empty());
         }},
        {"EntryAndExitReachTheirListsWithTheOwner",
         [](RelayWorld& w) {
             Collider_Assistant& r = w.Relay();
             r.OnTrigEnter.Add(&w.listener, &Listener::Entered);
             r.OnTrigExit.Add(&w.listener, &Listener::Exited);
             w.Step();
             EXPECT_EQ(w.listener.heard, (Heard{"enter Visitor by Owner"}));
             w.Leave();
             // The second comparison holds the whole history, so an entry reported twice would
             // fail as well.
             w.Step();
             EXPECT_EQ(w.listener.heard, (Heard{"enter Visitor by Owner", "exit Visitor by Owner"}));
         }},
        {"StayListsAreNeverRaised",
         [](RelayWorld& w) {
             // The zone is solid here and the visitor is given time to touch it for several steps,
             // yet neither stay list may run.
             Collider_Assistant& r = w.Relay(false);
             r.OnTrigStay.Add(&w.listener, &Listener::Stayed);
             r.OnCollStay.Add(&w.listener, &Listener::Resting);
             w.Step(10);
             EXPECT_TRUE(w.listener.heard.empty());
         }},
        {"ContactsReachTheirListsWithTheOwner",
         [](RelayWorld& w) {
             Collider_Assistant& r = w.Relay(false);
             r.OnCollEnter.Add(&w.listener, &Listener::Touched);
             r.OnCollExit.Add(&w.listener, &Listener::Parted);
             w.Step();
             ASSERT_EQ(w.listener.heard, (Heard{"touch Visitor by Owner"}));
             w.Leave();
             w.Step();
             EXPECT_EQ(w.listener.heard, (Heard{"touch Visitor by Owner", "part Visitor by Owner"}));
         }},
        {"ACallbackAddedTwiceRunsTwiceAndRemovedOnceRunsOnce",
         [](RelayWorld& w) {
             Collider_Assistant& r = w.Relay();
             r.OnTrigEnter.Add(&w.listener, &Listener::Entered);
             r.OnTrigEnter.Add(&w.listener, &Listener::Entered);
             w.Step();
             EXPECT_EQ(w.listener.heard.size(), 2u);
             // Takes away one of the two equal entries. The first entry was heard twice, leaving
             // is not listened to, and the return is heard once: 2 + 1 = 3.
             r.OnTrigEnter.Remove(&w.listener, &Listener::Entered);
             r.OnTrigEnter.Remove(&w.listener, &Listener::Exited);  // never added: changes nothing
             w.Leave();
             w.Step();
             w.Return();
             w.Step();
             EXPECT_EQ(w.listener.heard.size(), 3u);
         }},
        {"AnUnsetOwnerIsTheRelayWhenItIsTheOnlyGameComponent",
         [](RelayWorld& w) {
             Collider_Assistant& r = w.Relay(true, false);
             // The zone already carries a sphere, but a collider does not count as a game
             // component, so the relay finds only itself.
             EXPECT_EQ(r.mono.Get(), &r);
             r.OnTrigEnter.Add(&w.listener, &Listener::Entered);
             w.Step();
             EXPECT_EQ(w.listener.heard, (Heard{"enter Visitor by Zone"}));
         }},
        {"AnUnsetOwnerIsTheFirstGameComponentOfItsObject",
         [](RelayWorld& w) {
             // Added before the relay, which makes it the first game component on the zone.
             Listener& local = w.zone.AddComponent<Listener>();
             Collider_Assistant& r = w.Relay(true, false);
             EXPECT_EQ(r.mono.Get(), &local);
         }},
        {"TheColliderIsFoundOnItsObjectAndKept",
         [](RelayWorld& w) {
             Collider_Assistant& r = w.Relay();
             EXPECT_EQ(r.Collider(), &w.sphere);
             // A second collider added later must not replace the one the relay has already found.
             w.zone.AddComponent<CollisionSphere>();
             EXPECT_EQ(r.Collider(), &w.sphere);
         }},
    };
}

struct ColliderAssistantTest : ::testing::TestWithParam<RelayCase> {};

TEST_P(ColliderAssistantTest, Relays) {
    // A fresh world for each case keeps callbacks and positions from leaking into the next.
    RelayWorld world;
    GetParam().run(world);
}

INSTANTIATE_TEST_SUITE_P(Relay, ColliderAssistantTest, ::testing::ValuesIn(Cases()),
                         [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace legion
