/*
 * Drives the back-key handler with scripted presses and reads two results: a journal of the
 * callbacks that ran and the stack left behind, both spelled as letters. A press runs the top
 * callback and then takes the lowest equal entry off the stack, which the table cases pin down for
 * duplicates, empty entries and pushes made during a run. The remaining tests cover the platforms
 * that answer the key, the single shared instance, destroyed targets, and survival across scene
 * loads.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "input/escape_key_handler.h"
#include "platform/assets/asset_library.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/assets/scene_director.h"
#include "platform/core/scene_object.h"
#include "platform/input/scripted_input_source.h"
#include "support/log_capture.h"
#include "support/temp_assets.h"

namespace legion {
namespace {

// One tick of this length is one frame, and each call to Frame carries at most one back press.
constexpr float kFrame = 1.0f / 60.0f;

// Back-key handlers that write their letter when run. P pushes B while it runs, S pushes itself.
class Screen : public Component {
public:
    // Holds a reference to the test's journal, so several screens can write into one shared order
    // of events.
    explicit Screen(std::string& journalRef) : journal(journalRef) {}
    void A() { journal += 'A'; }
    void B() { journal += 'B'; }
    // Pushes a different callback in the middle of its own run. The handler must then remove P,
    // not whatever is on top: after "AP!" the stack reads AB.
    void P() {
        journal += 'P';
        EscapeKeyHandler::Instance->AddEscapeMethod(DelEscapeKey(*this, &Screen::B));
    }
    // Pushes an entry equal to the one being run, so removal by equality has at least two
    // candidates. From "AS!" one S is added and one S goes, leaving AS.
    void S() {
        journal += 'S';
        EscapeKeyHandler::Instance->AddEscapeMethod(DelEscapeKey(*this, &Screen::S));
    }
    std::string& journal;
};

// Members are initialised in declaration order, and that order matters: the scene comes from the
// engine, and the journal must exist before the screen binds a reference to it.
struct EscapeKeyTest : ::testing::Test {
    Engine engine;
    ScriptedInputSource& script = engine.GetInput().UseSource<ScriptedInputSource>();
    Scene& scene = engine.CreateScene("Main");
    std::string journal;
    Screen& screen = scene.CreateObject("Screen").AddComponent<Screen>(journal);
    SceneObject& handlerObject = scene.CreateObject("Escape Key Handler");
    EscapeKeyHandler& handler = handlerObject.AddComponent<EscapeKeyHandler>();

    // Picks a platform on which the back key runs the stack, as a press does nothing on iOS.
    EscapeKeyTest() { engine.GetInput().SetRunningPlatform(Platform::Android); }

    // Builds a fresh delegate on each call, so removal and comparison work by equal target and
    // method rather than by identity. Any letter without a case, E included, gives an empty
    // delegate.
    DelEscapeKey Handler(char letter) const {
        switch (letter) {
            case 'A': return {screen, &Screen::A};
            case 'B': return {screen, &Screen::B};
            case 'P': return {screen, &Screen::P};
            case 'S': return {screen, &Screen::S};
            default: return {};
        }
    }
    // The press is queued before the tick, so the handler sees it within that same frame.
    void Frame(bool backPressed) {
        if (backPressed) script.PressEscape();
        engine.Tick(kFrame);
    }
    // The stack bottom to top, a letter per entry; E for an empty one.
    std::string Stack() const {
        // Translates each entry back by comparing it with freshly built delegates. An entry that
        // equals none of the candidates stays '?', which makes an unexpected one visible in the
        // failure text.
        std::string letters;
        for (const DelEscapeKey& entry : handler.EscapeKeyDelegateList()) {
            char letter = '?';
            for (char candidate : std::string("ABPSE")) {
                if (entry == Handler(candidate)) letter = candidate;
            }
            letters += letter;
        }
        return letters;
    }
};

// Steps: a capital pushes that handler (E an empty one), a small letter removes it, '0' clears,
// '!' is a frame with a back press and '.' one without.
struct Case {
    const char* name;
    const char* steps;
    const char* ran;
    const char* stack;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class EscapeKeyTableTest : public EscapeKeyTest, public ::testing::WithParamInterface<Case> {
public:
    // Symbols are tested before letter case because they are not capitals and would otherwise fall
    // into the removal branch. For "ABAa" the run pushes A, B and A, then removes the lowest A,
    // leaving BA. The unsigned char casts are required, as the character functions are undefined
    // for negative values.
    void Run(const std::string& steps) {
        for (char step : steps) {
            if (step == '!' || step == '.') {
                Frame(step == '!');
            } else if (step == '0') {
                handler.ClearEscapeDelList();
            } else if (std::isupper(static_cast<unsigned char>(step))) {
                handler.AddEscapeMethod(Handler(step));
            } else {
                handler.RemoveEscapeMethode(Handler(static_cast<char>(std::toupper(static_cast<unsigned char>(step)))));
            }
        }
    }
};

TEST_P(EscapeKeyTableTest, RunsAndPops) {
    Run(GetParam().steps);
    EXPECT_EQ(journal, GetParam().ran);
    EXPECT_EQ(Stack(), GetParam().stack);
}

// Each case lists steps, expected journal and expected stack. In "ABA!!!" the first press runs the
// top A and removes the bottom one, leaving BA; the second runs A and leaves B; the third runs B,
// so the journal reads AAB. The name becomes part of the test name, so it must be unique and free
// of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, EscapeKeyTableTest,
    ::testing::Values(Case{"EmptyStack", "!", "", ""}, Case{"NoPressNoRun", "A.", "", "A"},
                      Case{"OnePressRunsOnlyTheTop", "AB!", "B", "A"}, Case{"LastPushedRunsFirst", "AB!!", "BA", ""},
                      Case{"TopRunsLowestEqualGoes", "ABA!", "A", "BA"}, Case{"SameCallbackRunsAgainNext", "ABA!!", "AA", "B"},
                      Case{"ThenTheOneBetween", "ABA!!!", "AAB", ""}, Case{"PushedWhileRunningStays", "AP!", "P", "AB"},
                      Case{"PushedWhileRunningRunsNext", "AP!!", "PB", "A"},
                      Case{"SelfPushWhileRunningStaysOnTop", "AS!", "S", "AS"},
                      Case{"SelfPushWhileRunningTakesTheLowest", "SAS!", "S", "ASS"},
                      Case{"EmptyEntryIsPoppedWithoutRunning", "AE!", "", "A"}, Case{"RemoveTakesTheLowest", "ABAa", "", "BA"},
                      Case{"RemoveUnknownChangesNothing", "Ab", "", "A"}, Case{"ClearEmpties", "AB0!", "", ""}),
    [](const auto& p) { return std::string(p.param.name); });

class EscapeKeyPlatformTest : public EscapeKeyTest, public ::testing::WithParamInterface<Platform> {};

TEST_P(EscapeKeyPlatformTest, AndroidAndTheDesktopRunTheStack) {
    // Replaces the Android setting made by the fixture's constructor before any press is made.
    engine.GetInput().SetRunningPlatform(GetParam());
    handler.AddEscapeMethod(Handler('A'));
    handler.AddEscapeMethod(Handler('B'));
    Frame(true);
    Frame(true);
    // Where the key is not answered, both presses must leave the stack untouched as well as run
    // nothing.
    const bool backKey = GetParam() != Platform::IOS;
    EXPECT_EQ(journal, backKey ? "BA" : "");
    EXPECT_EQ(Stack(), backKey ? "" : "AB");
}

INSTANTIATE_TEST_SUITE_P(Platforms, EscapeKeyPlatformTest,
                         ::testing::Values(Platform::Android, Platform::Desktop, Platform::IOS), [](const auto& p) {
                             switch (p.param) {
                                 case Platform::Android: return "Android";
                                 case Platform::Desktop: return "Desktop";
                                 case Platform::IOS: return "IOS";
                             }
                             return "Unknown";
                         });

TEST_F(EscapeKeyTest, TheFirstInstanceStaysAndASecondRemovesItsOwnObject) {
    EXPECT_EQ(EscapeKeyHandler::Instance, &handler);
    // The object was created in the main scene, so the handler has moved it to the persistent one
    // by itself.
    EXPECT_EQ(&handlerObject.GetScene(), &engine.PersistentScene());

    SceneObject& copyObject = scene.CreateObject("Copy");
    copyObject.AddComponent<EscapeKeyHandler>();
    // The handle can still be asked whether the object lives after its removal, when the plain
    // reference may no longer be used.
    const Ref<SceneObject> copy(copyObject);
    EXPECT_EQ(EscapeKeyHandler::Instance, &handler);
    handler.AddEscapeMethod(Handler('A'));
    Frame(true);
    EXPECT_FALSE(copy.IsAlive());
    EXPECT_EQ(journal, "A");
}

TEST_F(EscapeKeyTest, DestroyingTheInstanceLetsANewOneTakeOver) {
    // Destroys at once, so the instance is cleared before the next handler is added; otherwise the
    // newcomer would be treated as a copy and removed. From here on the fixture's own handler
    // references must not be used.
    engine.DestroyNow(handlerObject);
    EXPECT_EQ(EscapeKeyHandler::Instance, nullptr);
    EscapeKeyHandler& next = scene.CreateObject("Next").AddComponent<EscapeKeyHandler>();
    EXPECT_EQ(EscapeKeyHandler::Instance, &next);
}

TEST_F(EscapeKeyTest, ATargetDestroyedOnTheStackIsPoppedWithoutRunning) {
    SceneObject& other = scene.CreateObject("Other");
    Screen& gone = other.AddComponent<Screen>(journal);
    handler.AddEscapeMethod(Handler('A'));
    handler.AddEscapeMethod(DelEscapeKey(gone, &Screen::B));
    engine.DestroyNow(other);
    // The dead entry uses up the press: A below it neither runs nor leaves the stack in this
    // frame.
    Frame(true);
    EXPECT_EQ(journal, "");
    EXPECT_EQ(Stack(), "A");
}

TEST(EscapeKeyHandlerInScenes, PlacedByTheMainSceneItOutlivesLevelsAndTheirCopies) {
    test::TempAssets files;
    const std::string placed = R"({ "objects": [{ "name": "Escape Key Handler",
                                                 "components": [{ "type": "EscapeKeyHandler" }] }] })";
    files.Write("scenes/main.scene.json", placed);
    // The level places the same handler again, so loading it creates a second one beside the
    // survivor from the main scene.
    files.Write("scenes/level.scene.json", placed);
    Engine engine;
    SceneDirector& director = engine.Director();
    director.Assets().SetRoot(files.Root());
    LogCapture log;

    ASSERT_NE(director.LoadNow("main"), nullptr);
    EscapeKeyHandler* first = EscapeKeyHandler::Instance;
    ASSERT_NE(first, nullptr);
    const Ref<EscapeKeyHandler> kept(first);
    // Two conditions are needed for survival: a new handler could reuse a freed address, so the
    // pointer comparison below is backed by the handle.
    EXPECT_NE(engine.PersistentScene().FindRoot("Escape Key Handler"), nullptr);

    // Loading and unloading are each given a tick to take effect before anything is checked.
    ASSERT_TRUE(director.Load("level"));
    engine.Tick(kFrame);
    ASSERT_TRUE(director.Unload("level"));
    engine.Tick(kFrame);
    EXPECT_EQ(EscapeKeyHandler::Instance, first);
    EXPECT_TRUE(kept.IsAlive());
    // One root means that the level's copy did not move itself into the persistent scene and stay
    // there.
    EXPECT_EQ(engine.PersistentScene().RootCount(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace legion
