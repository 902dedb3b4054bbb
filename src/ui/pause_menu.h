#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/reflect/registry_access.h"

namespace legion {

class SceneObject;

// The pause over play: the back key (Escape on the desktop) stops game time and shows a small
// panel offering to resume or to quit; the back key again, or the quit button, ends the game.
// It answers the back key through the back-key handler stack, one entry at a time.
class PauseMenu : public Component {
public:
    static PauseMenu* Instance;

    Ref<SceneObject> panel;  // shown while paused; catches every press beneath it

    bool IsPaused() const { return paused; }
    void Pause();
    void Resume();
    // Ends the run; the stored settings are written as they change, so they are all kept.
    void Quit();

protected:
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;

private:
    LEGION_REGISTRY_ACCESS(PauseMenu);
    void Listen(void (PauseMenu::*handler)());
    void ShowPanel(bool shown);

    bool paused = false;
};

}  // namespace legion
