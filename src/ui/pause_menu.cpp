/*
 * Switches the game between running and paused, by method call or back key. Pausing stops the
 * engine's time, shows the panel and puts Quit on the back key; resuming undoes each and puts
 * Pause there again.
 */
#include "ui/pause_menu.h"

#include "input/escape_key_handler.h"
#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/reflect/registration.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"

namespace legion {

PauseMenu* PauseMenu::Instance = nullptr;

LEGION_REGISTER_COMPONENT(PauseMenu) {
    type.Field("panel", &PauseMenu::panel);
    type.Method("Pause", &PauseMenu::Pause);
    type.Method("Resume", &PauseMenu::Resume);
    type.Method("Quit", &PauseMenu::Quit);
}

void PauseMenu::OnCreated() { Instance = this; }

void PauseMenu::OnDestroyed() {
    if (EscapeKeyHandler* keys = EscapeKeyHandler::Instance) {
        // Either handler may be waiting, and the back key must not call into a destroyed menu.
        keys->RemoveEscapeMethode(DelEscapeKey(*this, &PauseMenu::Pause));
        keys->RemoveEscapeMethode(DelEscapeKey(*this, &PauseMenu::Quit));
    }
    // The engine's time outlives the menu and would stay stopped.
    if (paused) GetEngine().GetTime().SetPaused(false);
    if (Instance == this) Instance = nullptr;
}

void PauseMenu::OnFirstFrame() {
    ShowPanel(false);
    if (!EscapeKeyHandler::Instance) {
        Log::Warning("PauseMenu: the main scene has no EscapeKeyHandler; the back key will not pause");
        return;
    }
    Listen(&PauseMenu::Pause);
}

void PauseMenu::Listen(void (PauseMenu::*handler)()) {
    if (EscapeKeyHandler* keys = EscapeKeyHandler::Instance) keys->AddEscapeMethod(DelEscapeKey(*this, handler));
}

void PauseMenu::ShowPanel(bool shown) {
    if (SceneObject* object = panel.Get()) object->SetActive(shown);
}

void PauseMenu::Pause() {
    // A repeated call must not add Quit a second time.
    if (paused) return;
    paused = true;
    GetEngine().GetTime().SetPaused(true);
    ShowPanel(true);
    // The stack popped the pause as it ran it; the next back press quits.
    Listen(&PauseMenu::Quit);
}

void PauseMenu::Resume() {
    if (!paused) return;
    paused = false;
    // Resume can be called without a back press, with Quit still waiting; left there, a later back
    // press could quit instead of pausing.
    if (EscapeKeyHandler* keys = EscapeKeyHandler::Instance) keys->RemoveEscapeMethode(DelEscapeKey(*this, &PauseMenu::Quit));
    GetEngine().GetTime().SetPaused(false);
    ShowPanel(false);
    Listen(&PauseMenu::Pause);
}

void PauseMenu::Quit() { GetEngine().RequestQuit(); }

}  // namespace legion
