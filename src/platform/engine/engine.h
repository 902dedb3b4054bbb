#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/core/routine_scheduler.h"
#include "platform/core/time.h"
#include "platform/core/worker_pool.h"
#include "platform/core/screen.h"
#include "platform/services/vibration.h"

namespace legion {

class AnimationSystem;
class AttributionClient;
class Audio;
class CameraRig;
class DeploymentSettings;
class EngineModule;
class Input;
class Overlay;
class ParticleSimulation;
class PhysicsSystem;
class RenderWorld;
class Scene;
class SceneDirector;
class SceneObject;
class SettingsStore;
class TweenSystem;
class VisibilitySystem;

// The frame loop and the owner of scenes, lifetimes, routines, delayed calls and tweens.
// One engine exists at a time; Engine::Current() names it. Making a second while one lives
// stops the program.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();

    // One frame of dt seconds of real time (see docs/architecture.md for the order of phases).
    void Tick(float dt);

    // Wall seconds of the last frame by phase, for benchmarks; measured only while switched on,
    // so a frame pays one branch per phase otherwise.
    struct PhaseTimings {
        double physics = 0.0;     // fixed steps: step hooks, the simulation, trigger and contact hooks
        double components = 0.0;  // first frames, frame and late hooks, routines, delayed calls, tweens
        double animation = 0.0;
        double rest = 0.0;  // input, scene loads, pointer, cameras, visibility, drawing, destruction
    };
    void SetPhaseTiming(bool on) { phaseTiming = on; }
    const PhaseTimings& LastPhaseTimings() const { return phaseTimings; }

    Time& GetTime() { return time; }
    const Time& GetTime() const { return time; }
    RoutineScheduler& Routines() { return routines; }
    TweenSystem& Tweens() { return *tweens; }
    Input& GetInput() { return *input; }
    // Asked by the game to end the run; the driver stops after the frame. Stored settings are
    // written as they change, so nothing is left to save.
    void RequestQuit() { quitRequested = true; }
    bool QuitRequested() const { return quitRequested; }
    // The one screen size: the driver sets it, the main camera and the overlay read it.
    Screen& GetScreen() { return screen; }
    Overlay& GetOverlay() { return *overlay; }
    Audio& GetAudio() { return *audio; }
    Vibration& GetVibration() { return vibration; }
    ParticleSimulation& Particles() { return *particles; }
    CameraRig& Cameras() { return *cameraRig; }
    VisibilitySystem& Visibility() { return *visibility; }
    RenderWorld& Render() { return *renderWorld; }
    AttributionClient& Attribution() { return *attribution; }
    AnimationSystem& Animation() { return *animation; }
    // Threads that services share work out to within a phase; none until the driver asks.
    // Whatever their number, a frame's results are the same.
    WorkerPool& Workers() { return workers; }
    PhysicsSystem& Physics() { return *physics; }
    SceneDirector& Director() { return *director; }  // scene loads and unloads, assets

    // Where the game keeps what outlives a run (the user's data folder unless set), and the
    // deployment's service settings. The executable sets both before play.
    const std::filesystem::path& DataDir() const { return dataDir; }
    void SetDataDir(const std::filesystem::path& folder);
    // The stored settings, kept in settings.json in the data folder; opened on first use, so a
    // damaged file is reported and set aside then.
    SettingsStore& Settings();
    const DeploymentSettings& Deployment() const { return *deployment; }
    void SetDeployment(const DeploymentSettings& settings);

    // Scenes.
    Scene& CreateScene(const std::string& name);
    void DestroyScene(Scene& scene);  // destroys every object in it now
    Scene* FindScene(const std::string& name) const;
    const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes; }
    Scene& ActiveScene();  // made on demand when no scene exists yet
    void SetActiveScene(Scene& scene);
    // The scene of objects that survive scene loads and unloads.
    Scene& PersistentScene();
    void KeepAcrossLoads(SceneObject& root);

    // Lifetimes: destruction takes effect at the end of the frame, or after delay seconds of game time.
    void Destroy(Object& target, float delay = 0.0f);
    void DestroyNow(Object& target);
    void FlushDestroyed();  // applies pending destruction at once; used outside Tick

    // Objects built in a batch (a loaded scene, an instantiated template) get their created and
    // enabled hooks only when the batch ends, once every object and reference is in place.
    void BeginBatch();
    void EndBatch();
    bool InBatch() const { return batchDepth > 0; }

    // Delayed calls in game time, owned by a component.
    void CallLater(Component& owner, float delay, std::function<void()> fn);
    void CancelCalls(const Component& owner);

    size_t LiveComponentCount() const;                                         // components taking part in frames
    uint64_t ComponentsAddedCount() const { return componentsAdded; }          // ever, by any object
    uint64_t ComponentsDestroyedCount() const { return componentsDestroyed; }  // ever, with their objects or alone

    // Raised for every component put on an object, as it is put there (before its own hooks,
    // inside batches too): lets a list of some kind of component stay whole without walking
    // every scene to find the new ones.
    Event<Component&> OnComponentAttached;
    // Raised when an object's layer changes: the physics reads the layers of some objects only
    // when told.
    Event<SceneObject&> OnObjectLayerChanged;

private:
    friend class SceneObject;
    friend class Component;

    // The engine's own services take part in the frame in the order they were added.
    void AddModule(EngineModule& module);
    void RemoveModule(EngineModule& module);

    struct DelayedCall {
        Ref<Component> owner;
        double due = 0.0;
        std::function<void()> fn;
    };
    struct DelayedDestroy {
        Handle target;
        double due = 0.0;
    };

    // Lifecycle, driven by SceneObject and Component.
    void ComponentAdded(Component& c);
    void ComponentEnabledChanged(Component& c);
    void ObjectActivationChanged(SceneObject& root, bool wasActive);
    void ObjectParentChanged();
    void Awaken(Component& c);
    void GoLive(Component& c);
    void GoDormant(Component& c);
    void AddActive(Component& c);
    void RemoveActive(Component& c);
    void AddPending(Component& c);
    void RemovePending(Component& c);
    void DestroyObjectTree(SceneObject& object);
    void DestroyComponent(Component& c);

    void StartPending();
    void RunPhysics();
    void MarkPhase(double PhaseTimings::*bucket);
    void PrefetchAhead(uint8_t hook, size_t i) const;
    template <class Fn>
    void ForEachActive(uint8_t hook, Fn&& fn);
    void CompactActive();
    static bool WalksNothing(const Component& c);
    void RunDelayedCalls();
    void ProcessDestruction();

    Time time;
    Screen screen;
    WorkerPool workers;  // before the services that hand it tasks, so that it outlives them
    bool quitRequested = false;
    RoutineScheduler routines;
    std::unique_ptr<TweenSystem> tweens;
    std::unique_ptr<Input> input;
    std::unique_ptr<Overlay> overlay;
    std::unique_ptr<Audio> audio;
    Vibration vibration;
    std::unique_ptr<ParticleSimulation> particles;
    std::unique_ptr<CameraRig> cameraRig;
    std::unique_ptr<RenderWorld> renderWorld;
    std::unique_ptr<VisibilitySystem> visibility;
    std::unique_ptr<AnimationSystem> animation;
    std::unique_ptr<PhysicsSystem> physics;
    std::unique_ptr<SceneDirector> director;
    std::unique_ptr<AttributionClient> attribution;
    std::unique_ptr<DeploymentSettings> deployment;
    std::filesystem::path dataDir;
    std::unique_ptr<SettingsStore> settings;
    std::vector<EngineModule*> modules;
    std::vector<std::unique_ptr<Scene>> scenes;
    Scene* activeScene = nullptr;
    Scene* persistentScene = nullptr;

    struct ActiveEntry {
        Component* component = nullptr;  // null: a hole, which has every hook empty
        uint8_t emptyHooks = 0;          // the component's, kept here so that a walk skips it unread
    };
    std::vector<ActiveEntry> active;  // components whose per-frame hooks run
    uint64_t componentsAdded = 0;
    uint64_t componentsDestroyed = 0;
    std::vector<Component*> pending;  // components waiting for their first frame; nulls are holes
    int iterating = 0;                // nesting depth of walks over `active`
    size_t activeHoles = 0;           // null entries of `active`, closed once they are many

    bool phaseTiming = false;
    PhaseTimings phaseTimings;
    int64_t phaseMark = 0;  // steady clock nanoseconds at the end of the last marked phase

    int batchDepth = 0;
    std::vector<Ref<Component>> batch;

    std::vector<DelayedCall> calls;
    std::vector<DelayedCall> callsDue;
    // The activation walk's buffers, one set for each depth a hook may switch objects from, so
    // that shields raised and lowered every few frames allocate nothing once the sets are grown.
    struct ActivationScratch {
        std::vector<SceneObject*> affected;
        std::vector<SceneObject*> stack;
        std::vector<Ref<Component>> components;
    };
    std::vector<std::unique_ptr<ActivationScratch>> activationScratch;
    size_t activationDepth = 0;
    std::vector<Handle> destroyQueue;
    std::vector<DelayedDestroy> delayedDestroys;
};

// Destruction through the current engine, as game code asks for it.
void Destroy(Object& target, float delay = 0.0f);

}  // namespace legion
