#include "input/escape_key_handler.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/reflect/registration.h"
#include "platform/core/scene_object.h"

namespace legion {

EscapeKeyHandler* EscapeKeyHandler::Instance = nullptr;

LEGION_REGISTER_COMPONENT(EscapeKeyHandler) { type.Method("ClearEscapeDelList", &EscapeKeyHandler::ClearEscapeDelList); }

void EscapeKeyHandler::OnCreated() {
    if (Instance) {
        Destroy(GetSceneObject());
    } else {
        Instance = this;
    }
    GetEngine().KeepAcrossLoads(GetSceneObject());
    escapeKeyDelegateList.clear();
}

void EscapeKeyHandler::OnDestroyed() {
    if (Instance == this) Instance = nullptr;
}

void EscapeKeyHandler::AddEscapeMethod(const DelEscapeKey& del) { escapeKeyDelegateList.push_back(del); }

void EscapeKeyHandler::RemoveEscapeMethode(const DelEscapeKey& del) {
    const auto lowest = std::find(escapeKeyDelegateList.begin(), escapeKeyDelegateList.end(), del);
    if (lowest != escapeKeyDelegateList.end()) escapeKeyDelegateList.erase(lowest);
}

void EscapeKeyHandler::ClearEscapeDelList() { escapeKeyDelegateList.clear(); }

void EscapeKeyHandler::OnFrame() {
    // A copy that is on its way out never answers the key.
    if (Instance != this) return;
    const Input& input = GetEngine().GetInput();
    // The phone's back key, and Escape on the desktop; a platform without either never runs it.
    if (input.RunningPlatform() == Platform::IOS || !input.EscapePressed()) return;
    if (escapeKeyDelegateList.empty()) return;
    // The handler may push or clear while it runs, so work on a copy of the top entry.
    const DelEscapeKey top = escapeKeyDelegateList.back();
    top.Invoke();
    RemoveEscapeMethode(top);
}

}  // namespace legion
