#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "support/recorder.h"

namespace legion {
namespace {

using test::Recorder;
using Journal = std::vector<std::string>;

constexpr float kFrame = 1.0f / 60.0f;

struct LifecycleTest : ::testing::Test {
    Journal journal;  // outlives the engine, whose teardown still runs hooks
    Engine engine;
    Scene& scene = engine.CreateScene("Test");
};

TEST_F(LifecycleTest, HooksRunInOrderAcrossTheFirstFrames) {
    SceneObject& o = scene.CreateObject("a");
    o.AddComponent<Recorder>(journal, "a");
    EXPECT_EQ(journal, (Journal{"a:created", "a:enabled"}));
    engine.Tick(kFrame);
    EXPECT_EQ(journal, (Journal{"a:created", "a:enabled", "a:first", "a:frame", "a:late"}));
    journal.clear();
    engine.Tick(kFrame);
    EXPECT_EQ(journal, (Journal{"a:frame", "a:late"}));
}

// Adds a recorder to its own object from its every-frame hook, once.
class Spawner : public Component {
public:
    explicit Spawner(Journal& j) : journal(j) {}
    Journal& journal;
    bool done = false;

protected:
    void OnFrame() override {
        if (done) return;
        done = true;
        GetSceneObject().AddComponent<Recorder>(journal, "late-comer");
    }
};

TEST_F(LifecycleTest, ComponentAddedDuringAFrameStartsOnTheNext) {
    SceneObject& o = scene.CreateObject("a");
    o.AddComponent<Spawner>(journal);
    engine.Tick(kFrame);
    EXPECT_EQ(journal, (Journal{"late-comer:created", "late-comer:enabled"}));
    journal.clear();
    engine.Tick(kFrame);
    EXPECT_EQ(journal, (Journal{"late-comer:first", "late-comer:frame", "late-comer:late"}));
}

// Has one per-frame hook of its own; the engine's walks skip it for the others, never for this.
class LateOnly : public Component {
public:
    explicit LateOnly(Journal& j) : journal(j) {}
    Journal& journal;

protected:
    void OnLateFrame() override { journal.push_back("late-only:late"); }
};

// Destroys itself at once from its second every-frame hook, in the middle of the engine's walk.
class SelfDestroyer : public Component {
public:
    explicit SelfDestroyer(Journal& j) : journal(j) {}
    Journal& journal;
    int frames = 0;

protected:
    void OnFrame() override {
        journal.push_back("self-destroyer:frame");
        if (++frames == 2) GetEngine().DestroyNow(*this);
    }
};

TEST_F(LifecycleTest, EachPerFrameHookRunsForTheComponentsThatHaveOne) {
    scene.CreateObject("a").AddComponent<LateOnly>(journal);
    scene.CreateObject("b").AddComponent<SelfDestroyer>(journal);
    scene.CreateObject("c").AddComponent<Recorder>(journal, "c");
    engine.Tick(kFrame);
    journal.clear();
    for (int i = 0; i < 2; ++i) engine.Tick(kFrame);
    EXPECT_EQ(journal,
              (Journal{"self-destroyer:frame", "c:frame", "late-only:late", "c:late", "c:frame", "late-only:late", "c:late"}));
}

// A component with no per-frame hook of its own leaves the walks once each has found that; the
// others keep their order, and switching the quiet one off and on again changes nothing.
class Quiet : public Component {};

TEST_F(LifecycleTest, ComponentsWithoutPerFrameHooksLeaveTheWalks) {
    scene.CreateObject("a").AddComponent<Recorder>(journal, "a");
    Quiet& quiet = scene.CreateObject("b").AddComponent<Quiet>();
    scene.CreateObject("c").AddComponent<Recorder>(journal, "c");
    for (int i = 0; i < 2; ++i) engine.Tick(kFrame);  // the second runs a physics step
    EXPECT_EQ(engine.LiveComponentCount(), 2u);
    quiet.SetEnabled(false);
    quiet.SetEnabled(true);
    journal.clear();
    engine.Tick(kFrame);
    EXPECT_EQ(engine.LiveComponentCount(), 2u);
    EXPECT_EQ(journal, (Journal{"a:frame", "c:frame", "a:late", "c:late"}));
}

TEST_F(LifecycleTest, InactiveObjectsRunNoHooksUntilActivated) {
    SceneObject& parent = scene.CreateObject("parent");
    parent.SetActive(false);
    SceneObject& child = parent.CreateChild("child");
    auto& r = child.AddComponent<Recorder>(journal, "c");
    engine.Tick(kFrame);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(child.ActiveInHierarchy());
    parent.SetActive(true);
    EXPECT_EQ(journal, (Journal{"c:created", "c:enabled"}));
    engine.Tick(kFrame);
    EXPECT_EQ(r.frames, 1);
    journal.clear();
    parent.SetActive(false);
    engine.Tick(kFrame);
    EXPECT_EQ(journal, (Journal{"c:disabled"}));
    EXPECT_EQ(r.frames, 1);
}

// Switches another object on or off from its own enable and disable hooks, in the middle of the
// engine's activation walk.
class Switcher : public Component {
public:
    explicit Switcher(SceneObject& t) : target(t) {}
    SceneObject& target;

protected:
    void OnEnabled() override { target.SetActive(true); }
    void OnDisabled() override { target.SetActive(false); }
};

// The walk a hook starts must not cut short the walk it was called from (each keeps its own
// buffers), whichever way the switch goes.
TEST_F(LifecycleTest, ActivationSwitchedFromAHookLeavesTheOuterWalkWhole) {
    // The inner walk covers more objects than the outer one has left, so shared buffers would
    // lose the outer walk's last object.
    SceneObject& other = scene.CreateObject("other");
    other.SetActive(false);
    other.CreateChild("o1").AddComponent<Recorder>(journal, "o1");
    other.CreateChild("o2").AddComponent<Recorder>(journal, "o2");
    SceneObject& outer = scene.CreateObject("outer");
    outer.SetActive(false);
    outer.CreateChild("first").AddComponent<Recorder>(journal, "a");
    SceneObject& second = outer.CreateChild("second");  // walked before "first"
    second.AddComponent<Switcher>(other);
    second.AddComponent<Recorder>(journal, "b");
    engine.Tick(kFrame);
    ASSERT_TRUE(journal.empty());

    outer.SetActive(true);
    EXPECT_EQ(journal, (Journal{"o2:created", "o2:enabled", "o1:created", "o1:enabled", "b:created", "b:enabled", "a:created",
                                "a:enabled"}));
    engine.Tick(kFrame);
    journal.clear();
    outer.SetActive(false);
    EXPECT_EQ(journal, (Journal{"o2:disabled", "o1:disabled", "b:disabled", "a:disabled"}));
}

TEST_F(LifecycleTest, DisabledComponentSkipsFramesButObjectStaysActive) {
    SceneObject& o = scene.CreateObject("a");
    auto& r = o.AddComponent<Recorder>(journal, "a");
    engine.Tick(kFrame);
    r.SetEnabled(false);
    engine.Tick(kFrame);
    EXPECT_EQ(r.frames, 1);
    r.SetEnabled(true);
    engine.Tick(kFrame);
    EXPECT_EQ(r.frames, 2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a:first"), 1);
}

TEST_F(LifecycleTest, DestructionTakesEffectAtTheEndOfTheFrameWithChildren) {
    SceneObject& parent = scene.CreateObject("parent");
    SceneObject& child = parent.CreateChild("child");
    parent.AddComponent<Recorder>(journal, "p");
    child.AddComponent<Recorder>(journal, "c");
    engine.Tick(kFrame);
    Ref<SceneObject> parentRef(&parent);
    Ref<SceneObject> childRef(&child);
    journal.clear();

    engine.Destroy(parent);
    EXPECT_TRUE(parentRef);  // still there until the frame ends
    engine.Tick(kFrame);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(journal,
              (Journal{"p:frame", "c:frame", "p:late", "c:late", "p:disabled", "c:disabled", "p:destroyed", "c:destroyed"}));
    EXPECT_EQ(scene.RootCount(), 0u);
}

TEST_F(LifecycleTest, DelayedDestructionCountsGameTime) {
    SceneObject& o = scene.CreateObject("a");
    Ref<SceneObject> ref(&o);
    engine.Destroy(o, 1.0f);
    engine.GetTime().SetTimeScale(0.5f);
    for (int i = 0; i < 100; ++i) engine.Tick(kFrame);  // 0.83 s of game time
    EXPECT_TRUE(ref);
    for (int i = 0; i < 30; ++i) engine.Tick(kFrame);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    SceneObject& o = scene.CreateObject("a");
    auto& r = o.AddComponent<Recorder>(journal, "a");
    Ref<Recorder> ref(&r);
    engine.Destroy(r);
    engine.Tick(kFrame);
    EXPECT_FALSE(ref);
    EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(journal.back(), "a:destroyed");
}

TEST_F(LifecycleTest, RefReadsNullOnceItsTargetIsGoneEvenWhenTheSlotIsReused) {
    Ref<SceneObject> stale;
    {
        SceneObject& o = scene.CreateObject("a");
        stale = Ref<SceneObject>(&o);
        engine.Destroy(o);
        engine.FlushDestroyed();
    }
    SceneObject& fresh = scene.CreateObject("b");  // likely takes the freed slot
    EXPECT_FALSE(stale);
    EXPECT_EQ(stale.Get(), nullptr);
    EXPECT_EQ(Ref<SceneObject>(&fresh).Get(), &fresh);
}

TEST_F(LifecycleTest, BatchDefersCreatedHooksUntilEveryObjectExists) {
    engine.BeginBatch();
    SceneObject& a = scene.CreateObject("a");
    a.AddComponent<Recorder>(journal, "a");
    SceneObject& b = scene.CreateObject("b");
    b.AddComponent<Recorder>(journal, "b");
    b.SetActive(false);
    EXPECT_TRUE(journal.empty());
    engine.EndBatch();
    EXPECT_EQ(journal, (Journal{"a:created", "a:enabled"}));
}

TEST_F(LifecycleTest, LookupInChildrenHonoursInactiveObjects) {
    SceneObject& root = scene.CreateObject("root");
    SceneObject& hidden = root.CreateChild("hidden");
    hidden.AddComponent<Recorder>(journal, "h");
    hidden.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_NE(root.GetComponentInChildren<Recorder>(true), nullptr);
    std::vector<Recorder*> all;
    root.GetComponentsInChildren(all, true);
    EXPECT_EQ(all.size(), 1u);
    EXPECT_EQ(hidden.GetComponentInParent<Recorder>(), all[0]);
}

TEST_F(LifecycleTest, ObjectsKeptAcrossLoadsSurviveTheirScene) {
    SceneObject& keep = scene.CreateObject("keep");
    SceneObject& lose = scene.CreateObject("lose");
    Ref<SceneObject> keepRef(&keep), loseRef(&lose);
    engine.KeepAcrossLoads(keep);
    engine.DestroyScene(scene);
    EXPECT_TRUE(keepRef);
    EXPECT_FALSE(loseRef);
    EXPECT_EQ(&keep.GetScene(), &engine.PersistentScene());
}

TEST_F(LifecycleTest, PhysicsStepsFollowGameTimeWithACap) {
    SceneObject& o = scene.CreateObject("a");
    auto& r = o.AddComponent<Recorder>(journal, "a");
    engine.Tick(kFrame);  // first frame: starts the component
    r.steps = 0;
    for (int i = 0; i < 60; ++i) engine.Tick(kFrame);
    EXPECT_EQ(r.steps, 50);  // one second of 0.02 s steps
    engine.GetTime().SetTimeScale(0.1f);
    r.steps = 0;
    for (int i = 0; i < 60; ++i) engine.Tick(kFrame);
    EXPECT_EQ(r.steps, 5);
    engine.GetTime().SetTimeScale(1.0f);
    r.steps = 0;
    engine.Tick(5.0f);  // a stall counts as at most a third of a second
    EXPECT_LE(r.steps, engine.GetTime().MaxPhysicsStepsPerFrame());
}

TEST_F(LifecycleTest, DelayedCallsRunInGameTimeAndDieWithTheirOwner) {
    SceneObject& o = scene.CreateObject("a");
    auto& r = o.AddComponent<Recorder>(journal, "a");
    int calls = 0;
    r.CallLater(0.5f, [&calls] { ++calls; });
    r.CallLater(0.5f, [&calls] { calls += 10; });
    engine.GetTime().SetTimeScale(0.5f);
    for (int i = 0; i < 59; ++i) engine.Tick(kFrame);
    EXPECT_EQ(calls, 0);
    engine.Tick(kFrame);
    EXPECT_EQ(calls, 11);
    r.CallLater(0.1f, [&calls] { ++calls; });
    engine.Destroy(o);
    for (int i = 0; i < 30; ++i) engine.Tick(kFrame);
    EXPECT_EQ(calls, 11);
}

}  // namespace
}  // namespace legion
