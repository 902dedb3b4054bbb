#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "ui/level_stats.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/reflect/registry_access.h"
#include "platform/animation/tween_system.h"
#include "units/spawned_objects.h"

namespace legion {

class BezierPath;
class Canvas;
class CanvasGroup;
class FinalBattleController;
class Image;
class LegionControl;
class LevelData;
class PositionConstraint;
class Scene;
class SceneObject;
class SkinnedMeshRenderer;
class TextLabel;
class Transform;
class VirtualCamera;
enum class SceneLoadMode;

// Where the level cycle stands. Input is live only while Playing.
enum class GamePhase { Loading, StartScreen, Playing, Result, Unloading };

// The spine of the game: chooses the level from stored progress, loads it over the main scene,
// starts play on the first press, ends it as won or lost, records progress, fades, unloads and
// goes on. Also owns the volley warning, its slow-motion tutorial and the perfect badge.
class GameController : public Component, public SpawnedObjectsOwner {
public:
    static GameController* Instance;

    Ref<SceneObject> eventSystemUI;  // held only
    Ref<Canvas> canvasMain;          // held only
    Ref<TextLabel> textLevel;
    Ref<PositionConstraint> constraintIndicartor;
    Ref<CanvasGroup> cgShieldIndicator;
    Ref<CanvasGroup> cgTutor;
    Ref<Image> imgTutorFade;
    Ref<Image> imgPerfect;
    Ref<VirtualCamera> cameraMenu;
    Ref<Transform> trashContainer;
    std::shared_ptr<const LevelData> levelData;
    Ref<VirtualCamera> cameraGame;
    bool hasInput = false;

    Event<> OnGameStart;
    // Raised once per level with true for a win, after progress is stored. Tools (the bot, the
    // level report) listen; the game itself does not.
    Event<bool> OnLevelEnd;

    // Stored progress, read and written straight through.
    // The highest level number and tutorial count kept; anything stored above reads as these.
    static constexpr int32_t maxLevel = 1000000;
    static constexpr int32_t maxCount = 1000000;

    static int32_t Level();
    static void SetLevel(int32_t value);
    static int32_t Coins();
    static void SetCoins(int32_t value);
    static int32_t TutorCount();
    static void SetTutorCount(int32_t value);
    VirtualCamera* CameraVirtual() const;

    // The parent of everything spawned during a level; emptied when the level unloads.
    Transform* TrashContainer() const override;
    GamePhase Phase() const { return phase; }
    // The start screen is up and takes the press that starts play: from 0.1 s after the level
    // has loaded, when the legion has been formed, until play starts.
    bool StartScreenShows() const { return phase == GamePhase::StartScreen && startScreenUp; }

    void InitGame();
    void StartGame();
    void FinishGame(const std::string& source);
    void FailGame(const std::string& source);
    void UnloadLevel();
    // The end screen's button: closes the finished level so that the next one (or the same
    // one again, after a loss) loads. Only once per result.
    void NextLevel();
    // What the current level has come to so far; closed at the outcome.
    const LevelStats& Stats() const { return stats; }
    // The result has been seen and the level is on its way out.
    bool LevelClosing() const { return closing; }
    // The root objects of the level scene being played, for what looks into the level.
    const std::vector<Ref<SceneObject>>& LevelRoots() const { return levelRoots; }
    void AddCoins(int32_t c);

    // Hears what a level's pieces report: the legion's volley warnings and perfect releases, the
    // battle's outcome. Each level's pieces are heard as the level loads.
    void ListenTo(LegionControl& legion);
    void ListenTo(FinalBattleController& battle);

    // The volley warning over the legion, its tutorial and the badge of a perfect release.
    void ShowIndicator();
    void HideIndicator();
    void DoPerfect();

    // Pointer handlers: they only track whether the finger is down.
    void OnInputStart(glm::vec3 position);
    void OnInput(glm::vec3 position);
    void OnInputEnd(glm::vec3 position);

    // Utilities for scenes, tools and later code.
    static void UpdateSkinnedMeshBones(const SkinnedMeshRenderer& source, SkinnedMeshRenderer& destination);
    static float GetPercentAtPointOnPath(const BezierPath& path, const glm::vec3& point, float step);
    static std::vector<SceneObject*> RootObjectsOfMainScene();

protected:
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;

private:
    LEGION_REGISTRY_ACCESS(GameController);

    void SceneLoaded(Scene& scene, SceneLoadMode mode);
    void SceneUnloaded(Scene& scene);
    void SetUpLegion();
    void ShowStartScreen();
    // True when this call may end the level; later outcomes of the same level are ignored.
    bool TakeOutcome();
    void CloseLevel();
    void SetInputOn(bool on);
    // The outcome's numbers, then the end screen (or, without one, the next level after 2 s).
    void EndLevel(bool won);
    void CloseStats(bool won);

    // The slow-motion tutorial of the last warning: its delayed hint and its time-scale tween.
    TweenHandle tutorHint;
    TweenHandle tutorSlowMotion;
    GamePhase phase = GamePhase::Loading;
    bool subscribed = false;
    bool outcomeTaken = false;
    bool startScreenUp = false;
    bool closing = false;
    LevelStats stats;
    std::vector<Ref<SceneObject>> levelRoots;
};

}  // namespace legion
