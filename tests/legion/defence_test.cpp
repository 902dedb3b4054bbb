/*
 * Tests how a marching legion answers an archer volley: lifting the finger soon after it halts the
 * legion row by row, throws pila back and re-forms, while a late lift just halts. A rig builds the
 * legion, a linked archer group and a disabled game controller, and tests fire volleys by raising
 * the group's event. Most checks then step time and read the targeted counts, the pila still in
 * hand and the defence rows. Others probe the timing window directly, or the rules for linking and
 * releasing a group.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "game_flow/game_controller.h"
#include "legion_rig.h"
#include "platform/core/time.h"
#include "ranged/group_shoot_logic.h"
#include "ranged/unit_archer.h"

namespace legion::test {
namespace {

// A legion of `footmen` in front of one archer group far down the corridor, linked as its zone
// would link it, and a bare game controller that hears the legion for the warning and the badge.
struct DefenceRig : LegionRig {
    ::legion::GameController& game = MakeGame();
    GroupShootLogic* group = nullptr;
    std::vector<UnitArcher*> archers;

    // Order matters: the archers must exist before their group, and the group before the legion is
    // linked to it. The closing second lets everything settle before a test presses.
    DefenceRig(int footmen, int archerCount) {
        ::legion::GameController::SetTutorCount(0);  // the stored count outlives the engine
        Join(footmen);
        for (int i = 0; i < archerCount; ++i)
            archers.push_back(&Archer("Archer" + std::to_string(i), 2.0f * static_cast<float>(i)));
        group = &Group(archers);
        game.ListenTo(legion);
        legion.EnableLegion();
        legion.SetGroupShootLogic(group);
        Seconds(1.0f);
    }

    // Disabled, so that it starts no level cycle; the warning and the badge work all the same.
    ::legion::GameController& MakeGame() {
        engine.BeginBatch();
        auto& controller = scene.CreateObject("Game").AddComponent<::legion::GameController>();
        // Switched off inside the batch that adds it, before the batch is closed.
        controller.SetEnabled(false);
        engine.EndBatch();
        return controller;
    }

    // Position, group, life and detect zone are all filled in within one batch, so the archer is
    // complete when the batch ends.
    UnitArcher& Archer(const std::string& name, float x) {
        engine.BeginBatch();
        SceneObject& root = scene.CreateObject(name);
        root.GetTransform().SetPosition({x, 0.0f, 80.0f});
        auto& archer = root.AddComponent<UnitArcher>();
        archer.SetGroupID("Archers");
        // One point of life, so a single hit of 1 fells the archer in the tests below.
        archer.life = 1;
        SceneObject& zone = Child(root, "DetectZone");
        zone.SetLayer(Layer("Trigger"));
        zone.AddComponent<CollisionSphere>().SetRadius(0.5f);
        auto& relay = zone.AddComponent<Collider_Assistant>();
        // The relay and the archer are linked both ways: the zone needs to know whom to tell, and
        // the archer which zone is its own.
        relay.mono = &archer;
        archer.detectZone = &relay;
        engine.EndBatch();
        return archer;
    }

    GroupShootLogic& Group(const std::vector<UnitArcher*>& members) {
        engine.BeginBatch();
        auto& logic = scene.CreateObject("Group").AddComponent<GroupShootLogic>();
        logic.shootInterval = 1000.0f;  // volleys come only when a test fires them
        for (UnitArcher* archer : members) logic.archers.emplace_back(archer);
        engine.EndBatch();
        return logic;
    }

    // The frame is part of the press: without it the scripted pointer would not yet have been
    // polled when the caller checks the legion.
    void Press() {
        script.PointerDown({500.0f, 300.0f});
        Frames(1);
    }
    void Release() {
        script.PointerUp();
        Frames(1);
    }
    // Raises the event at once and runs no frame, so the volley's time is exactly the current
    // clock.
    void Volley() { group->OnShoot.Invoke(); }

    // Whether footman i has let its pilum go (the pilum leaves the hand 0.5 s into the throw).
    bool Threw(size_t i) const { return !legion.units[i]->pilum->ActiveSelf(); }
    std::vector<int> TargetedCounts() const {
        std::vector<int> counts;
        for (const UnitArcher* archer : archers) counts.push_back(archer->TargetedCount());
        return counts;
    }
    // A row counts as defending only when all of its footmen are, which is why rows start true and
    // are combined with "and". Placements and units are read with the same index, so the two lists
    // must stay in step.
    std::vector<bool> RowsDefending() const {
        std::vector<bool> rows(static_cast<size_t>(legion.rows), true);
        for (size_t i = 0; i < legion.units.size(); ++i) {
            const auto row = static_cast<size_t>(legion.placements[i].rowIndex);
            rows[row] = rows[row] && legion.units[i]->defenceMode;
        }
        return rows;
    }
    float TimeScale() { return engine.GetTime().TimeScale(); }
};

TEST(LegionDefence, APerfectReleaseHaltsRowByRowThenThrowsAndReforms) {
    DefenceRig rig(15, 4);
    rig.Press();
    rig.Seconds(0.5f);
    rig.Volley();
    // Half a second after the volley lies inside the 0.9 s window, so the release is perfect.
    rig.Seconds(0.5f);
    rig.Release();
    EXPECT_TRUE(rig.legion.inSpecialAttackMode);
    EXPECT_EQ(::legion::GameController::TutorCount(), 1) << "the badge counts the perfect release";

    ASSERT_EQ(rig.legion.rows, 4);
    EXPECT_EQ(rig.RowsDefending(), (std::vector<bool>{true, false, false, false}));
    for (int row = 1; row < 4; ++row) {
        // The front row is already defending on release; each further 0.1 s adds one row, so after
        // the second step rows 0 to 2 are true and row 3 is still false.
        rig.Seconds(0.1f);
        std::vector<bool> expected(4, false);
        for (int r = 0; r <= row; ++r) expected[static_cast<size_t>(r)] = true;
        EXPECT_EQ(rig.RowsDefending(), expected) << "0.1 s step " << row;
    }
    rig.Seconds(0.2f);
    EXPECT_EQ(rig.TargetedCounts(), (std::vector<int>{1, 1, 1, 1})) << "each untargeted archer draws one pilum";

    rig.Press();
    EXPECT_FALSE(rig.legion.move) << "presses are ignored through the counter-volley";
    rig.Release();
    // Allows for the 0.5 s a pilum stays in hand after the throw begins. All fifteen go although
    // the four archers count one each, so the eleven surplus throws do not raise the counts.
    rig.Seconds(0.6f);
    for (size_t i = 0; i < 15; ++i) EXPECT_TRUE(rig.Threw(i)) << "footman " << i;

    rig.Seconds(1.0f);
    EXPECT_FALSE(rig.legion.inSpecialAttackMode) << "1.5 s after the throws";
    rig.Press();
    EXPECT_TRUE(rig.legion.move);
}

// The press itself stays ignored through the counter-volley; a finger kept down marches the
// legion as soon as it is over, and one lifted in time leaves it standing.
TEST(LegionDefence, AFingerKeptDownThroughTheCounterVolleyMarchesWhenItEnds) {
    for (const bool keptDown : {true, false}) {
        DefenceRig rig(15, 4);
        rig.Press();
        rig.Seconds(0.5f);
        rig.Volley();
        rig.Seconds(0.5f);
        rig.Release();
        ASSERT_TRUE(rig.legion.inSpecialAttackMode);
        rig.Seconds(0.3f);
        rig.Press();
        EXPECT_FALSE(rig.legion.move) << "the press during the counter-volley is not heard";
        // Leaving the finger down is the only difference between the two passes.
        if (!keptDown) rig.Release();
        // Long enough to outlast the counter-volley, after which the held pointer alone decides
        // between marching and standing in formation.
        rig.Seconds(2.5f);
        ASSERT_FALSE(rig.legion.inSpecialAttackMode);
        EXPECT_EQ(rig.legion.move, keptDown) << (keptDown ? "kept down" : "lifted");
        EXPECT_EQ(rig.legion.inFormation, !keptDown);
    }
}

// Expected counts are listed per archer and compared as a whole, so the list needs one entry for
// each archer. The last field holds the indices of footmen who do not throw; empty means that all
// do.
struct ThrowCase {
    const char* name;
    int footmen;
    int archers;
    int alreadyTargeted;  // archer index with TargetedCount 1 before the volley, or -1
    std::vector<int> countsAfter;
    std::vector<size_t> keepTheirPilum;
};

struct CounterVolleyThrows : ::testing::TestWithParam<ThrowCase> {};

TEST_P(CounterVolleyThrows, UntargetedArchersFirstThenTheSurplusAtRandom) {
    const ThrowCase& c = GetParam();
    DefenceRig rig(c.footmen, c.archers);
    // The sign is tested before the cast, because -1 as an unsigned index would point far outside
    // the list.
    if (c.alreadyTargeted >= 0) rig.archers[static_cast<size_t>(c.alreadyTargeted)]->SetTargetedCount(1);
    rig.Press();
    rig.Seconds(0.2f);
    rig.Volley();
    rig.Seconds(0.3f);
    rig.Release();
    rig.Seconds(1.5f);
    EXPECT_EQ(rig.TargetedCounts(), c.countsAfter);
    for (size_t i = 0; i < static_cast<size_t>(c.footmen); ++i) {
        const bool keeps = std::find(c.keepTheirPilum.begin(), c.keepTheirPilum.end(), i) != c.keepTheirPilum.end();
        EXPECT_EQ(rig.Threw(i), !keeps) << "footman " << i;
    }
}

// With fifteen against four and archer 1 already targeted, the three others are raised to 1 and
// footman 3 alone keeps his pilum. With three against five, the pila go to the first three archers
// and the last two stay at 0.
INSTANTIATE_TEST_SUITE_P(LegionDefence, CounterVolleyThrows,
                         ::testing::Values(ThrowCase{"FifteenAgainstFour", 15, 4, -1, {1, 1, 1, 1}, {}},
                                           ThrowCase{"OneArcherAlreadyTargeted", 15, 4, 1, {1, 1, 1, 1}, {3}},
                                           ThrowCase{"ThreeAgainstFive", 3, 5, -1, {1, 1, 1, 0, 0}, {}}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(LegionDefence, AReleaseOneSecondAfterTheVolleyOnlyHalts) {
    DefenceRig rig(9, 3);
    rig.Press();
    rig.Volley();
    // One full second exceeds the 0.9 s window, so there is no counter-volley and no badge count,
    // yet the legion still goes into defence.
    rig.Seconds(1.0f);
    rig.Release();
    EXPECT_FALSE(rig.legion.inSpecialAttackMode);
    EXPECT_EQ(::legion::GameController::TutorCount(), 0);
    rig.Seconds(1.0f);
    EXPECT_EQ(rig.TargetedCounts(), (std::vector<int>{0, 0, 0}));
    for (const auto& footman : rig.legion.units) EXPECT_TRUE(footman->defenceMode);
}

TEST(LegionDefence, AVolleyAtAStandingLegionGivesNoWarningAndNoTimestamp) {
    DefenceRig rig(4, 2);
    rig.game.hasInput = true;  // the tutorial would slow time if the warning came
    rig.Volley();
    rig.Seconds(0.5f);
    // The lowest double stands for no volley recorded. A volley heard while standing leaves it
    // there, so the quick press and release that follow cannot be perfect.
    EXPECT_EQ(rig.legion.dateTimeEnemyShoot, std::numeric_limits<double>::lowest());
    EXPECT_EQ(rig.TimeScale(), 1.0f);
    rig.Press();
    rig.Release();
    EXPECT_FALSE(rig.legion.inSpecialAttackMode);
}

TEST(LegionDefence, DuringTheSlowMotionALateWallClockReleaseIsPerfect) {
    DefenceRig rig(4, 2);
    rig.Press();
    // Must be set before the volley, since the warning that slows time is raised by it.
    rig.game.hasInput = true;  // the controller is not subscribed to the pointer here
    rig.Volley();
    // Five wall seconds at a scale of 0.1 are 0.5 s of game time, so the slow motion still holds.
    // The window has stretched to 0.9 / 0.1 = 9 wall seconds, which makes this late release
    // perfect.
    rig.Seconds(5.0f);
    ASSERT_NEAR(rig.TimeScale(), 0.1f, 1e-4f) << "the warning's hide is 0.9 s of game time away";
    rig.Release();
    EXPECT_TRUE(rig.legion.inSpecialAttackMode);
}

// Elapsed is wall time since the volley, not game time.
struct WindowCase {
    double elapsed;
    float timeScale;
    bool perfect;
};

struct PerfectWindow : ::testing::TestWithParam<WindowCase> {};

TEST_P(PerfectWindow, IsNineTenthsOfAWallSecondStretchedByTheTimeScale) {
    const WindowCase& c = GetParam();
    LegionRig rig;
    rig.Seconds(10.0f);
    // Backdates the volley instead of waiting; no frame runs before the question is asked, so the
    // elapsed time is just what the case gives.
    rig.legion.dateTimeEnemyShoot = rig.engine.GetTime().WallClock() - c.elapsed;
    rig.engine.GetTime().SetTimeScale(c.timeScale);
    EXPECT_EQ(rig.legion.IsPerfectRelease(), c.perfect);
}

// At normal speed the limit is 0.9 s, so 0.5 passes and 0.95 fails; at a tenth of the speed it is
// 9 s, so 8.9 passes and 9.1 fails. An elapsed time of exactly zero is outside the window.
INSTANTIATE_TEST_SUITE_P(LegionDefence, PerfectWindow,
                         ::testing::Values(WindowCase{0.5, 1.0f, true}, WindowCase{0.95, 1.0f, false},
                                           WindowCase{0.0, 1.0f, false}, WindowCase{8.9, 0.1f, true},
                                           WindowCase{9.1, 0.1f, false}));

TEST(LegionDefence, NoVolleyEverRecordedIsNeverPerfect) {
    LegionRig rig;
    rig.Seconds(1.0f);
    EXPECT_FALSE(rig.legion.IsPerfectRelease());
}

// The first volley of a group comes as the front reaches the far end of its zone, so the link
// may be gone by the release: the answer still goes to the group that fired.
TEST(LegionDefence, APerfectReleaseAnswersTheGroupThatFiredEvenOnceItsZoneIsLeft) {
    // All four lifts lie below 0.9 s, from almost at once to just inside the limit.
    for (float lift : {0.05f, 0.25f, 0.5f, 0.85f}) {
        SCOPED_TRACE("lift " + std::to_string(lift) + " s after the volley");
        DefenceRig rig(15, 4);
        rig.Press();
        rig.Seconds(0.2f);
        rig.Volley();
        // Cuts the link after the volley but before the release. The null link checked below,
        // together with the raised counts, shows that the firing group is remembered apart from
        // the link.
        rig.legion.OnEnemyZoneExit();
        rig.Seconds(lift);
        rig.Release();
        ASSERT_TRUE(rig.legion.inSpecialAttackMode);
        EXPECT_EQ(rig.legion.GetGroupShootLogic(), nullptr);
        rig.Seconds(1.2f);
        EXPECT_EQ(rig.TargetedCounts(), (std::vector<int>{1, 1, 1, 1})) << "every archer draws a pilum";
        for (size_t i = 0; i < 15; ++i) EXPECT_TRUE(rig.Threw(i)) << "footman " << i;
    }
}

// Pila go only to archers that still stand; with none left the legion only stands and re-forms.
TEST(LegionDefence, TheCounterVolleySparesTheFallenAndWithNoneLeftStillReforms) {
    {
        DefenceRig rig(6, 3);
        rig.Press();
        rig.Volley();
        // Falls between volley and release, so the targets must be chosen from those standing at
        // the answer, not at the volley. Its count stays 0.
        rig.archers[0]->TakeDamage(1, false);
        rig.Seconds(0.3f);
        rig.Release();
        rig.Seconds(1.0f);
        EXPECT_EQ(rig.TargetedCounts(), (std::vector<int>{0, 1, 1}));
    }

    DefenceRig none(4, 1);  // one engine at a time: the first rig is gone
    none.Press();
    none.Volley();
    // Even with the only archer gone the recorded volley still makes the release perfect, so the
    // special mode must end by itself with every pilum kept.
    none.archers[0]->TakeDamage(1, false);
    none.Seconds(0.3f);
    none.Release();
    ASSERT_TRUE(none.legion.inSpecialAttackMode);
    none.Seconds(1.8f);
    EXPECT_FALSE(none.legion.inSpecialAttackMode);
    for (size_t i = 0; i < 4; ++i) EXPECT_FALSE(none.Threw(i)) << "footman " << i;
}

// Overlapping zones: only the group linked last reaches the legion.
TEST(LegionDefence, LinkingASecondGroupReleasesTheFirst) {
    DefenceRig rig(4, 1);
    GroupShootLogic& first = *rig.group;
    // The new archer is not added to the rig's list and the rig's group pointer stays on the first
    // group, so this test raises each group's event by name.
    GroupShootLogic& second = rig.Group({&rig.Archer("Second", 6.0f)});
    const size_t listenersBefore = first.OnShoot.Count();
    rig.legion.SetGroupShootLogic(&second);
    rig.legion.SetGroupShootLogic(&second);
    // Exactly one listener goes, the legion's own; others on the same event must stay. The
    // repeated link call must not subscribe twice.
    EXPECT_EQ(first.OnShoot.Count(), listenersBefore - 1);
    EXPECT_EQ(first.OnUnitsDie.Count(), 0u);
    EXPECT_EQ(second.OnUnitsDie.Count(), 1u) << "linking the linked group again adds nothing";

    rig.Press();
    first.OnShoot.Invoke();
    EXPECT_EQ(rig.legion.dateTimeEnemyShoot, std::numeric_limits<double>::lowest());
    second.OnShoot.Invoke();
    // Exact equality works because no frame passes between the event and the comparison.
    EXPECT_EQ(rig.legion.dateTimeEnemyShoot, rig.engine.GetTime().WallClock());

    first.SetEnabled(false);  // as when the legion left its zone
    rig.legion.SetGroupShootLogic(&first);
    EXPECT_EQ(rig.legion.GetGroupShootLogic(), &second) << "a finished group does not take the link from one that fires";
    // Clears the link first; a disabled group is refused only while an enabled one holds it.
    rig.legion.OnEnemyZoneExit();
    rig.legion.SetGroupShootLogic(&first);
    EXPECT_EQ(rig.legion.GetGroupShootLogic(), &first) << "with nothing linked a finished group still links";
}

TEST(LegionDefence, TheLinkEndsWhenTheLastArcherFalls) {
    DefenceRig rig(4, 2);
    // One archer is still standing, so the link must hold; it ends with the second fall, without
    // any zone exit.
    rig.archers[0]->TakeDamage(1, false);
    EXPECT_EQ(rig.legion.GetGroupShootLogic(), rig.group);
    rig.archers[1]->TakeDamage(1, false);
    EXPECT_EQ(rig.legion.GetGroupShootLogic(), nullptr);
    rig.Press();
    rig.Volley();
    EXPECT_EQ(rig.legion.dateTimeEnemyShoot, std::numeric_limits<double>::lowest()) << "its volleys no longer reach the legion";
}

}  // namespace
}  // namespace legion::test
