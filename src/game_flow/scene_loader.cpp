/*
 * Keeps a record of the callbacks subscribed through it to the scene director's loaded and
 * unloaded events. Both listener methods go through Change, which alters the event and the
 * matching list together, and RemoveListeneres_All later walks the lists to undo the
 * subscriptions. The record is static and separate from the engine, so it must be dropped with
 * Forget() when a new engine takes over.
 */
#include "game_flow/scene_loader.h"

#include <algorithm>
#include <optional>

#include "platform/engine/engine.h"
#include "platform/core/log.h"

namespace legion {

namespace {

struct Lists {
    std::vector<SceneLoadedCallback> loaderActionList;
    std::vector<SceneUnloadedCallback> unloaderActionList;
};

// The optional tells lists that do not exist yet from lists that are empty. As a local static it
// is built at first use, whatever the start-up order of other statics.
std::optional<Lists>& Registry() {
    static std::optional<Lists> lists;
    return lists;
}

SceneDirector* RunningDirector() {
    Engine* engine = Engine::Current();
    if (!engine) {
        Log::Error("SceneLoader: no engine is running, so there are no scene events to listen to");
        return nullptr;
    }
    return &engine->Director();
}

// Duplicates are kept: an item added twice and removed once still has one entry and one
// subscription. Removal reaches the event even when the item is not listed.
template <class... Args>
void Change(std::vector<Delegate<Args...>>& list, Event<Args...>& event, const Delegate<Args...>& item, int32_t sign) {
    if (sign <= 0) {
        item.UnsubscribeFrom(event);
        const auto first = std::find(list.begin(), list.end(), item);
        if (first != list.end()) list.erase(first);
        return;
    }
    item.SubscribeTo(event);
    list.push_back(item);
}

template <class... Args>
void UnsubscribeAll(std::vector<Delegate<Args...>>& list, Event<Args...>* event) {
    // Without an engine there is no event to leave, but the list is emptied all the same.
    if (event) {
        for (const Delegate<Args...>& item : list) item.UnsubscribeFrom(*event);
    }
    list.clear();
}

}  // namespace

void SceneLoader::Init() { Registry().emplace(); }

void SceneLoader::Load_NewListener(const SceneLoadedCallback& item, int32_t sign) {
    // The lists are made before the engine is looked for, so a call without an engine logs an
    // error and leaves them existing but unchanged.
    if (!Registry()) Init();
    if (SceneDirector* director = RunningDirector()) {
        Change(Registry()->loaderActionList, director->OnSceneLoaded, item, sign);
    }
}

void SceneLoader::Unload_NewListener(const SceneUnloadedCallback& item, int32_t sign) {
    if (!Registry()) Init();
    if (SceneDirector* director = RunningDirector()) {
        Change(Registry()->unloaderActionList, director->OnSceneUnloaded, item, sign);
    }
}

void SceneLoader::RemoveListeneres_All() {
    std::optional<Lists>& lists = Registry();
    if (!lists) return;
    // The engine is asked directly, not through RunningDirector(), so clearing up after it has
    // gone logs no error.
    Engine* engine = Engine::Current();
    SceneDirector* director = engine ? &engine->Director() : nullptr;
    UnsubscribeAll(lists->loaderActionList, director ? &director->OnSceneLoaded : nullptr);
    UnsubscribeAll(lists->unloaderActionList, director ? &director->OnSceneUnloaded : nullptr);
}

// The pointer leads into the registry itself: do not keep it past Forget().
const std::vector<SceneLoadedCallback>* SceneLoader::LoaderActionList() {
    const std::optional<Lists>& lists = Registry();
    return lists ? &lists->loaderActionList : nullptr;
}

const std::vector<SceneUnloadedCallback>* SceneLoader::UnloaderActionList() {
    const std::optional<Lists>& lists = Registry();
    return lists ? &lists->unloaderActionList : nullptr;
}

void SceneLoader::Forget() { Registry().reset(); }

}  // namespace legion
