#pragma once

#include <memory>
#include <string>

#include "analytics/analytics.h"
#include "game_flow/game_controller.h"
#include "game_flow/level_controller.h"
#include "game_flow/level_data.h"
#include "input/input_control.h"
#include "legion/legion_control.h"
#include "platform/ui/canvas.h"
#include "platform/engine/engine.h"
#include "platform/ui/overlay.h"
#include "platform/ui/press_binding.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/assets/scene_director.h"
#include "platform/core/scene_object.h"
#include "platform/ui/touch_area.h"
#include "platform/core/transform.h"
#include "platform/ui/ui_rect.h"
#include "support/temp_folder.h"

namespace legion::test {

// Ends the level as won once the legion's carrier has marched past z: the small test level has
// no battle to win.
class FinishLine : public Component {
public:
    float z = 40.0f;

protected:
    void OnFrame() override {
        const LegionControl* legion = LegionControl::Instance;
        if (!legion || !legion->mover.Get() || !GameController::Instance) return;
        if (legion->mover->GetTransform().Position().z >= z) GameController::Instance->FinishGame("FinishLine");
    }
};

// A main scene as small as the level cycle allows: the game controller, a catalogue of the
// legion test level (`levelCount` times over), the pointer, a trash container, a full-screen start
// control and the analytics, in a fresh data folder.
struct BotScene {
    TempFolder data;
    Engine engine;

    explicit BotScene(int levelCount = 1, float finishZ = -1.0f, uint64_t seed = 1) {
        Random::Shared().Seed(seed);
        engine.Director().ApplyProjectLayers();
        engine.SetDataDir(data.Path());
        engine.GetScreen().SetSize(540, 960);
        Scene& main = engine.CreateScene("Main");

        SceneObject& trash = main.CreateObject("Trash");
        SceneObject& game = main.CreateObject("Game");
        game.AddComponent<InputControl>();
        LevelController& catalogue = game.AddComponent<LevelController>();
        auto level = std::make_shared<LevelData>();
        level->sceneName = "legion_test";
        level->SetAssetPath("levels/legion_test.asset.json");
        for (int i = 0; i < levelCount; ++i) catalogue.levels.push_back(level);
        game.AddComponent<Analytics>();
        if (finishZ > 0.0f) game.AddComponent<FinishLine>().z = finishZ;
        GameController& controller = game.AddComponent<GameController>();
        controller.trashContainer = Ref<Transform>(trash.GetTransform());

        SceneObject& canvas = main.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        SceneObject& start = canvas.CreateChild("Start");
        UiRect& rect = start.AddComponent<UiRect>();
        rect.anchorMin = glm::vec2(0.0f);
        rect.anchorMax = glm::vec2(1.0f);
        rect.size = glm::vec2(0.0f);
        start.AddComponent<TouchArea>();
        start.AddComponent<PressBinding>().OnPointerDown.Add([] {
            if (GameController::Instance) GameController::Instance->StartGame();
        });
    }
};

}  // namespace legion::test
