#include <gtest/gtest.h>

#include <vector>

#include "app/bots/component_roster.h"
#include "app/bots/component_type_filter.h"
#include "app/bots/scene_components.h"
#include "platform/engine/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace legion::test {
namespace {

class Soldier : public Component {};
class Archer : public Soldier {};
class Banner : public Component {};

// Puts the component part of the object away from its start, so that a wrong cast shows.
struct Padding {
    virtual ~Padding() = default;
    double filler[3] = {};
};
class Captain : public Padding, public Soldier {};

// The cached answers must be dynamic_cast's own, pointer adjustment included, on the first
// meeting of a type and on every later one.
TEST(ComponentTypeFilter, AnswersAsDynamicCastForEveryTypeAndEveryMeeting) {
    Engine engine;
    SceneObject& object = engine.CreateScene("Test").CreateObject("unit");
    std::vector<Component*> components{&object.AddComponent<Soldier>(), &object.AddComponent<Archer>(),
                                       &object.AddComponent<Banner>(),  &object.AddComponent<Captain>(),
                                       &object.AddComponent<Archer>(),  &object.AddComponent<Captain>()};
    app::ComponentTypeFilter<Soldier> soldiers;
    app::ComponentTypeFilter<Captain> captains;
    for (int pass = 0; pass < 2; ++pass) {
        for (Component* c : components) {
            EXPECT_EQ(soldiers.Cast(*c), dynamic_cast<Soldier*>(c));
            EXPECT_EQ(captains.Cast(*c), dynamic_cast<Captain*>(c));
        }
    }
}

// The walk with the cheaper test gives the engine's own walk's list: scenes in order, each
// object's components before its children's, inactive objects too, destroyed components not.
TEST(ComponentsInScenes, ListsWhatTheEnginesWalkFindsInTheSameOrder) {
    Engine engine;
    Scene& first = engine.CreateScene("First");
    Scene& second = engine.CreateScene("Second");
    SceneObject& squad = first.CreateObject("squad");
    squad.AddComponent<Banner>();
    squad.AddComponent<Captain>();
    SceneObject& left = squad.CreateChild("left");
    left.AddComponent<Archer>();
    left.CreateChild("bow").AddComponent<Soldier>();
    SceneObject& reserve = squad.CreateChild("reserve");
    reserve.SetActive(false);
    reserve.AddComponent<Soldier>();
    Soldier& gone = first.CreateObject("gone").AddComponent<Soldier>();
    second.CreateObject("camp").AddComponent<Archer>();
    squad.AddComponent<Soldier>();
    engine.DestroyNow(gone);

    std::vector<Soldier*> expected;
    for (Scene* scene : {&first, &second}) {
        for (SceneObject* root : scene->RootObjects()) root->GetComponentsInChildren(expected, true);
    }
    ASSERT_EQ(expected.size(), 6u);
    EXPECT_EQ(app::ComponentsInScenes<Soldier>(engine), expected);
}

// The roster hears what joins after it started and must give its selection in the walk's
// order, however objects were created, moved between parents and scenes, or destroyed since.
TEST(ComponentRoster, SelectsWhatTheWalkFindsInTheWalksOrderAfterTheScenesChanged) {
    Engine engine;
    Scene& first = engine.CreateScene("First");
    SceneObject& squad = first.CreateObject("squad");
    squad.CreateChild("left").AddComponent<Archer>();
    squad.AddComponent<Soldier>();
    app::ComponentRoster<Soldier> roster;
    roster.Start(engine);

    Scene& second = engine.CreateScene("Second");
    SceneObject& camp = second.CreateObject("camp");
    camp.AddComponent<Captain>();
    engine.BeginBatch();
    SceneObject& reserve = first.CreateObject("reserve");
    reserve.SetActive(false);
    reserve.AddComponent<Soldier>();
    reserve.AddComponent<Banner>();
    engine.EndBatch();
    SceneObject& scout = camp.CreateChild("scout");
    scout.AddComponent<Archer>();
    scout.SetParent(&squad);  // now before the reserve, in the first scene
    reserve.SetParent(nullptr);
    first.CreateObject("late").AddComponent<Archer>();
    camp.SetParent(&squad.GetTransform().Children().front()->GetSceneObject());
    Soldier& gone = squad.AddComponent<Soldier>();
    engine.DestroyNow(gone);

    const auto all = [](const Soldier&) { return true; };
    EXPECT_EQ(roster.Select(all), app::ComponentsInScenes<Soldier>(engine));
    const auto archers = [](const Soldier& s) { return dynamic_cast<const Archer*>(&s) != nullptr; };
    std::vector<Soldier*> expected;
    for (Soldier* s : app::ComponentsInScenes<Soldier>(engine)) {
        if (archers(*s)) expected.push_back(s);
    }
    EXPECT_EQ(roster.Select(archers), expected);
    EXPECT_EQ(expected.size(), 3u);

    roster.Stop();
    second.CreateObject("after").AddComponent<Soldier>();
    EXPECT_TRUE(roster.Select(all).empty()) << "a stopped roster lists nothing";
}

}  // namespace
}  // namespace legion::test
