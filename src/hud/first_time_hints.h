#pragma once

#include <array>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/reflect/registry_access.h"

namespace legion {

class Canvas;
class CanvasGroup;
class SceneObject;
class TextLabel;

// What play has not explained yet, explained once: a short line the first time a hostage, a pit
// and a log come into view, each remembered in the stored settings so it never shows again.
class FirstTimeHints : public Component {
public:
    static FirstTimeHints* Instance;

    enum class Kind { Hostage, Pit, Log };
    static constexpr size_t kindCount = 3;

    // How near the legion (along the corridor) a thing must be, and in the main camera's view.
    static constexpr float nearAhead = 30.0f;
    static constexpr float showSeconds = 2.5f;  // real time, after a 0.3 s fade-in

    static const char* Key(Kind kind);  // "Hint.Hostage", "Hint.Pit", "Hint.Log"
    static const char* Line(Kind kind);
    static bool Seen(Kind kind);

    // The line now showing, or empty.
    std::string Showing() const;

protected:
    void OnCreated() override;
    void OnDestroyed() override;
    void OnLateFrame() override;

private:
    LEGION_REGISTRY_ACCESS(FirstTimeHints);

    void Build();
    void StartLevel();
    void Look();
    bool InView(const glm::vec3& point, float legionZ) const;
    void Show(Kind kind);

    Ref<Canvas> canvas;
    Ref<CanvasGroup> group;
    Ref<TextLabel> label;
    // Per kind, the things of the level to look out for.
    std::array<std::vector<Ref<SceneObject>>, kindCount> watched;
    bool inPlay = false;
    float lookTimer = 0.0f;
    float shownFor = -1.0f;  // real seconds the current line has been up; negative: none
};

}  // namespace legion
