#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/reflect/registry_access.h"

namespace legion {

class Canvas;
class FinalBattleController;
class GroupShootLogic;
class SceneObject;
class TextLabel;
class UiRect;
class UnitFootman;

// The numbers of play: the legion's count over the legion, the army's count over the army, a bar
// of the way down the corridor, "+N" rising where hostages join and a number popping over an
// archer group that has fallen. It builds its own canvas and reads the game; it changes nothing.
class PlayHud : public Component {
public:
    static PlayHud* Instance;

    // Seconds a rising number stays; joins closer together than joinMerge add to one number.
    static constexpr float popupLife = 1.2f;
    static constexpr float joinMerge = 0.3f;

    const TextLabel* LegionCount() const { return legionCount.Get(); }
    const TextLabel* ArmyCount() const { return armyCount.Get(); }
    // The marker at the screen's edge toward the archers shooting at the legion from outside
    // the view; hidden while they are in view or none shoot.
    const TextLabel* EdgeMarker() const { return edgeMarker.Get(); }
    // The bar's share of the corridor behind the legion, 0 to 1.
    float Progress() const { return progress; }
    // The texts of the rising numbers now showing, oldest first.
    std::vector<std::string> PopupTexts() const;

protected:
    void OnCreated() override;
    void OnDestroyed() override;
    void OnLateFrame() override;

private:
    LEGION_REGISTRY_ACCESS(PlayHud);

    struct Popup {
        Ref<SceneObject> object;
        Ref<TextLabel> label;
        glm::vec3 world{0.0f};
        float age = 0.0f;
        int count = 0;
        bool join = false;
    };

    void Build();
    void Follow();
    void StartLevel();
    void HostageJoined(UnitFootman& footman);
    void GroupFell(GroupShootLogic& group);
    Popup& Pop(const glm::vec3& world, const glm::vec4& color);
    void Place(SceneObject& object, const glm::vec3& world, float lift);
    void UpdatePopups(float dt);
    void ClearPopups();
    void MarkOffViewArchers();

    Ref<Canvas> canvas;
    Ref<SceneObject> root;
    Ref<TextLabel> legionCount;
    Ref<TextLabel> armyCount;
    Ref<TextLabel> edgeMarker;
    Ref<UiRect> barFill;
    std::vector<Popup> popups;
    std::vector<Ref<GroupShootLogic>> groups;
    Ref<FinalBattleController> battle;
    bool inPlay = false;
    float startZ = 0.0f;
    float finishZ = 1.0f;
    float progress = 0.0f;
    // The legion's count flashes red and swells a moment when it drops.
    size_t lastLegionCount = 0;
    float lossPulse = 0.0f;
};

}  // namespace legion
