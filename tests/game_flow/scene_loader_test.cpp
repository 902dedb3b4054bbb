/*
 * Tests the registry that subscribes callbacks to the director's scene-loaded and scene-unloaded
 * events and keeps a list of them beside each event. Listeners append their letter to a shared
 * journal, so its text shows who ran, how often and in what order. Most checks are table rows of
 * small scripted steps, run once for each event; the rest cover the two lists together, a
 * destroyed listener and a real load and unload. The journal and the list are compared separately
 * because the two can disagree, as they do after Init().
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "game_flow/scene_loader.h"
#include "platform/assets/asset_library.h"
#include "platform/engine/engine.h"
#include "platform/core/scene.h"
#include "platform/assets/scene_director.h"
#include "platform/core/scene_object.h"
#include "support/temp_assets.h"

namespace legion {
namespace {

// Writes its letter into the journal whenever either scene event reaches it.
class SceneListener : public Component {
public:
    // Keeps a reference to the caller's string, not a copy, so the string must still exist
    // whenever an event reaches the listener.
    SceneListener(std::string& journalRef, char letterValue) : journal(journalRef), letter(letterValue) {}
    // Both handlers write the same letter, which lets one table of expected journals serve both
    // events.
    void Loaded(Scene&, SceneLoadMode) { journal += letter; }
    void Unloaded(Scene&) { journal += letter; }
    std::string& journal;
    char letter;
};

enum class Side { Loaded, Unloaded };

void PrintTo(Side side, std::ostream* os) { *os << (side == Side::Loaded ? "loaded" : "unloaded"); }

struct SceneLoaderTest : ::testing::Test {
    Engine engine;
    Scene& scene = engine.CreateScene("Main");
    SceneDirector& director = engine.Director();
    // Declared ahead of the listeners, whose initialisers pass it on by reference.
    std::string journal;
    SceneListener& a = Make('A');
    SceneListener& b = Make('B');

    // The registry is static and outlasts a test. Without this, lists from an earlier test would
    // remain and the "-" case, no lists at all, could not be reached.
    SceneLoaderTest() { SceneLoader::Forget(); }
    // A destructor's body runs before the members are destroyed, so the registry is cleared while
    // the engine and the listeners still exist.
    ~SceneLoaderTest() override { SceneLoader::Forget(); }

    SceneListener& Make(char letter) {
        return scene.CreateObject(std::string(1, letter)).AddComponent<SceneListener>(journal, letter);
    }
    // Any letter but A means B, so a mistyped step would act on B without an error.
    SceneListener& Named(char letter) { return letter == 'A' ? a : b; }
};

// Steps, separated by spaces: a letter and a sign ("A1", "B0", "A-3") registers or unregisters
// that listener, "I" is Init(), "R" is RemoveListeneres_All(). After the steps the event is raised
// once: `ran` is who heard it, `listed` the registry's list, or "-" while it has none.
struct Case {
    // Ends up in the generated test name, so it may hold only letters, digits and underscores and
    // must be unique in the table.
    const char* name;
    const char* steps;
    const char* ran;
    const char* listed;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SceneLoaderTableTest : public SceneLoaderTest, public ::testing::WithParamInterface<std::tuple<Side, Case>> {
public:
    // GoogleTest sets the parameter before it constructs the fixture, so a member initialiser may
    // read it.
    Side side = std::get<0>(GetParam());

    // Builds a new callback on each call. Unregistering still finds the earlier one, because
    // callbacks are matched by object and method.
    void Change(char letter, int32_t sign) {
        SceneListener& listener = Named(letter);
        if (side == Side::Loaded) {
            SceneLoader::Load_NewListener(SceneLoadedCallback(listener, &SceneListener::Loaded), sign);
        } else {
            SceneLoader::Unload_NewListener(SceneUnloadedCallback(listener, &SceneListener::Unloaded), sign);
        }
    }

    // Fires the director's event directly, with no scene loaded or unloaded, so the journal
    // reflects the subscriptions alone.
    void Raise() {
        if (side == Side::Loaded) {
            director.OnSceneLoaded.Invoke(scene, SceneLoadMode::Additive);
        } else {
            director.OnSceneUnloaded.Invoke(scene);
        }
    }

    // Shows what the registry believes is registered, which may differ from what is subscribed to
    // the event.
    std::string Listed() const {
        if (side == Side::Loaded) return Letters(SceneLoader::LoaderActionList(), &SceneListener::Loaded);
        return Letters(SceneLoader::UnloaderActionList(), &SceneListener::Unloaded);
    }

private:
    // Names entries by comparing them with callbacks rebuilt for a and b. An entry that matches
    // neither becomes '?', which no row expects, so a foreign callback fails the test.
    template <class Callback, class Method>
    std::string Letters(const std::vector<Callback>* list, Method method) const {
        // A missing list and an empty one are different results: "-" before anything created the
        // lists, "" once they exist with no entries.
        if (!list) return "-";
        std::string letters;
        for (const Callback& entry : *list) {
            letters += entry == Callback(a, method) ? 'A' : entry == Callback(b, method) ? 'B' : '?';
        }
        return letters;
    }
};

TEST_P(SceneLoaderTableTest, StepsThenOneEvent) {
    const Case& c = std::get<1>(GetParam());
    std::istringstream steps(c.steps);
    std::string step;
    while (steps >> step) {
        if (step == "I") {
            SceneLoader::Init();
        } else if (step == "R") {
            SceneLoader::RemoveListeneres_All();
        } else {
            // The first character picks the listener and the rest is the sign: "A-3" gives 'A' and
            // -3.
            Change(step[0], std::stoi(step.substr(1)));
        }
    }
    Raise();
    EXPECT_EQ(journal, c.ran);
    // Take "A1 I B1 R": Init() empties the list but leaves A subscribed, B is then listed, and the
    // removal reaches B alone. The event still runs A, so the journal reads "A" while the list is
    // empty.
    EXPECT_EQ(Listed(), c.listed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneLoaderTableTest,
    ::testing::Combine(
        ::testing::Values(Side::Loaded, Side::Unloaded),
        ::testing::Values(
            Case{"TwiceRunsTwiceAndListsTwice", "A1 A1", "AA", "AA"}, Case{"AnyPositiveSignRegisters", "A7", "A", "A"},
            Case{"OneUnregistrationTakesOneOfTwo", "A1 A1 A-1", "A", "A"}, Case{"ZeroUnregisters", "A1 A0", "", ""},
            // The event drops its latest A, the list its first one.
            Case{"UnregisteringKeepsTheRestInOrder", "A1 B1 A1 A0", "AB", "BA"},
            Case{"UnknownCallbackChangesNothing", "A1 B0", "A", "A"}, Case{"UnregisteringFirstMakesEmptyLists", "A0", "", ""},
            Case{"RemoveAllBeforeAnyRegistrationMakesNoLists", "R", "", "-"},
            Case{"RemoveAllReachesEveryEntryAndKeepsTheLists", "A1 B1 A1 R", "", ""}, Case{"RemoveAllTwice", "A1 R R", "", ""},
            Case{"InitOnItsOwnMakesEmptyLists", "I", "", ""}, Case{"InitForgetsWithoutUnsubscribing", "A1 I R", "A", ""},
            Case{"InitBetweenRegistrationsHidesOnlyTheEarlier", "A1 I B1 R", "A", ""},
            Case{"UnregisteringAfterInitStillUnsubscribes", "A1 I A0", "", ""})),
    [](const auto& p) {
        // Every row runs for both events, so the prefix keeps the two names apart, as in
        // Loaded_RemoveAllTwice and Unloaded_RemoveAllTwice.
        return std::string(std::get<0>(p.param) == Side::Loaded ? "Loaded_" : "Unloaded_") + std::get<1>(p.param).name;
    });

TEST_F(SceneLoaderTest, EachEventKeepsItsOwnListAndBothListsAppearTogether) {
    SceneLoader::Load_NewListener(SceneLoadedCallback(a, &SceneListener::Loaded), 1);
    // Fatal on failure, because the next line dereferences the pointer.
    ASSERT_NE(SceneLoader::UnloaderActionList(), nullptr);
    EXPECT_TRUE(SceneLoader::UnloaderActionList()->empty());
    EXPECT_TRUE(director.OnSceneUnloaded.Empty());
    // A sign of 0 for a callback that was never registered on this event. The same listener's
    // entry for loading must survive it, in the list and on the event.
    SceneLoader::Unload_NewListener(SceneUnloadedCallback(a, &SceneListener::Unloaded), 0);
    EXPECT_EQ(SceneLoader::LoaderActionList()->size(), 1u);
    EXPECT_EQ(director.OnSceneLoaded.Count(), 1u);
}

TEST_F(SceneLoaderTest, AListenerDestroyedWhileRegisteredIsSkippedAndStillCleared) {
    SceneLoader::Load_NewListener(SceneLoadedCallback(a, &SceneListener::Loaded), 1);
    SceneLoader::Load_NewListener(SceneLoadedCallback(b, &SceneListener::Loaded), 1);
    // Destroys the listener without unregistering it, so its entry and subscription are still
    // there when the event fires.
    engine.DestroyNow(a.GetSceneObject());
    director.OnSceneLoaded.Invoke(scene, SceneLoadMode::Additive);
    SceneLoader::RemoveListeneres_All();
    // Raised again after the removal: a journal that stays at a single "B" shows that B was
    // unsubscribed too.
    director.OnSceneLoaded.Invoke(scene, SceneLoadMode::Additive);
    EXPECT_EQ(journal, "B");
    EXPECT_TRUE(SceneLoader::LoaderActionList()->empty());
}

TEST_F(SceneLoaderTest, ListenersHearRealLoadsAndUnloads) {
    test::TempAssets files;
    files.Write("scenes/level.scene.json", R"({ "objects": [{ "name": "Ground" }] })");
    director.Assets().SetRoot(files.Root());
    SceneLoader::Load_NewListener(SceneLoadedCallback(a, &SceneListener::Loaded), 1);
    SceneLoader::Unload_NewListener(SceneUnloadedCallback(b, &SceneListener::Unloaded), 1);
    ASSERT_TRUE(director.Load("level"));
    // The load gets a frame before the unload is requested. With a hearing loads and b hearing
    // unloads, "AB" means one of each, in that order.
    engine.Tick(1.0f / 60.0f);
    ASSERT_TRUE(director.Unload("level"));
    engine.Tick(1.0f / 60.0f);
    EXPECT_EQ(journal, "AB");
}

}  // namespace
}  // namespace legion
