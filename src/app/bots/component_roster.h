#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "app/bots/component_type_filter.h"
#include "app/bots/scene_components.h"
#include "app/bots/scene_order.h"
#include "platform/engine/engine.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace legion::app {

// Every component of type T in the loaded scenes, kept up to date by hearing each component put
// on an object instead of walking every scene again: a few selected ones come out in the order
// ComponentsInScenes<T> would give them. It must stop, or go, before its engine does.
template <class T>
class ComponentRoster {
public:
    ComponentRoster() = default;
    ComponentRoster(const ComponentRoster&) = delete;
    ComponentRoster& operator=(const ComponentRoster&) = delete;
    ~ComponentRoster() { Stop(); }

    // Lists what the scenes hold now, then hears what joins them.
    void Start(Engine& engine) {
        Stop();
        for (T* t : ComponentsInScenes<T>(engine)) listed.emplace_back(*t);
        heard = &engine;
        token = engine.OnComponentAttached.Add([this](Component& c) {
            if (T* t = filter.Cast(c)) listed.emplace_back(*t);
        });
    }
    void Stop() {
        if (heard) heard->OnComponentAttached.Remove(token);
        heard = nullptr;
        listed.clear();
    }
    bool Hears(const Engine& engine) const { return heard == &engine; }

    // The listed components that are still there and that keep accepts, in scene order.
    template <class Keep>
    std::vector<T*> Select(Keep&& keep) {
        if (!heard) return {};
        std::erase_if(listed, [](const Ref<T>& ref) {
            const T* t = ref.Get();
            return !t || t->IsDestroyed();
        });
        std::vector<std::pair<std::vector<uint32_t>, T*>> chosen;
        for (const Ref<T>& ref : listed) {
            T* t = ref.Get();
            if (keep(*t)) chosen.emplace_back(SceneOrderKey(*heard, *t), t);
        }
        std::sort(chosen.begin(), chosen.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<T*> out;
        out.reserve(chosen.size());
        for (const auto& [key, t] : chosen) out.push_back(t);
        return out;
    }

private:
    Engine* heard = nullptr;  // the engine listened to; not an object, so no Ref
    EventToken token;
    ComponentTypeFilter<T> filter;
    std::vector<Ref<T>> listed;
};

}  // namespace legion::app
