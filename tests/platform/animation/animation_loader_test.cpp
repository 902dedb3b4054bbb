/*
 * Loads animation controllers and clips from JSON and checks both what comes out and what is
 * reported. The first half reads the game's own asset files, checks the names and kinds the game
 * relies on, then plays two of the controllers on a small bone rig by ticking an engine at 60
 * frames a second. The second half writes small files, mostly broken ones, into a temporary folder
 * and loads them from there. A load result carries an asset pointer and a list of errors, and the
 * two are separate: a file may report errors and still give an asset that plays.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/animation/animation_loader.h"
#include "platform/animation/animator.h"
#include "platform/animation/clip_player.h"
#include "platform/engine/engine.h"
#include "platform/reflect/registration.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "support/log_capture.h"

namespace legion {
namespace {

namespace fs = std::filesystem;

const fs::path kAnimationDir = fs::path(LEGION_ASSET_DIR) / "animation";

// Puts one error on a line so that a failed check prints the whole list. An empty list gives an
// empty string.
std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

// ---------------------------------------------------------------------------------- the game's assets

TEST(AnimationAssets, FootmanControllerHasWhatTheGameAsksFor) {
    const auto loaded = LoadAnimationController(kAnimationDir / "footman.controller.json");
    // This has to stop the test and not merely note a failure, because the next line dereferences
    // the asset.
    ASSERT_TRUE(loaded.Ok()) << Joined(loaded.errors);
    const AnimationController& c = *loaded.asset;
    // A missing name gives a negative index. Stopping here keeps it from reaching the casts to
    // size_t below, where -1 would turn into a huge index.
    ASSERT_GE(c.FindParameter("State"), 0);
    ASSERT_GE(c.FindParameter("RunCycleOffset"), 0);
    EXPECT_EQ(c.parameters[static_cast<size_t>(c.FindParameter("State"))].type, ParameterKind::Int);
    EXPECT_EQ(c.parameters[static_cast<size_t>(c.FindParameter("RunCycleOffset"))].type, ParameterKind::Float);
    for (const char* state : {"Idle", "Run", "Attack", "Hostage", "Win", "Pilum Throw"}) {
        const int s = c.FindState(0, state);
        ASSERT_GE(s, 0) << state;
        // A state without a clip is legal to the loader, as state B in WithTransitions shows, so
        // finding the name does not prove that there is anything to play.
        EXPECT_TRUE(c.layers[0].states[static_cast<size_t>(s)].clip) << state;
    }
    const auto& attack = *c.layers[0].states[static_cast<size_t>(c.FindState(0, "Attack"))].clip;
    // The count is asserted before events[0] is read. It also matters to the rig test below: a
    // second OnAttackHit event in the clip would make HitCounter count two hits per swing.
    ASSERT_EQ(attack.events.size(), 1u);
    EXPECT_EQ(attack.events[0].method, "OnAttackHit");
}

TEST(AnimationAssets, ArcherControllerAndTutorHintLoad) {
    const auto archer = LoadAnimationController(kAnimationDir / "archer.controller.json");
    ASSERT_TRUE(archer.Ok()) << Joined(archer.errors);
    // The kind matters to the archer's rig test, which sets both names with SetTrigger and expects
    // Fire_Idle to read false again once a transition has used it.
    for (const char* trigger : {"Idle_Draw", "Fire_Idle"}) {
        const int p = archer.asset->FindParameter(trigger);
        ASSERT_GE(p, 0) << trigger;
        EXPECT_EQ(archer.asset->parameters[static_cast<size_t>(p)].type, ParameterKind::Trigger);
    }
    EXPECT_GE(archer.asset->FindState(0, "Fire"), 0);
    // A clip can also be loaded by itself, with no controller around it, and reports its errors in
    // the same way.
    const auto hint = LoadMotionClip(kAnimationDir / "ui" / "tutor_hint.clip.json");
    ASSERT_TRUE(hint.Ok()) << Joined(hint.errors);
    EXPECT_TRUE(hint.asset->Loops());
}

// Stands in for the game component that reacts to the attack clip's event. It sits on the same
// object as the Animator, and the public count lets a test see how many times the event arrived.
class HitCounter : public Component {
public:
    int hits = 0;
    void OnAttackHit() { ++hits; }
};

// The string has to match the "method" text of the clip's event, since the clip knows the method
// by name alone. Renaming it here or in the clip file breaks the link without a compile error.
LEGION_REGISTER_COMPONENT(HitCounter) { type.Method("OnAttackHit", &HitCounter::OnAttackHit); }

// The rig the clips are written for: hips > spine > head / arm_l > hand_l / arm_r > hand_r; hips > legs.
struct RigTest : ::testing::Test {
    // The engine must stay declared before unit: members are initialised in order of declaration,
    // and unit refers to an object that lives in a scene of this engine.
    Engine engine;
    SceneObject& unit = engine.CreateScene("Level").CreateObject("Unit");

    // Clip tracks address bones by a path of child names below the animated object, in the form
    // "hips/spine". A renamed or moved child would leave tracks without a bone, which is logged as
    // a warning, and the footman test expects no warnings.
    RigTest() {
        SceneObject& hips = unit.CreateChild("hips");
        SceneObject& spine = hips.CreateChild("spine");
        spine.CreateChild("head");
        spine.CreateChild("arm_l").CreateChild("hand_l");
        spine.CreateChild("arm_r").CreateChild("hand_r");
        hips.CreateChild("leg_l");
        hips.CreateChild("leg_r");
    }

    // Adds a new Animator at each call, so a test calls it once. The load errors are dropped here
    // because the AnimationAssets tests above already check them for the same files.
    Animator& Load(const char* file) {
        Animator& a = unit.AddComponent<Animator>();
        a.controller = LoadAnimationController(kAnimationDir / file).asset;
        return a;
    }

    void Run(float seconds) {
        // Adding 0.5 before the cast rounds to the nearest whole frame, so a product that falls
        // just short of a whole number does not lose one. For example, 0.05 s gives 3 + 0.5, cut
        // to 3 frames, and 0.8 s gives 48.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) engine.Tick(1.0f / 60.0f);
    }
};

TEST_F(RigTest, FootmanAttackStrikesOncePerSwingAndRunsFromItsOffset) {
    // The capture starts before the controller is loaded and bound, so warnings from those steps
    // count too.
    LogCapture log;
    HitCounter& counter = unit.AddComponent<HitCounter>();
    Animator& animator = Load("footman.controller.json");
    // The offset is set before the state changes, because it is wanted at the moment Run is
    // entered. Set later, it would come too late for the phase that Run starts from.
    animator.SetFloat("RunCycleOffset", 0.5f);
    animator.SetInteger("State", 1);
    Run(0.05f);
    EXPECT_EQ(animator.CurrentStateName(), "Run");
    // Run starts at half its cycle, and the tolerance leaves room for the few frames played since
    // then.
    EXPECT_NEAR(animator.NormalizedTime(), 0.5f, 0.1f);
    animator.SetInteger("State", 2);
    // The swing repeats every 0.8 s, so impacts fall at about 0.45, 1.25 and 2.05 s after Attack
    // begins. One second takes in the first of them, and the further 0.8 s below, 1.8 s in all,
    // takes in the second but not the third.
    Run(1.0f);
    EXPECT_EQ(animator.CurrentStateName(), "Attack");
    EXPECT_EQ(counter.hits, 1);  // impact at 0.45 s of a 0.8 s swing
    Run(0.8f);
    EXPECT_EQ(counter.hits, 2);
    // State still holds 2, the value that led to Attack. The check below therefore also shows that
    // nothing pulls the animator out of Win during the next half second.
    animator.Play("Win");
    Run(0.5f);
    EXPECT_EQ(animator.CurrentStateName(), "Win");
    // The streamed text is evaluated only when the check fails. By then at least one line has been
    // captured, so index 0 exists.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << log.Lines()[0].text;
}

TEST_F(RigTest, ArcherDrawsFiresAndReturnsToIdle) {
    Animator& animator = Load("archer.controller.json");
    animator.SetTrigger("Idle_Draw");
    Run(0.5f);
    EXPECT_EQ(animator.CurrentStateName(), "Draw");
    // Play jumps into Fire from its beginning without needing a transition out of Draw.
    animator.Play("Fire", 0, 0.0f);
    // The trigger is set at once but must wait for its moment in Fire. After 0.3 s the animator is
    // still in Fire with the trigger pending, and after 0.6 s it is in Idle with the trigger used
    // up.
    animator.SetTrigger("Fire_Idle");
    Run(0.3f);
    EXPECT_EQ(animator.CurrentStateName(), "Fire");
    // GetBool reads a trigger without consuming it, so this check does not disturb the transition
    // that is still waiting.
    EXPECT_TRUE(animator.GetBool("Fire_Idle"));
    Run(0.3f);
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    EXPECT_FALSE(animator.GetBool("Fire_Idle"));
}

// ---------------------------------------------------------------------------------- broken files

// Every file goes into a fresh folder, with a good clip "a.clip.json" beside it.
struct LoaderFiles : ::testing::Test {
    fs::path dir;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // The names of parameterised tests contain slashes, as in "Table/BrokenFileTest". Left in
        // place, they would be taken as nested folders instead of one folder name.
        std::replace(name.begin(), name.end(), '/', '-');
        // The process id keeps test programs that run at the same time apart, and the test name
        // does so for tests within one program.
        dir = fs::temp_directory_path() / ("legion-animation-" + std::to_string(getpid()) + "-" + name);
        // Clears what an interrupted earlier run may have left under the same name, so that a
        // stale file cannot satisfy a test that expects it to be absent.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // This clip is valid, so a controller that refers to it reports just the fault its test is
        // about. It carries no name of its own, which the last test in this file makes use of.
        Write("a.clip.json", R"({"length": 1, "tracks": [{"path": "hips", "rotation": [{"time": 0, "euler": [0, 0, 0]}]}]})");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Overwrites a file of the same name. The stream is a temporary that closes at the end of its
    // statement, so the text is on disk before the path is returned and a loader opens it. Binary
    // mode keeps line ends as written.
    fs::path Write(const std::string& name, const std::string& text) const {
        fs::path path = dir / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

// One row of the table below: the text of a file with one fault, the message wanted for it, and
// whether an asset survives. The name becomes part of the test's name, so it must be unique and
// made of letters and digits.
struct BrokenCase {
    std::string name;
    // Picks the file name and the loader: true for a clip, false for a controller.
    bool isClip;
    std::string text;
    std::string expected;  // a part of one reported error, after the file name
    // True where the fault costs just the part it sits in, so that an asset comes back beside the
    // error; false where nothing usable is left.
    bool stillLoads;
};

// GoogleTest finds this by argument-dependent lookup and prints the case by name. Without it a
// failure would show the raw bytes of the struct.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

// LoaderFiles already derives from Test, so the parameter comes in through WithParamInterface.
// TestWithParam would bring in a second Test base.
class BrokenFileTest : public LoaderFiles, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenFileTest, IsReportedWithFileAndPlace) {
    const BrokenCase& c = GetParam();
    const std::string file = c.isClip ? "b.clip.json" : "c.controller.json";
    const fs::path path = Write(file, c.text);
    // The two loaders return different types, so their results are reduced here to what they
    // share, a list of strings and whether there is an asset. The file is loaded once for each of
    // the two.
    const std::vector<std::string> errors = c.isClip ? LoadMotionClip(path).errors : LoadAnimationController(path).errors;
    const bool hasAsset = c.isClip ? LoadMotionClip(path).asset != nullptr : LoadAnimationController(path).asset != nullptr;
    EXPECT_EQ(hasAsset, c.stillLoads);
    bool found = false;
    for (const std::string& e : errors) {
        // File name and message must stand in the same error. Further errors do not matter, so a
        // fault that leads to a second complaint still passes.
        found = found || (e.find(file) != std::string::npos && e.find(c.expected) != std::string::npos);
    }
    EXPECT_TRUE(found) << "wanted " << c.expected << " in\n" << Joined(errors);
}

// A controller around one layer: states A (clip a) and B, and the given transitions.
std::string WithTransitions(const std::string& parameters, const std::string& transitions) {
    // Both arguments are pasted in as the contents of a JSON list: an empty string gives an empty
    // list, and several entries need their own commas. The first transition given is the one that
    // errors call layers[0].transitions[0].
    return R"({"parameters": [)" + parameters +
           R"(], "layers": [{"states": [{"name": "A", "clip": "a.clip.json"}, {"name": "B"}], "transitions": [)" + transitions +
           "]}]}";
}

// A trigger accepts the test "set" but not "greater", and the TestDoesNotFitKind row depends on
// that.
const std::string kGo = R"({"name": "Go", "type": "trigger"})";

// Places count from zero, so layers[0].states[1] is the second state of the first layer. The asset
// is lost when the JSON cannot be parsed, the top level is no object, there are no layers, or a
// clip lacks a usable length; the other rows keep it. MissingClipFile uses
// "sub/../nope.clip.json", which stays inside the folder once resolved, so it gets past the folder
// rule that stops "../../etc/a.clip.json" and fails because the file is absent. The lambda at the
// end names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenFileTest,
    ::testing::Values(
        BrokenCase{"NotJson", false, R"({"layers": [ })", "parse error at line 1", false},
        BrokenCase{"TopLevelNotAnObject", false, "[1, 2]", "top level: expected an object", false},
        BrokenCase{"MisspelledField", false, R"({"layer": []})", "layer: unknown field", false},
        BrokenCase{"NoLayers", false, R"({"layers": []})", "layers: expected at least one layer", false},
        BrokenCase{"UnknownDestination", false,
                   WithTransitions(kGo, R"({"from": "A", "to": "Jump", "conditions": [{"parameter": "Go", "test": "set"}]})"),
                   R"(layers[0].transitions[0].to: no state named "Jump")", true},
        BrokenCase{"UnknownParameter", false,
                   WithTransitions(kGo, R"({"from": "A", "to": "B", "conditions": [{"parameter": "Stat", "test": "set"}]})"),
                   R"(layers[0].transitions[0].conditions[0].parameter: no parameter named "Stat")", true},
        BrokenCase{"TestDoesNotFitKind", false,
                   WithTransitions(
                       kGo, R"({"from": "A", "to": "B", "conditions": [{"parameter": "Go", "test": "greater", "value": 1}]})"),
                   "test greater does not apply", true},
        BrokenCase{
            "FloatEquality", false,
            WithTransitions(R"({"name": "F", "type": "float"})",
                            R"({"from": "A", "to": "B", "conditions": [{"parameter": "F", "test": "equals", "value": 1}]})"),
            "test equals does not apply", true},
        BrokenCase{"NumericTestWithoutValue", false,
                   WithTransitions(R"({"name": "S", "type": "int"})",
                                   R"({"from": "A", "to": "B", "conditions": [{"parameter": "S", "test": "equals"}]})"),
                   "conditions[0].value: missing", true},
        BrokenCase{"TransitionThatAlwaysFires", false, WithTransitions("", R"({"from": "A", "to": "B"})"),
                   "needs conditions or an exit time", true},
        BrokenCase{"NegativeCrossFade", false,
                   WithTransitions("", R"({"from": "A", "to": "B", "exitTime": 1, "duration": -1})"),
                   "transitions[0].duration: expected seconds", true},
        BrokenCase{"IntegerDefaultNotWhole", false,
                   R"({"parameters": [{"name": "S", "type": "int", "default": 1.5}], "layers": [{"states": [{"name": "A"}]}]})",
                   "parameters[0].default: expected a 32-bit integer", true},
        BrokenCase{
            "TriggerWithDefault", false,
            R"({"parameters": [{"name": "T", "type": "trigger", "default": true}], "layers": [{"states": [{"name": "A"}]}]})",
            "a trigger starts unset", true},
        BrokenCase{"DuplicateState", false, R"({"layers": [{"states": [{"name": "A"}, {"name": "A"}]}]})",
                   "layers[0].states[1].name: expected a name no other state", true},
        BrokenCase{"UnknownDefaultState", false, R"({"layers": [{"entryState": "Z", "states": [{"name": "A"}]}]})",
                   R"(layers[0].entryState: no state named "Z")", true},
        BrokenCase{"NegativeSpeed", false, R"({"layers": [{"states": [{"name": "A", "speed": -2}]}]})",
                   "layers[0].states[0].speed: expected a speed of 0 or more", true},
        BrokenCase{
            "OffsetParameterNotFloat", false,
            R"({"parameters": [{"name": "S", "type": "int"}], "layers": [{"states": [{"name": "A", "startPhaseParameter": "S"}]}]})",
            R"(startPhaseParameter: no float parameter named "S")", true},
        BrokenCase{"ClipOutsideTheFolder", false,
                   R"({"layers": [{"states": [{"name": "A", "clip": "../../etc/a.clip.json"}]}]})",
                   "layers[0].states[0].clip: expected a clip file relative to the controller's folder", true},
        BrokenCase{"ClipByAbsolutePath", false, R"({"layers": [{"states": [{"name": "A", "clip": "/etc/passwd"}]}]})",
                   "layers[0].states[0].clip: expected a clip file relative", true},
        BrokenCase{"MissingClipFile", false, R"({"layers": [{"states": [{"name": "A", "clip": "sub/../nope.clip.json"}]}]})",
                   R"(layers[0].states[0].clip: clip "sub/../nope.clip.json" could not be loaded)", true},
        BrokenCase{"ZeroLength", true, R"({"length": 0})", "length: expected a duration above zero", false},
        BrokenCase{"UnknownWrap", true, R"({"length": 1, "wrap": "pingpong"})", R"(wrap: expected "loop" or "hold")", true},
        BrokenCase{
            "KeysOutOfOrder", true,
            R"({"length": 1, "tracks": [{"path": "hips", "rotation": [{"time": 0.5, "euler": [0, 0, 0]}, {"time": 0.2, "euler": [0, 0, 0]}]}]})",
            "tracks[0].rotation[1].time: keys must come in time order", true},
        BrokenCase{"KeyBeyondTheEnd", true,
                   R"({"length": 1, "tracks": [{"path": "hips", "position": [{"time": 2, "value": [0, 0, 0]}]}]})",
                   "tracks[0].position[0].time: expected a time from 0 to the clip's length", true},
        BrokenCase{"ShortVector", true,
                   R"({"length": 1, "tracks": [{"path": "hips", "scale": [{"time": 0, "value": [1, 1]}]}]})",
                   "tracks[0].scale[0].value: expected three numbers", true},
        BrokenCase{"TrackWithoutKeys", true, R"({"length": 1, "tracks": [{"path": "hips"}]})",
                   "tracks[0]: a track needs at least one key", true},
        BrokenCase{
            "SameBoneTwice", true,
            R"({"length": 1, "tracks": [{"path": "a", "scale": [{"time": 0, "value": [1, 1, 1]}]}, {"path": "a", "scale": [{"time": 0, "value": [1, 1, 1]}]}]})",
            R"(tracks[1].path: a second track for "a")", true},
        BrokenCase{"EventWithoutMethod", true, R"({"length": 1, "events": [{"time": 0.5}]})", "events[0].method: missing",
                   true},
        BrokenCase{"NumberAsText", true, R"({"length": "1"})", "length: expected a number", false}),
    [](const auto& p) { return p.param.name; });

TEST_F(LoaderFiles, MissingFileIsReportedByName) {
    const auto loaded = LoadAnimationController(dir / "gone.controller.json");
    EXPECT_FALSE(loaded.asset);
    // The exact count shows that a file that cannot be opened gives one error and no follow-up
    // complaints about its contents. It also guards the index below.
    ASSERT_EQ(loaded.errors.size(), 1u);
    EXPECT_NE(loaded.errors[0].find("gone.controller.json: cannot be opened"), std::string::npos);
}

TEST_F(LoaderFiles, GoodPartsOfABrokenControllerStillPlay) {
    // Both transitions leave A on the same trigger, and the faulty one comes first, where it could
    // get in the way of the good one.
    const fs::path path = Write("c.controller.json", WithTransitions(kGo, R"(
        {"from": "A", "to": "Nowhere", "conditions": [{"parameter": "Go", "test": "set"}]},
        {"from": "A", "to": "B", "conditions": [{"parameter": "Go", "test": "set"}]})"));
    const auto loaded = LoadAnimationController(path);
    ASSERT_TRUE(loaded.asset);
    EXPECT_EQ(loaded.errors.size(), 1u);
    Engine engine;
    SceneObject& o = engine.CreateScene("Test").CreateObject("o");
    // Gives clip a the bone its track asks for.
    o.CreateChild("hips");
    Animator& animator = o.AddComponent<Animator>();
    animator.controller = loaded.asset;
    animator.SetTrigger("Go");
    engine.Tick(1.0f / 60.0f);
    // Arriving in B after a single frame shows that the entry with the unknown destination neither
    // blocks the good one nor uses up the trigger.
    EXPECT_EQ(animator.CurrentStateName(), "B");
}

TEST_F(LoaderFiles, AClipNamedTwiceIsReadOnceAndShared) {
    const fs::path path =
        Write("c.controller.json",
              R"({"layers": [{"states": [{"name": "A", "clip": "a.clip.json"}, {"name": "B", "clip": "./a.clip.json"}]}]})");
    const auto loaded = LoadAnimationController(path);
    ASSERT_TRUE(loaded.Ok()) << Joined(loaded.errors);
    // This compares pointers, so two equal copies would fail. The second state spells the path
    // "./a.clip.json", which shows that the two spellings are recognised as one file.
    EXPECT_EQ(loaded.asset->layers[0].states[0].clip, loaded.asset->layers[0].states[1].clip);
    // The JSON holds no name, so the clip is named after its file, without the ".clip.json"
    // ending.
    EXPECT_EQ(loaded.asset->layers[0].states[0].clip->name, "a");
}

}  // namespace
}  // namespace legion
