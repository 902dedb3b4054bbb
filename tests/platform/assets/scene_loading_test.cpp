/*
 * Tests loading, copying, writing and unloading of scenes, using JSON files that each test writes
 * to a temporary asset folder. The fixture points the director's asset library at that folder,
 * after which a test loads by name and inspects the resulting objects. For questions of order,
 * component hooks and scene listeners append lines to one shared journal, which is compared as a
 * whole. LoadNow and CreateCopy act at once, while Load and Unload queue a request that the next
 * engine.Tick carries out.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/assets/asset_library.h"
#include "platform/engine/engine.h"
#include "platform/assets/object_template.h"
#include "platform/core/scene.h"
#include "platform/assets/scene_director.h"
#include "platform/core/scene_object.h"
#include "platform/assets/scene_writer.h"
#include "platform/core/transform.h"
#include "support/log_capture.h"
#include "support/scene_test_types.h"
#include "support/temp_assets.h"

namespace legion {
namespace {

using test::Hooked;
using test::Journal;
using test::Probe;
using Lines = std::vector<std::string>;

constexpr float kFrame = 1.0f / 60.0f;

// Member order matters: director refers into engine and so must come after it, and files is
// declared first so that the folder outlives the engine that reads from it.
struct SceneFixture : ::testing::Test {
    test::TempAssets files;
    Engine engine;
    SceneDirector& director = engine.Director();

    // The root has to be set before a test loads anything. The journal is not a member of the
    // fixture, so it is emptied here to keep lines from an earlier test out of the comparisons.
    SceneFixture() {
        director.Assets().SetRoot(files.Root());
        Journal().clear();
    }
};

// A missing child throws with its name, which ends the test there instead of going on with a null
// transform.
SceneObject& Child(const SceneObject& parent, const std::string& name) {
    Transform* t = parent.GetTransform().Find(name);
    if (!t) throw std::runtime_error("no child " + name);
    return t->GetSceneObject();
}

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4f) << "component " << i;
}

// Written scenes compared with float noise rounded away: Euler angles go through a quaternion.
nlohmann::json Rounded(nlohmann::json value) {
    // Four decimals are kept: 89.99996 becomes 899999.6, rounds to 900000 and comes back as 90.
    // Adding 0.0 turns a negative zero, as left by rounding -0.00001, into plain zero. Integers
    // are not floats to the JSON library and pass through unchanged.
    if (value.is_number_float()) return std::round(value.get<double>() * 1e4) / 1e4 + 0.0;
    if (value.is_array() || value.is_object()) {
        // The value was taken by copy, so replacing its elements leaves the caller's document as
        // it was.
        for (auto& element : value) element = Rounded(element);
    }
    return value;
}

// A template whose objects refer to each other, and a scene with every kind of field, a hierarchy,
// references across it and into a template copy, and overrides.
void WriteRoundTripFiles(const test::TempAssets& files) {
    // The leader refers to objects that come later in the file, and the follower refers back to
    // the leader, so references can only be resolved once all the objects exist. A reference may
    // name an object where the field holds a component: "follower" must end up as that object's
    // Probe, and "flag" as its Transform in anchor but as the object itself in target.
    files.Write("prefabs/squad.prefab.json", R"({"root": {
        "id": "leader", "name": "Leader", "tag": "Legion", "layer": "Actor",
        "transform": {"position": [1, 0, 0]},
        "components": [{"type": "Probe", "id": "leaderProbe", "fields": {
            "count": 2, "label": "lead", "buddy": {"ref": "follower"}, "target": {"ref": "flag"},
            "stats": {"life": 5, "title": "captain"}}}],
        "children": [
            {"id": "flag", "name": "Flag", "transform": {"position": [0, 2, 0]}},
            {"id": "follower", "name": "Follower", "components": [{"type": "Probe", "id": "followerProbe",
                "fields": {"buddy": {"ref": "leaderProbe"}, "anchor": {"ref": "flag"}}}]}
        ]}})");
    files.Write("data/reward.asset.json", R"({"type": "TestData", "fields": {"reward": 12, "label": "gold"}})");
    // Camp comes before the squad yet refers into it; "squad/followerProbe" means the id
    // followerProbe inside the copy whose scene id is squad. The history records each leave out
    // fields to exercise the defaults. The onHit calls cover a float, a reference, a string, a
    // bool and an integer argument. The override names one field of stats, so the rest of that
    // record must survive.
    files.Write("scenes/round.scene.json", R"({"objects": [
        {"id": "camp", "name": "Camp",
         "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
         "components": [{"type": "Probe", "id": "campProbe", "fields": {
            "flag": true, "count": -7, "speed": 2.5, "label": "camp", "offset": [1, 2], "aim": [0, 0, 1],
            "tint": [1, 0, 0, 0.5], "turn": [10, 20, 30], "gait": "Charge",
            "target": {"ref": "tower"}, "anchor": {"ref": "tower"}, "buddy": {"ref": "squad/followerProbe"},
            "anyComponent": {"ref": "towerHooked"},
            "waypoints": [{"ref": "tower"}, {"ref": "squad/flag"}], "weights": [0.5, 1.5],
            "switches": [true, false, true], "gaits": ["Run", "Walk"],
            "stats": {"life": 9, "armour": 0.25, "title": "camp", "marks": [1, 2, 3]},
            "history": [{"life": 4}, {"title": "old"}],
            "spawn": "prefabs/squad.prefab.json", "data": "data/reward.asset.json",
            "onHit": [
                {"target": {"ref": "tower"}, "component": "Probe", "method": "SetSpeed", "argument": 4},
                {"target": {"ref": "squad"}, "component": "Probe", "method": "Aim", "argument": {"ref": "tower"}},
                {"target": {"ref": "tower"}, "component": "Probe", "method": "SetLabel", "argument": "hit"},
                {"target": {"ref": "tower"}, "component": "Probe", "method": "SetFlag", "argument": true},
                {"target": {"ref": "tower"}, "component": "Probe", "method": "SetCount", "argument": 9}
            ]}}],
         "children": [
            {"id": "tower", "name": "Tower", "active": false, "transform": {"position": [0, 10, 0]},
             "components": [{"type": "Probe", "enabled": false}, {"type": "Hooked", "id": "towerHooked"}]}
         ]},
        {"id": "squad", "template": "prefabs/squad.prefab.json", "name": "Squad A",
         "transform": {"position": [5, 0, 0]},
         "overrides": [{"target": "leaderProbe",
                        "fields": {"count": 3, "stats": {"title": "major"}, "target": {"ref": "camp"}}}]}
    ]})");
}

// Runs in three stages whose order matters: the loaded scene is compared with the files, then the
// onHit calls change it, then the changed scene is written, loaded under another name and written
// again. Comparing the two written texts catches fields that are lost or altered on the way,
// without spelling out the format.
TEST_F(SceneFixture, ASceneWithHierarchyReferencesAndATemplateCopyRoundTrips) {
    WriteRoundTripFiles(files);
    Scene* scene = director.LoadNow("round");
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->RootCount(), 2u);

    SceneObject& camp = *scene->FindRoot("Camp");
    SceneObject& tower = Child(camp, "Tower");
    SceneObject& squad = *scene->FindRoot("Squad A");
    SceneObject& follower = Child(squad, "Follower");
    SceneObject& flag = Child(squad, "Flag");
    ExpectNear(camp.GetTransform().LocalPosition(), {1, 2, 3});
    ExpectNear(camp.GetTransform().LocalEulerAngles(), {0, 90, 0});
    ExpectNear(camp.GetTransform().LocalScale(), {2, 2, 2});
    EXPECT_FALSE(tower.ActiveSelf());
    EXPECT_FALSE(tower.GetComponent<Probe>()->Enabled());

    const Probe& p = *camp.GetComponent<Probe>();
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.count, -7);
    EXPECT_FLOAT_EQ(p.speed, 2.5f);
    EXPECT_EQ(p.label, "camp");
    EXPECT_EQ(p.offset, glm::vec2(1, 2));
    EXPECT_EQ(p.aim, glm::vec3(0, 0, 1));
    EXPECT_EQ(p.tint, glm::vec4(1, 0, 0, 0.5f));
    ExpectNear(Transform::ToEuler(p.turn), {10, 20, 30});
    EXPECT_EQ(p.gait, test::Gait::Charge);
    EXPECT_EQ(p.target.Get(), &tower);
    // The same id "tower" gave the object itself in target and gives its Transform here; the type
    // of the field decides.
    EXPECT_EQ(p.anchor.Get(), &tower.GetTransform());
    EXPECT_EQ(p.buddy.Get(), follower.GetComponent<Probe>());
    EXPECT_EQ(p.anyComponent.Get(), tower.GetComponent<Hooked>());
    ASSERT_EQ(p.waypoints.size(), 2u);
    // This reference reaches into the template copy, so it must find the flag of this very copy.
    EXPECT_EQ(p.waypoints[1].Get(), &flag.GetTransform());
    EXPECT_EQ(p.weights, (std::vector<float>{0.5f, 1.5f}));
    EXPECT_EQ(p.switches, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(p.gaits, (std::vector<test::Gait>{test::Gait::Run, test::Gait::Walk}));
    EXPECT_EQ(p.stats.life, 9);
    EXPECT_FLOAT_EQ(p.stats.armour, 0.25f);
    EXPECT_EQ(p.stats.marks, (std::vector<int32_t>{1, 2, 3}));
    ASSERT_EQ(p.history.size(), 2u);
    EXPECT_EQ(p.history[0].life, 4);
    EXPECT_EQ(p.history[1].life, 1);  // the record's own default
    EXPECT_EQ(p.history[1].title, "old");
    ASSERT_NE(p.spawn, nullptr);
    EXPECT_EQ(p.spawn->Path(), "prefabs/squad.prefab.json");
    ASSERT_NE(p.data, nullptr);
    EXPECT_EQ(p.data->reward, 12);

    // The copy: renamed and placed by the instance, its own references inside it, overridden fields.
    EXPECT_EQ(squad.Tag(), "Legion");
    EXPECT_EQ(squad.Layer(), director.Assets().Project().LayerIndex("Actor"));
    // The instance's x of 5 replaces the template's 1; the two are not added.
    ExpectNear(squad.GetTransform().LocalPosition(), {5, 0, 0});
    const Probe& leader = *squad.GetComponent<Probe>();
    EXPECT_EQ(leader.count, 3);
    EXPECT_EQ(leader.label, "lead");
    EXPECT_EQ(leader.stats.title, "major");
    EXPECT_EQ(leader.stats.life, 5);  // an override of one record field keeps the others
    // An override in the scene can point outside the template: "camp" is an id of the scene,
    // unknown to the prefab file.
    EXPECT_EQ(leader.target.Get(), &camp);
    EXPECT_EQ(leader.buddy.Get(), follower.GetComponent<Probe>());
    EXPECT_EQ(follower.GetComponent<Probe>()->buddy.Get(), &leader);
    EXPECT_EQ(follower.GetComponent<Probe>()->anchor.Get(), &flag.GetTransform());

    // Four of the calls go to the tower's Probe, which is disabled and on an inactive object, and
    // they must still arrive. The fifth, Aim, goes to the squad's leader and moves its target from
    // the camp, as checked above, to the tower.
    p.onHit.Invoke();
    const Probe& towerProbe = *tower.GetComponent<Probe>();
    EXPECT_FLOAT_EQ(towerProbe.speed, 4.0f);
    EXPECT_EQ(towerProbe.label, "hit");
    EXPECT_TRUE(towerProbe.flag);
    EXPECT_EQ(towerProbe.count, 9);
    EXPECT_EQ(leader.target.Get(), &tower);

    // Written out and read back, the scene writes out the same again.
    const std::string written = WriteSceneFile(*scene, director.Assets());
    // The text was taken after Invoke, so it holds the changed values and not those of the first
    // file.
    files.Write("scenes/again.scene.json", written);
    Scene* again = director.LoadNow("again");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Rounded(nlohmann::json::parse(WriteSceneFile(*again, director.Assets()))),
              Rounded(nlohmann::json::parse(written)));
    // The original file gives the tower's Probe no count; 9 came from SetCount, so this shows that
    // live state was saved.
    EXPECT_EQ(Child(*again->FindRoot("Camp"), "Tower").GetComponent<Probe>()->count, 9);
}

// Copies made straight from a template, without a scene file. Each must have its own objects and
// values, with references that lead to its own parts and not to the template or the other copy.
TEST_F(SceneFixture, TwoCopiesOfATemplateStayIndependent) {
    WriteRoundTripFiles(files);
    auto squad = director.Assets().Load<ObjectTemplate>("prefabs/squad.prefab.json");
    ASSERT_NE(squad, nullptr);
    Scene& scene = engine.CreateScene("Field");
    SceneObject& parent = scene.CreateObject("Parent");
    parent.GetTransform().SetLocalPosition({10, 0, 0});
    parent.GetTransform().SetLocalEulerAngles({0, 90, 0});

    SceneObject& a = squad->CreateCopy(&parent);
    SceneObject& b = squad->CreateCopy(&parent);
    EXPECT_EQ(a.Parent(), &parent);
    // The parent is moved and turned so that world and local placement differ. Taken as local, the
    // template's (1, 0, 0) would be turned off the x axis and land at x 10 instead of 1.
    ExpectNear(a.GetTransform().Position(), {1, 0, 0});  // the template's placement, in the world
    ExpectNear(b.GetTransform().Position(), {1, 0, 0});

    Probe& leaderA = *a.GetComponent<Probe>();
    Probe& leaderB = *b.GetComponent<Probe>();
    Probe& followerA = *Child(a, "Follower").GetComponent<Probe>();
    Probe& followerB = *Child(b, "Follower").GetComponent<Probe>();
    EXPECT_EQ(leaderA.buddy.Get(), &followerA);
    EXPECT_EQ(leaderB.buddy.Get(), &followerB);
    EXPECT_EQ(followerB.buddy.Get(), &leaderB);
    EXPECT_EQ(leaderB.target.Get(), &Child(b, "Flag"));

    // B must keep the template's count of 2 and its empty marks, which fails if the copies share a
    // value or a list.
    leaderA.count = 40;
    leaderA.stats.marks.push_back(1);
    EXPECT_EQ(leaderB.count, 2);
    EXPECT_TRUE(leaderB.stats.marks.empty());

    // The Ref is taken while the follower lives, because it is the means to ask about it
    // afterwards. Destroying a takes its children along, so leaderA and followerA must not be
    // touched after the next line.
    const Ref<Probe> refFollowerA(followerA);
    engine.DestroyNow(a);
    EXPECT_FALSE(refFollowerA.IsAlive());
    EXPECT_EQ(leaderB.buddy.Get(), &followerB);
    EXPECT_EQ(parent.GetTransform().ChildCount(), 1u);
}

TEST_F(SceneFixture, ACopyAtAGivenPlaceAndAsARootOfAScene) {
    WriteRoundTripFiles(files);
    auto squad = director.Assets().Load<ObjectTemplate>("prefabs/squad.prefab.json");
    ASSERT_NE(squad, nullptr);
    Scene& scene = engine.CreateScene("Field");
    SceneObject& parent = scene.CreateObject("Parent");
    parent.GetTransform().SetLocalPosition({0, 0, 5});
    // The given place is in world space. The parent sits at z 5, so (3, 4, 5) becomes (3, 4, 0)
    // locally; the parent is not turned, so the angle stays 45.
    SceneObject& placed = squad->CreateCopy(&parent, {3, 4, 5}, Transform::FromEuler({0, 45, 0}));
    ExpectNear(placed.GetTransform().Position(), {3, 4, 5});
    ExpectNear(placed.GetTransform().LocalPosition(), {3, 4, 0});
    ExpectNear(placed.GetTransform().EulerAngles(), {0, 45, 0});
    SceneObject& root = squad->CreateCopy(scene);
    EXPECT_EQ(root.Parent(), nullptr);
    // The roots are Parent and the new copy; the placed copy hangs below Parent and does not
    // count.
    EXPECT_EQ(scene.RootCount(), 2u);
}

// Two objects whose hooks record whether the other existed when they were created.
void WriteHookFiles(const test::TempAssets& files) {
    // The root's id stands at the end, after the child that refers to it, so the position of an id
    // within its object must not matter.
    files.Write("prefabs/pair.prefab.json", R"({"root": {"name": "First",
        "components": [{"type": "Hooked", "fields": {"peer": {"ref": "second"}}}],
        "children": [{"id": "second", "name": "Second",
                      "components": [{"type": "Hooked", "fields": {"peer": {"ref": "first"}}}]}],
        "id": "first"}})");
    files.Write("scenes/main.scene.json", R"({"objects": [{"name": "Controllers"}]})");
    // The last entry has neither id nor name, so its root keeps the template's name, First. The
    // level thus has three roots: A, B and First.
    files.Write("scenes/level.scene.json", R"({"objects": [
        {"id": "a", "name": "A", "components": [{"type": "Hooked", "fields": {"peer": {"ref": "b"}}}]},
        {"id": "b", "name": "B", "components": [{"type": "Hooked", "fields": {"peer": {"ref": "a"}}}]},
        {"template": "prefabs/pair.prefab.json"}
    ]})");
}

TEST_F(SceneFixture, ACopysCreatedHooksRunAtOnceOnceItIsWholeAndItsFirstFrameHooksBeforeItsFirstFrame) {
    WriteHookFiles(files);
    auto pair = director.Assets().Load<ObjectTemplate>("prefabs/pair.prefab.json");
    ASSERT_NE(pair, nullptr);
    pair->CreateCopy(nullptr);
    // No frame has run yet, so the created hooks ran inside CreateCopy. First already sees Second
    // although Second's own hook comes later: the whole tree is built and wired before the first
    // hook runs.
    EXPECT_EQ(Journal(), (Lines{"First:created peer=Second", "Second:created peer=First"}));
    engine.Tick(kFrame);
    // The whole journal is compared again, so a created hook that ran a second time would show up
    // as well.
    EXPECT_EQ(Journal(), (Lines{"First:created peer=Second", "Second:created peer=First", "First:first", "Second:first"}));
}

TEST_F(SceneFixture, ALoadCompletesOnTheNextFrameCreatedHooksThenTheEventThenFirstFrames) {
    WriteHookFiles(files);
    engine.ActiveScene();  // a scene made on demand before the main scene loads
    ASSERT_NE(director.LoadNow("main"), nullptr);
    // The listener writes to the same journal as the hooks, so a single comparison fixes the order
    // between them.
    director.OnSceneLoaded.Add([](Scene& s, SceneLoadMode mode) {
        Journal().push_back("loaded:" + s.Name() + (mode == SceneLoadMode::Additive ? " additive" : ""));
    });
    // True means that the request was accepted. Until the tick the scene can't be found and no
    // hook has run.
    EXPECT_TRUE(director.Load("level"));
    EXPECT_EQ(director.Find("level"), nullptr);
    EXPECT_TRUE(Journal().empty());

    engine.Tick(kFrame);
    ASSERT_NE(director.Find("level"), nullptr);
    // One tick does all of this. Created hooks run in file order with a parent before its child,
    // the event follows when the scene is whole, and the first-frame hooks come last in the same
    // order.
    EXPECT_EQ(Journal(),
              (Lines{"A:created peer=B", "B:created peer=A", "First:created peer=Second", "Second:created peer=First",
                     "loaded:level additive", "A:first", "B:first", "First:first", "Second:first"}));
    // The level was added beside main, which stays the active scene.
    EXPECT_EQ(director.ActiveScene().Name(), "main");
    EXPECT_EQ(director.Find("level")->RootCount(), 3u);
}

TEST_F(SceneFixture, AnUnloadDestroysEverythingInTheSceneOnTheNextFrameThenRaisesItsEvent) {
    WriteHookFiles(files);
    ASSERT_NE(director.LoadNow("main"), nullptr);
    Scene* level = director.LoadNow("level");
    ASSERT_NE(level, nullptr);
    engine.Tick(kFrame);
    SceneObject& a = *level->FindRoot("A");
    const Ref<SceneObject> refA(a);
    const Ref<SceneObject> second(Child(*level->FindRoot("First"), "Second"));
    SceneObject& kept = level->CreateObject("Kept");
    // Kept carries a Hooked so that destroying it by mistake would add a line to the journal
    // below. KeepAcrossLoads moves it to the persistent scene, where it is looked up at the end.
    kept.AddComponent<Hooked>();
    engine.KeepAcrossLoads(kept);
    a.CreateChild("Spawned");
    engine.Tick(kFrame);
    // Drops the created and first-frame lines, leaving the journal to the unload alone.
    Journal().clear();

    // Starts at a number the scene can't have, so the later check for 0 fails if the listener
    // never ran.
    size_t rootsWhenUnloaded = 99;
    director.OnSceneUnloaded.Add([&rootsWhenUnloaded](Scene& s) {
        // By the time of the event the scene's objects are gone, but the scene itself can still be
        // read for its name.
        rootsWhenUnloaded = s.RootCount();
        Journal().push_back("unloaded:" + s.Name());
    });
    EXPECT_TRUE(director.Unload("level"));
    // The request alone destroys nothing; a and its hooks are untouched until the tick. After that
    // the reference a is dead and refA must be asked instead.
    EXPECT_TRUE(refA.IsAlive());
    EXPECT_TRUE(Journal().empty());

    engine.Tick(kFrame);
    EXPECT_EQ(Journal(), (Lines{"A:destroyed", "B:destroyed", "First:destroyed", "Second:destroyed", "unloaded:level"}));
    EXPECT_EQ(rootsWhenUnloaded, 0u);
    EXPECT_FALSE(refA.IsAlive());
    EXPECT_FALSE(second.IsAlive());
    EXPECT_EQ(director.Find("level"), nullptr);
    EXPECT_NE(director.PersistentScene().FindRoot("Kept"), nullptr);
    EXPECT_EQ(director.ActiveScene().Name(), "main");
}

// Each request is judged by what the earlier ones in the queue will have done. After the first
// Load the level counts as loaded, so the second is refused; after the Unload it counts as gone,
// so Load is accepted again. Main is neither loaded nor queued, so its Unload is refused.
TEST_F(SceneFixture, LoadAndUnloadRequestsFollowWhatWillBeLoadedByThen) {
    WriteHookFiles(files);
    LogCapture log;
    EXPECT_TRUE(director.Load("level"));
    EXPECT_FALSE(director.Load("level"));   // asked for already
    EXPECT_TRUE(director.Unload("level"));  // after the load
    EXPECT_TRUE(director.Load("level"));    // after the unload
    EXPECT_FALSE(director.Unload("main"));  // never asked for
    int loads = 0;
    int unloads = 0;
    director.OnSceneLoaded.Add([&loads](Scene&, SceneLoadMode) { ++loads; });
    director.OnSceneUnloaded.Add([&unloads](Scene&) { ++unloads; });
    engine.Tick(kFrame);
    // One tick works through the whole queue: load, unload, load. That makes two load events and
    // one unload event, and the level is there at the end.
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(unloads, 1);
    EXPECT_NE(director.Find("level"), nullptr);
    EXPECT_FALSE(director.HasRequests());
}

TEST_F(SceneFixture, AnUnloadListenerMayLoadTheSameSceneAgain) {
    WriteHookFiles(files);
    LogCapture log;
    ASSERT_NE(director.LoadNow("level"), nullptr);
    bool requested = false;
    // Load is called while the unload is still being handled. It must be accepted, so the scene
    // has to count as gone before its event is raised.
    director.OnSceneUnloaded.Add([this, &requested](Scene& s) { requested = director.Load(s.Name()); });
    EXPECT_TRUE(director.Unload("level"));
    engine.Tick(kFrame);
    EXPECT_TRUE(requested) << "a failed level is loaded again from its own unload";
    // A request made during the tick's own unload waits for the next frame, so the level is absent
    // after this tick and back after the second.
    EXPECT_EQ(director.Find("level"), nullptr);
    engine.Tick(kFrame);
    EXPECT_NE(director.Find("level"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace legion
