#include "platform/engine/engine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/animation/animation_system.h"
#include "platform/services/attribution_client.h"
#include "platform/services/audio.h"
#include "platform/render/camera.h"
#include "platform/render/camera_rig.h"
#include "platform/services/deployment_settings.h"
#include "platform/core/engine_module.h"
#include "platform/input/input.h"
#include "platform/ui/overlay.h"
#include "platform/render/particle_simulation.h"
#include "platform/physics/physics_system.h"
#include "platform/core/prefetch.h"
#include "platform/render/render_world.h"
#include "platform/core/reserve_at_least.h"
#include "platform/core/scene.h"
#include "platform/assets/scene_director.h"
#include "platform/core/scene_object.h"
#include "platform/services/settings_store.h"
#include "platform/animation/tween_system.h"
#include "platform/render/visibility_system.h"

namespace legion {

namespace {
Engine* current = nullptr;
constexpr double kTimeEpsilon = 1e-6;
constexpr size_t kHoleShare = 8;           // compact the live list once more than 1 in 8 entries are holes
constexpr uint8_t kAllHooks = 0xff;        // a hole in the live list skips every walk
constexpr size_t kDelayedCallsFloor = 32;  // waiting at once in a busy level; more grow the list
// Objects and components one switch reaches: a soldier's shield, a spent projectile and its
// path, a fallen soldier's zone. A bigger tree (a whole level) grows the set once.
constexpr size_t kActivationFloor = 64;
}  // namespace

Engine::Engine()
    : routines(time),
      tweens(std::make_unique<TweenSystem>(time)),
      input(std::make_unique<Input>()),
      overlay(std::make_unique<Overlay>(*input, screen)),
      audio(std::make_unique<Audio>()),
      particles(std::make_unique<ParticleSimulation>()),
      cameraRig(std::make_unique<CameraRig>(time, screen)),
      renderWorld(std::make_unique<RenderWorld>(*cameraRig, *particles)),
      visibility(std::make_unique<VisibilitySystem>(*renderWorld, *cameraRig)),
      animation(std::make_unique<AnimationSystem>()),
      physics(std::make_unique<PhysicsSystem>()),
      director(std::make_unique<SceneDirector>(*this, physics->Layers())),
      attribution(std::make_unique<AttributionClient>()),
      deployment(std::make_unique<DeploymentSettings>()),
      dataDir(SettingsStore::DefaultDataDir()) {
    if (current) {
        // Objects, routines and free functions find their engine through Current(): a second
        // one would take it from the first while both live.
        std::fputs("legion: a second engine was made while one lives; there is one at a time\n", stderr);
        std::abort();
    }
    current = this;
    attribution->SetDataDir(dataDir);
    ReserveAtLeast(calls, kDelayedCallsFloor);
    ReserveAtLeast(callsDue, kDelayedCallsFloor);
    // Phase order is the frame's; within a phase, this order. The rig moves the camera in the
    // late phase before the overlay's position constraints read it.
    AddModule(*attribution);
    AddModule(*input);
    AddModule(*director);
    AddModule(*physics);
    AddModule(*particles);
    AddModule(*animation);
    AddModule(*cameraRig);
    AddModule(*overlay);
    AddModule(*visibility);
    PhysicsSystem* simulation = physics.get();
    OnObjectLayerChanged.Add([simulation](SceneObject&) { simulation->NoteObjectLayerChanged(); });
    CameraRig* rig = cameraRig.get();
    overlay->SetWorldToScreen([rig](const glm::vec3& world) { return rig->Main().WorldToScreen(world); });
}

Engine::~Engine() {
    // Every object goes through its disable and destroy hooks before the services they use.
    while (!scenes.empty()) DestroyScene(*scenes.back());
    RemoveModule(*animation);
    animation.reset();
    physics.reset();
    tweens.reset();
    if (current == this) current = nullptr;
}

Engine* Engine::Current() { return current; }

void Destroy(Object& target, float delay) {
    if (Engine* e = Engine::Current()) e->Destroy(target, delay);
}

// ---------------------------------------------------------------------------------- frame

void Engine::Tick(float dt) {
    if (dt < 0.0f) dt = 0.0f;
    time.unscaledDeltaTime = dt;
    time.deltaTime = time.paused ? 0.0f : std::min(dt, time.maximumDeltaTime) * time.timeScale;
    time.realTime += dt;
    time.gameTime += time.deltaTime;
    ++time.frameCount;
    time.clock->AdvanceFrame(dt);

    if (phaseTiming) {
        phaseTimings = {};
        MarkPhase(nullptr);
    }
    for (EngineModule* m : modules) m->ReadInput();
    for (EngineModule* m : modules) m->CompleteSceneRequests();
    MarkPhase(&PhaseTimings::rest);
    StartPending();
    MarkPhase(&PhaseTimings::components);
    RunPhysics();
    MarkPhase(&PhaseTimings::physics);
    for (EngineModule* m : modules) m->DispatchPointer();
    MarkPhase(&PhaseTimings::rest);
    ForEachActive(Component::kFrameHook, [](Component& c) { c.OnFrame(); });
    routines.RunFrame();
    RunDelayedCalls();
    tweens->Update();
    MarkPhase(&PhaseTimings::components);
    for (EngineModule* m : modules) m->Animate(time.deltaTime);
    MarkPhase(&PhaseTimings::animation);
    ForEachActive(Component::kLateFrameHook, [](Component& c) { c.OnLateFrame(); });
    MarkPhase(&PhaseTimings::components);
    for (EngineModule* m : modules) m->LateFrame();
    for (EngineModule* m : modules) m->UpdateVisibility();
    MarkPhase(&PhaseTimings::rest);
    routines.RunEndOfFrame();
    MarkPhase(&PhaseTimings::components);
    for (EngineModule* m : modules) m->EndFrame();
    ProcessDestruction();
    MarkPhase(&PhaseTimings::rest);
}

void Engine::MarkPhase(double PhaseTimings::*bucket) {
    if (!phaseTiming) return;
    const int64_t now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (bucket) phaseTimings.*bucket += static_cast<double>(now - phaseMark) * 1e-9;
    phaseMark = now;
}

void Engine::RunPhysics() {
    const float step = time.fixedDeltaTime;
    time.physicsAccumulator += time.deltaTime;
    int steps = 0;
    while (time.physicsAccumulator + kTimeEpsilon >= step) {
        if (steps == time.maxPhysicsStepsPerFrame) {
            time.physicsAccumulator = 0.0;  // drop what cannot be caught up rather than spiral
            break;
        }
        time.physicsAccumulator -= step;
        ++steps;
        time.inPhysicsStep = true;
        ForEachActive(Component::kPhysicsStepHook, [](Component& c) { c.OnPhysicsStep(); });
        for (EngineModule* m : modules) m->BeforePhysicsStep(step);
        for (EngineModule* m : modules) m->PhysicsStep(step);
        time.inPhysicsStep = false;
    }
    if (time.physicsAccumulator < 0.0) time.physicsAccumulator = 0.0;
}

// Components and their objects lie all over the heap: the ones a walk will call are asked for a
// few entries ahead, the object once its component has come.
void Engine::PrefetchAhead(uint8_t hook, size_t i) const {
    constexpr size_t kAhead = 4;
    if (i + 2 * kAhead < active.size() && !(active[i + 2 * kAhead].emptyHooks & hook)) {
        PrefetchBytes(active[i + 2 * kAhead].component, 128);
    }
    if (i + kAhead < active.size() && !(active[i + kAhead].emptyHooks & hook)) {
        PrefetchBytes(&active[i + kAhead].component->GetSceneObject(), 192);
    }
}

template <class Fn>
void Engine::ForEachActive(uint8_t hook, Fn&& fn) {
    ++iterating;
    // Index-based: hooks may enable components, which appends to the list.
    for (size_t i = 0; i < active.size(); ++i) {
        PrefetchAhead(hook, i);
        if (active[i].emptyHooks & hook) continue;  // holes included
        Component* c = active[i].component;
        fn(*c);
        // Unless the hook removed it: slots are not reused before the walk ends.
        if (active[i].component == c) {
            active[i].emptyHooks = c->emptyHooks;
            // Most components (colliders, renderers, relays) have no per-frame hook: once each
            // walk has found that, they leave the list and no walk reads them again.
            if (WalksNothing(*c)) RemoveActive(*c);
        }
    }
    --iterating;
    if (iterating == 0 && activeHoles * kHoleShare > active.size()) CompactActive();
}

void Engine::CompactActive() {
    size_t out = 0;
    for (const ActiveEntry& entry : active) {
        if (!entry.component) continue;
        entry.component->activeIndex = static_cast<int32_t>(out);
        active[out++] = entry;
    }
    active.resize(out);
    activeHoles = 0;
}

void Engine::StartPending() {
    // Components made live during these hooks wait for the next frame.
    std::vector<Component*> now;
    now.swap(pending);
    for (Component* c : now) {
        if (!c) continue;
        c->pendingIndex = -1;
    }
    for (Component* c : now) {
        if (!c || !c->live || c->started || c->pendingIndex != -1) continue;
        c->started = true;
        AddActive(*c);
        c->OnFirstFrame();
    }
    if (pending.empty()) {
        now.clear();
        pending.swap(now);  // keep the capacity, so steady frames allocate nothing
    }
}

void Engine::SetDataDir(const std::filesystem::path& folder) {
    dataDir = folder;
    attribution->SetDataDir(folder);
    settings.reset();  // the next use opens the store of the new folder
}

SettingsStore& Engine::Settings() {
    if (!settings) settings = std::make_unique<SettingsStore>(SettingsStore::DefaultFile(dataDir));
    return *settings;
}

void Engine::SetDeployment(const DeploymentSettings& settings) { *deployment = settings; }

void Engine::AddModule(EngineModule& module) { modules.push_back(&module); }

void Engine::RemoveModule(EngineModule& module) {
    modules.erase(std::remove(modules.begin(), modules.end(), &module), modules.end());
}

size_t Engine::LiveComponentCount() const {
    return static_cast<size_t>(
        std::count_if(active.begin(), active.end(), [](const ActiveEntry& e) { return e.component != nullptr; }));
}

// ---------------------------------------------------------------------------------- scenes

Scene& Engine::CreateScene(const std::string& name) {
    scenes.push_back(std::make_unique<Scene>(*this, name));
    Scene& s = *scenes.back();
    if (!activeScene) activeScene = &s;
    return s;
}

void Engine::DestroyScene(Scene& scene) {
    while (!scene.roots.empty()) DestroyObjectTree(*scene.roots.back());
    if (activeScene == &scene) activeScene = nullptr;
    if (persistentScene == &scene) persistentScene = nullptr;
    scenes.erase(std::remove_if(scenes.begin(), scenes.end(), [&scene](const auto& s) { return s.get() == &scene; }),
                 scenes.end());
    if (!activeScene) {
        for (const auto& s : scenes) {
            if (s.get() != persistentScene) {
                activeScene = s.get();
                break;
            }
        }
    }
}

Scene* Engine::FindScene(const std::string& name) const {
    for (const auto& s : scenes) {
        if (s->Name() == name) return s.get();
    }
    return nullptr;
}

Scene& Engine::ActiveScene() {
    if (!activeScene) activeScene = &CreateScene("Untitled");
    return *activeScene;
}

void Engine::SetActiveScene(Scene& scene) { activeScene = &scene; }

Scene& Engine::PersistentScene() {
    if (!persistentScene) {
        Scene* previous = activeScene;
        persistentScene = &CreateScene("KeepAcrossLoads");
        activeScene = previous;
    }
    return *persistentScene;
}

void Engine::KeepAcrossLoads(SceneObject& object) {
    SceneObject& root = object.GetTransform().Root()->GetSceneObject();
    Scene& keep = PersistentScene();
    if (&root.GetScene() == &keep) return;
    std::unique_ptr<SceneObject> owned = root.Detach();
    root.SetSceneRecursive(keep);
    keep.roots.push_back(std::move(owned));
}

// ---------------------------------------------------------------------------------- lifecycle

void Engine::BeginBatch() { ++batchDepth; }

void Engine::EndBatch() {
    if (batchDepth == 0 || --batchDepth > 0) return;
    std::vector<Ref<Component>> made;
    made.swap(batch);
    for (const Ref<Component>& ref : made) {
        Component* c = ref.Get();
        if (c && !c->created && !c->destroyed && c->owner->ActiveInHierarchy()) Awaken(*c);
    }
}

void Engine::ComponentAdded(Component& c) {
    ++componentsAdded;
    OnComponentAttached.Invoke(c);
    if (InBatch()) {
        batch.emplace_back(&c);
        return;
    }
    if (c.owner->ActiveInHierarchy()) Awaken(c);
}

void Engine::Awaken(Component& c) {
    c.created = true;
    c.OnCreated();
    if (c.enabled && !c.destroyed && c.owner->ActiveInHierarchy()) GoLive(c);
}

void Engine::GoLive(Component& c) {
    if (c.live || c.destroyed) return;
    c.live = true;
    c.OnEnabled();
    if (!c.live) return;  // it switched itself off again
    if (c.started) {
        AddActive(c);
    } else {
        AddPending(c);
    }
}

void Engine::GoDormant(Component& c) {
    if (!c.live) return;
    c.live = false;
    RemovePending(c);
    RemoveActive(c);
    c.OnDisabled();
}

void Engine::ComponentEnabledChanged(Component& c) {
    if (!c.created || c.destroyed || !c.owner->ActiveInHierarchy()) return;
    if (c.enabled) {
        GoLive(c);
    } else {
        GoDormant(c);
    }
}

void Engine::ObjectActivationChanged(SceneObject& root, bool wasActive) {
    const bool nowActive = root.ActiveInHierarchy();
    if (nowActive == wasActive || InBatch()) return;
    if (activationDepth == activationScratch.size()) {
        ActivationScratch& made = *activationScratch.emplace_back(std::make_unique<ActivationScratch>());
        ReserveAtLeast(made.affected, kActivationFloor);
        ReserveAtLeast(made.stack, kActivationFloor);
        ReserveAtLeast(made.components, kActivationFloor);
    }
    ActivationScratch& scratch = *activationScratch[activationDepth];
    ++activationDepth;
    // Only the part of the tree whose own switches are on changes state.
    std::vector<SceneObject*>& affected = scratch.affected;
    std::vector<SceneObject*>& stack = scratch.stack;
    affected.clear();
    stack.assign(1, &root);
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (o != &root && !o->activeSelf) continue;
        affected.push_back(o);
        for (Transform* child : o->transform.Children()) stack.push_back(&child->GetSceneObject());
    }
    for (SceneObject* o : affected) {
        if (!nowActive) routines.StopOwnedBy(o->GetHandle());
        std::vector<Ref<Component>>& list = scratch.components;
        list.clear();
        for (const auto& c : o->components) list.emplace_back(c.get());
        for (const Ref<Component>& ref : list) {
            Component* c = ref.Get();
            if (!c || c->destroyed) continue;
            if (nowActive != o->ActiveInHierarchy()) break;  // a hook switched it back
            if (!nowActive) {
                GoDormant(*c);
            } else if (!c->created) {
                Awaken(*c);
            } else if (c->enabled) {
                GoLive(*c);
            }
        }
    }
    --activationDepth;
}

// Every per-frame hook found to be Component's own: no walk has anything to call.
bool Engine::WalksNothing(const Component& c) {
    constexpr uint8_t walked = Component::kFrameHook | Component::kPhysicsStepHook | Component::kLateFrameHook;
    return (c.emptyHooks & walked) == walked;
}

void Engine::AddActive(Component& c) {
    if (c.activeIndex >= 0 || WalksNothing(c)) return;
    c.activeIndex = static_cast<int32_t>(active.size());
    active.push_back({&c, c.emptyHooks});
}

void Engine::RemoveActive(Component& c) {
    if (c.activeIndex < 0) return;
    active[static_cast<size_t>(c.activeIndex)] = {nullptr, kAllHooks};
    c.activeIndex = -1;
    // A later walk closes the holes, once they are a share of the list: compacting at once
    // made each of a battle's many switch-offs in trigger hooks cost the whole list, and
    // compacting after every walk still cost it several times a frame. Walks skip holes, and
    // compacting keeps the order, so when it happens changes nothing but the cost.
    ++activeHoles;
}

void Engine::AddPending(Component& c) {
    if (c.pendingIndex >= 0) return;
    c.pendingIndex = static_cast<int32_t>(pending.size());
    pending.push_back(&c);
}

void Engine::RemovePending(Component& c) {
    if (c.pendingIndex < 0) return;
    pending[static_cast<size_t>(c.pendingIndex)] = nullptr;
    c.pendingIndex = -1;
}

// ---------------------------------------------------------------------------------- destruction

void Engine::Destroy(Object& target, float delay) {
    if (target.destroyRequested) return;
    if (delay > 0.0f) {
        delayedDestroys.push_back({target.GetHandle(), time.gameTime + delay});
        return;
    }
    target.destroyRequested = true;
    destroyQueue.push_back(target.GetHandle());
}

void Engine::DestroyNow(Object& target) {
    if (auto* object = dynamic_cast<SceneObject*>(&target)) {
        DestroyObjectTree(*object);
    } else if (auto* component = dynamic_cast<Component*>(&target)) {
        DestroyComponent(*component);
    } else if (auto* transform = dynamic_cast<Transform*>(&target)) {
        DestroyObjectTree(transform->GetSceneObject());
    }
}

void Engine::FlushDestroyed() { ProcessDestruction(); }

void Engine::ProcessDestruction() {
    for (auto it = delayedDestroys.begin(); it != delayedDestroys.end();) {
        if (time.gameTime + kTimeEpsilon >= it->due) {
            if (Object* o = Object::Resolve(it->target)) Destroy(*o);
            it = delayedDestroys.erase(it);
        } else {
            ++it;
        }
    }
    // Destroy hooks may ask for more destruction; it all happens in this frame.
    std::vector<Handle> now;
    while (!destroyQueue.empty()) {
        now.swap(destroyQueue);
        for (const Handle h : now) {
            if (Object* o = Object::Resolve(h)) DestroyNow(*o);
        }
        now.clear();
    }
}

void Engine::DestroyObjectTree(SceneObject& root) {
    std::vector<SceneObject*> tree;
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->destroyRequested = true;
        tree.push_back(o);
        for (Transform* child : o->transform.Children()) stack.push_back(&child->GetSceneObject());
    }
    const Ref<SceneObject> rootRef(&root);
    for (SceneObject* o : tree) {
        routines.StopOwnedBy(o->GetHandle());
        for (const auto& c : o->components) GoDormant(*c);
    }
    for (SceneObject* o : tree) {
        for (const auto& c : o->components) {
            if (c->destroyed) continue;
            c->destroyed = true;
            ++componentsDestroyed;
            RemovePending(*c);
            RemoveActive(*c);
            if (c->created) c->OnDestroyed();
        }
    }
    if (!rootRef) return;
    std::unique_ptr<SceneObject> owned = root.Detach();
    if (Transform* parent = root.transform.Parent()) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &root.transform), siblings.end());
        root.transform.parent = nullptr;
    }
    owned.reset();
}

void Engine::DestroyComponent(Component& c) {
    const Ref<Component> ref(&c);
    c.destroyRequested = true;
    GoDormant(c);
    routines.StopOwnedBy(c.GetHandle());
    if (!c.destroyed) {
        c.destroyed = true;
        ++componentsDestroyed;
        RemovePending(c);
        RemoveActive(c);
        if (c.created) c.OnDestroyed();
    }
    if (!ref) return;
    SceneObject& owner = *c.owner;
    auto& list = owner.components;
    list.erase(std::remove_if(list.begin(), list.end(), [&c](const auto& p) { return p.get() == &c; }), list.end());
    owner.ComponentsChanged();  // through owner: the erase freed c
}

// ---------------------------------------------------------------------------------- delayed calls

void Engine::CallLater(Component& owner, float delay, std::function<void()> fn) {
    calls.push_back({Ref<Component>(&owner), time.gameTime + std::max(0.0f, delay), std::move(fn)});
    // Never more fall due than are waiting.
    ReserveAtLeast(callsDue, calls.capacity());
}

void Engine::CancelCalls(const Component& owner) {
    const Handle h = owner.GetHandle();
    calls.erase(std::remove_if(calls.begin(), calls.end(), [h](const DelayedCall& d) { return d.owner.GetHandle() == h; }),
                calls.end());
}

namespace {
// Stable, and without stable_sort's buffer for the few calls that fall due in a frame, so a
// steady frame allocates nothing.
template <class Call>
void SortByDue(std::vector<Call>& due) {
    constexpr size_t kInsertionLimit = 32;
    const auto earlier = [](const Call& a, const Call& b) { return a.due < b.due; };
    if (due.size() > kInsertionLimit) {
        std::stable_sort(due.begin(), due.end(), earlier);
        return;
    }
    for (size_t i = 1; i < due.size(); ++i) {
        for (size_t j = i; j > 0 && earlier(due[j], due[j - 1]); --j) std::swap(due[j], due[j - 1]);
    }
}
}  // namespace

void Engine::RunDelayedCalls() {
    if (calls.empty()) return;
    // Take out what is due first: calls made from inside a call wait for a later frame.
    size_t keep = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        DelayedCall& d = calls[i];
        if (!d.owner) continue;
        if (time.gameTime + kTimeEpsilon >= d.due) {
            callsDue.push_back(std::move(d));
        } else {
            if (keep != i) calls[keep] = std::move(d);
            ++keep;
        }
    }
    calls.resize(keep);
    SortByDue(callsDue);
    for (DelayedCall& d : callsDue) {
        if (d.owner) d.fn();
    }
    callsDue.clear();
}

}  // namespace legion
