#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "ui/level_stats.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/reflect/registry_access.h"

namespace legion {

class Button;
class Canvas;
class SceneObject;
class TextLabel;

// The panel after a level: won or lost, what the level came to, its stars and score, and one
// button ("NEXT" after a win, "RETRY" after a loss). The next level waits for that button; the
// panel builds its own canvas above the main one. The game flow shows it and hears its button.
class EndScreen : public Component {
public:
    static EndScreen* Instance;

    // The button was pressed while the panel showed; the panel has hidden itself. The game flow
    // closes the level.
    Event<> OnButtonPressed;

    void Show(const LevelStats& stats);
    void Hide();
    bool Shows() const;
    // Where a finger presses the button, in screen pixels; none while the panel is hidden.
    std::optional<glm::vec2> ButtonScreenPoint() const;
    // The button's label, for tests and tools.
    const TextLabel* ButtonLabel() const;
    // The numbers' lines as they read, top first.
    std::vector<std::string> LineTexts() const;

protected:
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnLateFrame() override;
    void OnDestroyed() override;

private:
    LEGION_REGISTRY_ACCESS(EndScreen);
    void Build();
    void Pressed();

    Ref<Canvas> canvas;
    Ref<SceneObject> panel;
    Ref<TextLabel> title;
    std::vector<Ref<TextLabel>> lines;
    std::vector<Ref<TextLabel>> stars;
    Ref<TextLabel> buttonLabel;
    Ref<Button> button;
};

}  // namespace legion
