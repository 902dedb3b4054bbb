/*
 * Drives the real main scene through scripted input: a test queues a key or pointer event on the
 * rig's script, then runs frames so that the game takes it in, and reads the outcome from the
 * menu, the legion and the engine. Setup leaves a finger down, so a test must lift it before it
 * taps a button.
 */
#include <gtest/gtest.h>

#include "game_flow/game_controller.h"
#include "legion/legion_control.h"
#include "game_flow/main_scene_rig.h"
#include "platform/ui/button.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/ui/ui_rect.h"
#include "ui/pause_menu.h"

namespace legion::test {
namespace {

// The game's main scene on the desktop: Escape pauses play under the panel, and from there
// resumes or leaves the game.
struct PauseTest : ::testing::Test {
    MainSceneRig rig;
    void SetUp() override {
        rig.engine->GetInput().SetRunningPlatform(Platform::Desktop);
        ASSERT_TRUE(rig.StartPlay());  // marching, the finger down
        rig.Seconds(0.5f);
    }
    PauseMenu& Menu() { return *PauseMenu::Instance; }
    bool PanelShown() { return Menu().panel->ActiveInHierarchy(); }
    glm::vec3 Carrier() { return LegionControl::Instance->mover->GetTransform().Position(); }
    void Escape() {
        rig.script->PressEscape();
        rig.Frames(1);
    }
    // Presses the middle of a button on screen, with the press and the release in separate frames
    // so that the game sees both. It searches the panel's direct children; an unknown name fails
    // the test without stopping it.
    void Tap(const char* buttonName) {
        for (Transform* child : Menu().panel->GetTransform().Children()) {
            if (child->GetSceneObject().Name() != buttonName) continue;
            const glm::vec2 at = child->GetSceneObject().GetComponent<UiRect>()->GetScreenRect().Centre();
            rig.script->PointerDown(at);
            rig.Frames(1);
            rig.script->PointerUp();
            rig.Frames(1);
            return;
        }
        ADD_FAILURE() << "no button " << buttonName;
    }
};

TEST_F(PauseTest, EscapeStopsPlayUnderThePanelAndResumeGoesOn) {
    ASSERT_NE(PauseMenu::Instance, nullptr);
    EXPECT_FALSE(PanelShown());
    Escape();
    EXPECT_TRUE(Menu().IsPaused());
    EXPECT_TRUE(PanelShown());
    const glm::vec3 at = Carrier();
    const double gameTime = rig.engine->GetTime().GameTime();
    rig.Seconds(1.0f);
    EXPECT_EQ(Carrier(), at) << "the legion stands while paused";
    // Exact equality: game time must stand still, not merely slow down.
    EXPECT_EQ(rig.engine->GetTime().GameTime(), gameTime);

    rig.script->PointerUp();  // the finger that marched lifts; the panel keeps what follows
    rig.Frames(1);
    Tap("Resume Button");
    EXPECT_FALSE(Menu().IsPaused());
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(rig.engine->QuitRequested());
    EXPECT_FALSE(LegionControl::Instance->move) << "the press on the resume button marched nobody";
    // A new press after the resume, to show that input reaches the legion again.
    rig.script->PointerDown({540.0f, 500.0f});
    rig.Seconds(0.5f);
    EXPECT_GT(Carrier().z, at.z) << "play goes on";

    Escape();
    EXPECT_TRUE(Menu().IsPaused()) << "Escape pauses again after a resume";
}

TEST_F(PauseTest, EscapeTwiceLeavesTheGameWithProgressKept) {
    rig.Game().FinishGame("test");  // progress to keep
    Escape();
    EXPECT_FALSE(rig.engine->QuitRequested());
    Escape();
    EXPECT_TRUE(rig.engine->QuitRequested());
    // Starts again so that the level is read from what was stored. The fallback is 1, so a 2 can
    // come only from saved progress.
    rig.Start();  // the next run of the game finds it
    EXPECT_EQ(rig.Store().GetInt("Level", 1), 2);
}

TEST_F(PauseTest, TheQuitButtonLeavesTheGame) {
    Escape();
    // Lifts the finger from setup, so that the tap begins with a press of its own.
    rig.script->PointerUp();
    rig.Frames(1);
    EXPECT_FALSE(rig.engine->QuitRequested());
    Tap("Quit Button");
    EXPECT_TRUE(rig.engine->QuitRequested());
}

}  // namespace
}  // namespace legion::test
