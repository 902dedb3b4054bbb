#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/delegate.h"
#include "platform/assets/scene_director.h"

namespace legion {

class Scene;

using SceneLoadedCallback = Delegate<Scene&, SceneLoadMode>;
using SceneUnloadedCallback = Delegate<Scene&>;

// Subscribes callbacks to the running engine's scene-loaded and scene-unloaded events and
// remembers them, so that everything subscribed this way can be taken off both events at once.
// Both lists appear together, at the first registration or Init(), and last for the run.
class SceneLoader {
public:
    SceneLoader() = delete;

    // Starts both lists anew, empty. Callbacks listed before stay subscribed, out of reach of
    // RemoveListeneres_All().
    static void Init();

    // A sign of 1 or more subscribes item and lists it once more; 0 or less unsubscribes its most
    // recent subscription and drops its first entry, if it has one.
    static void Load_NewListener(const SceneLoadedCallback& item, int32_t sign);
    static void Unload_NewListener(const SceneUnloadedCallback& item, int32_t sign);

    // Unsubscribes every listed callback once per entry and empties both lists; the lists stay.
    static void RemoveListeneres_All();

    // The lists in registration order, or null before they exist.
    static const std::vector<SceneLoadedCallback>* LoaderActionList();
    static const std::vector<SceneUnloadedCallback>* UnloaderActionList();

    // Back to the state at start-up, lists absent, without unsubscribing anything: for a new
    // engine, whose events know nothing of the old lists.
    static void Forget();
};

}  // namespace legion
