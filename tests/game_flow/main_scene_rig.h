#pragma once

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "game_flow/game_controller.h"
#include "game_flow/level_controller.h"
#include "game_flow/level_data.h"
#include "ui/end_screen.h"
#include "platform/services/deployment_settings.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/ui/overlay.h"
#include "platform/core/scene.h"
#include "platform/assets/scene_director.h"
#include "platform/input/scripted_input_source.h"
#include "platform/services/settings_store.h"
#include "support/frame_ticks.h"
#include "support/temp_folder.h"

namespace legion::test {

// The game as it starts: the main scene over an empty (or given) data folder, analytics on with
// a key of the right form and no endpoint, so events land in the outbox only.
struct MainSceneRig {
    static constexpr float kFrame = kDefaultFrame;

    TempFolder data;
    std::optional<Engine> engine;
    ScriptedInputSource* script = nullptr;

    MainSceneRig() { Start(); }

    // A new run of the game over the same data folder, as after a restart.
    void Start() {
        engine.reset();
        engine.emplace();
        engine->SetDataDir(data.Path());
        engine->SetDeployment(DeploymentSettings::Load("", [](const char* name) -> std::optional<std::string> {
            if (std::string(name) == DeploymentSettings::analyticsApiKeyVariable) return "TESTKEY0123456789ABC";
            return std::nullopt;
        }));
        engine->GetScreen().SetSize(1080, 1920);
        script = &engine->GetInput().UseSource<ScriptedInputSource>();
        engine->Director().LoadNow("Main");
    }

    GameController& Game() const { return *GameController::Instance; }
    LevelController& Catalogue() const { return *LevelController::instance; }
    SettingsStore& Store() { return engine->Settings(); }

    void Frames(int count) { TickFrames(*engine, count); }
    void Seconds(float seconds) { TickSeconds(*engine, seconds); }
    // Ticks until the phase comes, at most maxSeconds of real time; false if it never did.
    bool UntilPhase(GamePhase phase, float maxSeconds = 5.0f) {
        for (int i = 0; i < static_cast<int>(maxSeconds / kFrame); ++i) {
            if (GameController::Instance && Game().Phase() == phase) return true;
            engine->Tick(kFrame);
        }
        return GameController::Instance && Game().Phase() == phase;
    }
    // Waits for the start screen and its 0.1 s steps, then presses and lets go at once.
    bool StartPlay() {
        if (!UntilPhase(GamePhase::StartScreen)) return false;
        Seconds(0.5f);
        script->PointerDown({540.0f, 500.0f});
        Frames(1);
        return Game().Phase() == GamePhase::Playing;
    }

    // Waits for the end screen, then taps its button as a finger would; false if it never showed.
    bool PressNext(float maxSeconds = 3.0f) {
        for (int i = 0; i < static_cast<int>(maxSeconds / kFrame) && !EndShows(); ++i) engine->Tick(kFrame);
        if (!EndShows()) return false;
        const glm::vec2 at = *EndScreen::Instance->ButtonScreenPoint();
        script->PointerUp();  // a finger still down from play lifts first
        Frames(1);
        script->PointerDown(at);
        Frames(1);
        script->PointerUp();
        Frames(1);
        return true;
    }
    static bool EndShows() { return EndScreen::Instance && EndScreen::Instance->Shows(); }

    std::vector<std::string> OutboxLines() const {
        std::vector<std::string> lines;
        std::ifstream in(data.Path() / "analytics-outbox.jsonl");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // The outbox's events as "name param value", in order.
    std::vector<std::string> Events() const {
        std::vector<std::string> events;
        for (const std::string& line : OutboxLines()) {
            const auto field = [&line](const std::string& key) {
                const size_t at = line.find("\"" + key + "\":");
                return at == std::string::npos ? std::string() : line.substr(at + key.size() + 3);
            };
            std::string name = field("name");
            name = name.substr(1, name.find('"', 1) - 1);
            std::string params = field("params");
            params = params.substr(1, params.find('}') - 1);  // "Level_Start":"1"
            std::string key = params.substr(1, params.find('"', 1) - 1);
            std::string value = params.substr(params.find(':') + 2);
            value = value.substr(0, value.find('"'));
            events.push_back(name + " " + key + " " + value);
        }
        return events;
    }
    const Scene* LevelScene() {
        const auto& level = Game().levelData;
        return level ? engine->Director().Find(level->sceneName) : nullptr;
    }
};

}  // namespace legion::test
