/*
 * Checks how component code is reached by name, first through the type registry and then through
 * the wired calls that rest on it. The registry tests look types up in the one shared registry and
 * use the field and method entries they get back on real objects. The call tests build an engine
 * with one probe object, add calls to a list and invoke it, then read the results from the probe's
 * fields and from a journal shared by the tests. A call passes two gates: its type, method and
 * argument are checked when it is added, its target only when the list is invoked.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/assets/asset_library.h"
#include "platform/reflect/call_list.h"
#include "platform/engine/engine.h"
#include "platform/ui/image.h"
#include "platform/core/scene.h"
#include "platform/assets/scene_director.h"
#include "platform/core/scene_object.h"
#include "platform/reflect/type_registry.h"
#include "support/log_capture.h"
#include "support/scene_test_types.h"
#include "support/temp_assets.h"

namespace legion {
namespace {

using test::Archer;
using test::Probe;
using test::Soldier;
using Lines = std::vector<std::string>;

// ADD_FAILURE does not end the test, so a single run names every incomplete registration.
TEST(TypeRegistryTest, EveryRegistrationOfTheBuildIsComplete) {
    for (const std::string& problem : TypeRegistry::Shared().Problems()) ADD_FAILURE() << problem;
}

TEST(TypeRegistryTest, TypesAreFoundByTheirPlainNameAndByObject) {
    TypeRegistry& registry = TypeRegistry::Shared();
    const TypeInfo* probe = registry.FindComponent("Probe");
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->type, typeid(Probe));
    // The plain name is the only key: the same type asked for with its namespaces is not found.
    EXPECT_EQ(registry.FindComponent("legion::test::Probe"), nullptr);
    EXPECT_EQ(registry.FindComponent("Stats"), nullptr);  // a record, not a component
    EXPECT_NE(registry.FindDataAsset("LevelData"), nullptr);
    Probe p;
    EXPECT_EQ(registry.FindComponentOf(p), probe);
    // An abstract type is registered like the others but has an empty factory, so whoever creates
    // components by name has to test createComponent before calling it.
    EXPECT_FALSE(registry.FindComponent("Abstract")->createComponent);
}

TEST(TypeRegistryTest, ADerivedTypeHasItsBasesFieldsAndMethodsFirst) {
    const TypeInfo* archer = TypeRegistry::Shared().FindComponent("Archer");
    ASSERT_NE(archer, nullptr);
    // Order matters here, not just presence: "life" comes from the base and has to stand before
    // Archer's own "range".
    Lines fields;
    for (const FieldInfo& f : archer->fields) fields.push_back(f.name);
    EXPECT_EQ(fields, (Lines{"life", "range"}));
    ASSERT_NE(archer->FindMethod("Hit"), nullptr);

    Archer a;
    // Field addresses and method calls take an untyped pointer, so nothing checks it against the
    // type. It has to come from componentSelf of the same TypeInfo. The inherited "life" and "Hit"
    // work on that one pointer: life is set to 7 and a hit leaves 6.
    void* self = archer->componentSelf(a);
    *static_cast<int32_t*>(archer->FindField("life")->address(self)) = 7;
    archer->FindMethod("Hit")->call(self, {});
    EXPECT_EQ(a.life, 6);
}

TEST(TypeRegistryTest, FieldsCarryTheirMethodButtonMarkers) {
    const TypeInfo* probe = TypeRegistry::Shared().FindComponent("Probe");
    // The markers are compared as a list, so their order counts too. A field without any has an
    // empty list, as "count" shows.
    EXPECT_EQ(probe->FindField("label")->methodButtons, (Lines{"Ping", "Hidden"}));
    EXPECT_TRUE(probe->FindField("count")->methodButtons.empty());
}

TEST(TypeRegistryTest, MethodsKnowTheKindOfTheirArgument) {
    const TypeInfo* probe = TypeRegistry::Shared().FindComponent("Probe");
    // None is a kind of its own, not a missing value. CallList refuses an argument for such a
    // method, while CallMethodByName drops it and calls.
    EXPECT_EQ(probe->FindMethod("Ping")->parameter, ArgumentKind::None);
    EXPECT_EQ(probe->FindMethod("SetFlag")->parameter, ArgumentKind::Bool);
    EXPECT_EQ(probe->FindMethod("SetCount")->parameter, ArgumentKind::Int);
    EXPECT_EQ(probe->FindMethod("SetSpeed")->parameter, ArgumentKind::Float);
    EXPECT_EQ(probe->FindMethod("SetLabel")->parameter, ArgumentKind::Text);
    EXPECT_EQ(probe->FindMethod("Aim")->parameter, ArgumentKind::Object);
}

TEST(TypeRegistryTest, PrivateFieldsLoadThroughRegistryAccess) {
    test::TempAssets assets;
    assets.Write("scenes/s.scene.json",
                 R"({"objects": [{"name": "S", "components": [{"type": "Secretive", "fields": {"code": 42}}]}]})");
    Engine engine;
    // The root has to be set before LoadNow, which finds the scene "s" as scenes/s.scene.json
    // below it.
    engine.Director().Assets().SetRoot(assets.Root());
    Scene* scene = engine.Director().LoadNow("s");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->FindRoot("S")->GetComponent<test::Secretive>()->Code(), 42);
}

// Members are initialised in the order they are declared, and each one here is made from those
// above it: engine, scene, target, probe. Moving one up would use a reference that is not bound
// yet.
struct CallListTest : ::testing::Test {
    Engine engine;
    Scene& scene = engine.CreateScene("Test");
    SceneObject& target = scene.CreateObject("Target");
    Probe& probe = target.AddComponent<Probe>();

    // The journal outlives the fixture, so entries left by an earlier test would otherwise show up
    // in the comparisons of the next.
    CallListTest() { test::Journal().clear(); }

    // Builds a call on the fixture's target. Without an argument it carries an empty CallArgument,
    // which suits methods that take nothing.
    WiredCall Call(const std::string& component, const std::string& method, CallArgument argument = {}) {
        return WiredCall{Ref<SceneObject>(target), component, method, std::move(argument)};
    }
};

TEST_F(CallListTest, CallsRunInOrderWithTheirArguments) {
    SceneObject& other = scene.CreateObject("Other");
    CallList list;
    EXPECT_TRUE(list.Add(Call("Probe", "SetCount", CallArgument::Int(3))));
    EXPECT_TRUE(list.Add(Call("Probe", "SetSpeed", CallArgument::Float(1.5f))));
    EXPECT_TRUE(list.Add(Call("Probe", "SetLabel", CallArgument::Text("x"))));
    EXPECT_TRUE(list.Add(Call("Probe", "SetFlag", CallArgument::Bool(true))));
    EXPECT_TRUE(list.Add(Call("Probe", "Aim", CallArgument::Object(Ref<SceneObject>(other)))));
    // The same call added twice is kept twice and runs twice. The setters leave nothing in the
    // journal, so it holds just the two pings.
    EXPECT_TRUE(list.Add(Call("Probe", "Ping")));
    EXPECT_TRUE(list.Add(Call("Probe", "Ping")));
    list.Invoke();
    EXPECT_EQ(probe.count, 3);
    EXPECT_FLOAT_EQ(probe.speed, 1.5f);
    EXPECT_EQ(probe.label, "x");
    EXPECT_TRUE(probe.flag);
    EXPECT_EQ(probe.target.Get(), &other);
    EXPECT_EQ(test::Journal(), (Lines{"Target:Ping", "Target:Ping"}));
}

TEST_F(CallListTest, CallsThatCannotBeMadeAreRefusedWhenAdded) {
    CallList list;
    LogCapture log;
    // Each of these four fails for another reason: unknown type, unknown method, argument of the
    // wrong kind, argument where none is taken. Add returns false, logs one line for each and
    // leaves the list empty.
    EXPECT_FALSE(list.Add(Call("Door", "Open")));
    EXPECT_FALSE(list.Add(Call("Probe", "Fly")));
    EXPECT_FALSE(list.Add(Call("Probe", "SetSpeed", CallArgument::Text("fast"))));
    EXPECT_FALSE(list.Add(Call("Probe", "Ping", CallArgument::Int(1))));
    EXPECT_TRUE(list.Empty());
    Lines lines;
    for (const auto& l : log.Lines()) lines.push_back(l.text);
    EXPECT_EQ(lines, (Lines{R"(wired call not added: unknown component type "Door")",
                            R"(wired call not added: Probe has no method "Fly" that content can call)",
                            "wired call not added: Probe.SetSpeed takes a number, the call gives a string",
                            "wired call not added: Probe.Ping takes no argument, the call gives an integer"}));
}

TEST_F(CallListTest, AGoneTargetIsSkippedAndATargetWithoutTheComponentIsReported) {
    SceneObject& doomed = scene.CreateObject("Doomed");
    doomed.AddComponent<Probe>();
    SceneObject& bare = scene.CreateObject("Bare");
    CallList list;
    list.Add(WiredCall{Ref<SceneObject>(doomed), "Probe", "Ping", {}});
    // Adding does not look at the target's components: Bare has no Probe, yet its call gets into
    // the list and is reported only by Invoke.
    list.Add(WiredCall{Ref<SceneObject>(bare), "Probe", "Ping", {}});
    list.Add(Call("Probe", "Ping"));
    // The object has to be gone before Invoke. Its call is then passed over in silence, which is
    // why exactly one line is logged, the one about Bare. Neither skip stops the call after it.
    engine.DestroyNow(doomed);
    LogCapture log;
    list.Invoke();
    EXPECT_EQ(test::Journal(), Lines{"Target:Ping"});
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, R"(wired call Probe.Ping skipped: object "Bare" has no Probe)");
}

TEST_F(CallListTest, ACallOnABaseTypeReachesADerivedComponent) {
    Archer& archer = target.AddComponent<Archer>();
    CallList list;
    // The target holds an Archer and no plain Soldier, so the lookup on the object has to accept
    // derived types. One hit takes the archer from 3 lives to 2.
    EXPECT_TRUE(list.Add(Call("Soldier", "Hit")));
    list.Invoke();
    EXPECT_EQ(archer.life, 2);
}

TEST_F(CallListTest, AMethodCalledByNameReachesEveryComponentThatHasIt) {
    target.AddComponent<Probe>();
    target.AddComponent<Image>();
    // The result is the number of components called: the fixture's Probe and the one added here
    // make 2, and Image has no Ping.
    EXPECT_EQ(CallMethodByName(target, "Ping", CallArgument::Float(0.5f)), 2);  // takes nothing: the float is dropped
    // An argument of the wrong kind is not converted: both Probes have SetSpeed, but neither is
    // called and the count is 0.
    EXPECT_EQ(CallMethodByName(target, "SetSpeed", CallArgument::Text("x")), 0);
    EXPECT_EQ(CallMethodByName(target, "SetAlpha", CallArgument::Float(0.5f)), 1);
    EXPECT_EQ(CallMethodByName(target, "Nothing", {}), 0);
    EXPECT_FLOAT_EQ(target.GetComponent<Image>()->Alpha(), 0.5f);
    EXPECT_EQ(test::Journal(), (Lines{"Target:Ping", "Target:Ping"}));
}

}  // namespace
}  // namespace legion
