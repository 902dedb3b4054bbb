/*
 * Draws the numbers of play over the scene: the sizes of the legion and the enemy army, the
 * progress bar, a marker for archers out of view and popups for gains and kills. Build makes the
 * widgets once and StartLevel ties them to a new level's objects and events. From then on
 * OnLateFrame decides whether the HUD shows and, if so, runs Follow, MarkOffViewArchers and
 * UpdatePopups. Place turns world points into canvas positions for the counts and popups, and
 * offsets in canvas units are added after it.
 */
#include "hud/play_hud.h"

#include <algorithm>

#include <glm/common.hpp>
#include <string>

#include "game_flow/game_controller.h"
#include "legion/legion_control.h"
#include "level_pieces/final_battle_controller.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/engine/engine.h"
#include "platform/reflect/registration.h"
#include "platform/render/camera.h"
#include "platform/render/camera_rig.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_rect.h"
#include "ranged/group_shoot_logic.h"
#include "ranged/unit_archer.h"
#include "ui/end_screen.h"
#include "ui/ui_controller.h"
#include "units/collider_assistant.h"
#include "units/unit_footman.h"

namespace legion {

namespace {

// Above the play screen, below the end screen.
constexpr int hudSortOrder = 10;
constexpr float countLift = 3.2f;     // world units above the block's carrier
constexpr float countRaise = 150.0f;  // canvas units above that point
constexpr float popupRise = 160.0f;   // canvas units over a popup's life
const glm::vec4 outline{0.12f, 0.05f, 0.03f, 1.0f};
const glm::vec4 joinColor{0.55f, 1.0f, 0.45f, 1.0f};
const glm::vec4 fellColor{1.0f, 0.78f, 0.25f, 1.0f};

UiRect& CentredRect(SceneObject& object, glm::vec2 size) {
    UiRect& rect = object.AddComponent<UiRect>();
    rect.size = size;
    return rect;
}

TextLabel& Number(SceneObject& object, float fontSize, const glm::vec4& color) {
    TextLabel& label = object.AddComponent<TextLabel>();
    label.fontSize = fontSize;
    label.color = color;
    label.outlineColor = outline;
    label.outlineWidth = 5.0f;
    return label;
}

// Null entries are skipped, and with nothing to average the result is the origin, so callers
// should have a unit to count. For living units at z = 10 and 14 and a dead one at 30, the mean z
// is 12 with aliveOnly and 18 without.
glm::vec3 MeanPosition(const std::vector<Unit*>& units, bool aliveOnly) {
    glm::vec3 sum(0.0f);
    int n = 0;
    for (const Unit* unit : units) {
        if (!unit || (aliveOnly && unit->IsDead())) continue;
        sum += unit->GetTransform().Position();
        ++n;
    }
    return n > 0 ? sum / static_cast<float>(n) : sum;
}

// "+3", "-4": built in two steps, which also keeps a compiler's overlap warning quiet.
std::string Signed(char sign, int n) {
    std::string text(1, sign);
    text += std::to_string(n);
    return text;
}

}  // namespace

PlayHud* PlayHud::Instance = nullptr;

LEGION_REGISTER_COMPONENT(PlayHud) {}

void PlayHud::OnCreated() {
    Instance = this;
    Build();
}

void PlayHud::OnDestroyed() {
    // Leaves the pointer alone if a newer HUD has already taken it.
    if (Instance == this) Instance = nullptr;
}

// The widgets hang below one "HUD" object, so switching root hides or shows them together. It
// starts inactive and waits for OnLateFrame to find a level in play.
void PlayHud::Build() {
    SceneObject& canvasObject = GetSceneObject().CreateChild("HUD Canvas");
    canvas = Ref(canvasObject.AddComponent<Canvas>());
    canvas.Get()->sortOrder = hudSortOrder;
    SceneObject& top = canvasObject.CreateChild("HUD");
    UiRect& whole = top.AddComponent<UiRect>();
    whole.anchorMin = glm::vec2(0.0f);
    whole.anchorMax = glm::vec2(1.0f);
    whole.size = glm::vec2(0.0f);
    root = Ref(top);

    SceneObject& legionObject = top.CreateChild("Legion Count");
    CentredRect(legionObject, {300.0f, 110.0f});
    legionCount = Ref(Number(legionObject, 84.0f, glm::vec4(1.0f)));
    SceneObject& armyObject = top.CreateChild("Army Count");
    CentredRect(armyObject, {300.0f, 110.0f});
    armyCount = Ref(Number(armyObject, 84.0f, glm::vec4(1.0f, 0.45f, 0.35f, 1.0f)));

    SceneObject& markerObject = top.CreateChild("Archer Marker");
    CentredRect(markerObject, {120.0f, 120.0f});
    edgeMarker = Ref(Number(markerObject, 110.0f, glm::vec4(1.0f, 0.3f, 0.2f, 1.0f)));
    edgeMarker.Get()->text = std::string(1, '!');
    markerObject.SetActive(false);

    // The corridor's bar, under the level label.
    SceneObject& bar = top.CreateChild("Progress Bar");
    UiRect& barRect = bar.AddComponent<UiRect>();
    // Both anchors at the top centre give the bar a fixed size. With the pivot at its top edge, it
    // spans from 215 to 245 units below the top of the canvas.
    barRect.anchorMin = barRect.anchorMax = glm::vec2(0.5f, 1.0f);
    barRect.pivot = glm::vec2(0.5f, 1.0f);
    barRect.anchoredPosition = {0.0f, -215.0f};
    barRect.size = {640.0f, 30.0f};
    Image& back = bar.AddComponent<Image>();
    back.color = glm::vec4(0.1f, 0.07f, 0.05f, 0.6f);
    back.catchesPointer = false;
    SceneObject& fill = bar.CreateChild("Progress Fill");
    UiRect& fillRect = fill.AddComponent<UiRect>();
    // The fill has no width of its own: it reaches from the left edge to anchorMax.x, which Follow
    // sets to the progress. At 0.5 it covers 320 of the bar's 640 units.
    fillRect.anchorMin = glm::vec2(0.0f);
    fillRect.anchorMax = glm::vec2(0.0f, 1.0f);
    fillRect.pivot = glm::vec2(0.0f, 0.5f);
    fillRect.size = glm::vec2(0.0f);
    Image& fillImage = fill.AddComponent<Image>();
    fillImage.color = glm::vec4(0.95f, 0.75f, 0.2f, 1.0f);
    fillImage.catchesPointer = false;
    barFill = Ref(fillRect);

    top.SetActive(false);
}

// Runs on the first frame of play. Old groups, battle and popups are dropped before the early
// return, so nothing of the last level is followed if the controller or the legion is missing.
void PlayHud::StartLevel() {
    groups.clear();
    battle = Ref<FinalBattleController>();
    ClearPopups();
    GameController* game = GameController::Instance;
    LegionControl* legion = LegionControl::Instance;
    if (!game || !legion) return;
    legion->OnHostageJoined.Add(this, &PlayHud::HostageJoined);
    // Taken from the present size, so the first Follow does not read the difference from the last
    // level as a loss.
    lastLegionCount = legion->units.size();
    lossPulse = 0.0f;
    startZ = (legion->mover ? legion->mover->GetTransform() : legion->GetTransform()).Position().z;
    finishZ = startZ + 1.0f;
    for (const Ref<SceneObject>& ref : game->LevelRoots()) {
        SceneObject* levelRoot = ref.Get();
        if (!levelRoot) continue;
        std::vector<GroupShootLogic*> found;
        levelRoot->GetComponentsInChildren(found, true);
        for (GroupShootLogic* group : found) {
            groups.emplace_back(*group);
            // OnUnitsDie passes no argument, so each handler carries its own group, held as a Ref
            // in case the group is gone when the event fires.
            Ref<GroupShootLogic> held(*group);
            group->OnUnitsDie.Add(
                [this, held] {
                    if (GroupShootLogic* fallen = held.Get()) GroupFell(*fallen);
                },
                this);
        }
        // The first battle found is kept; shooting groups are still gathered from the roots after
        // it.
        if (!battle.Get()) {
            if (FinalBattleController* fight = levelRoot->GetComponentInChildren<FinalBattleController>(true)) {
                battle = Ref(*fight);
                if (fight->finishZone) finishZ = fight->finishZone->GetTransform().Position().z;
            }
        }
    }
}

void PlayHud::OnLateFrame() {
    const GameController* game = GameController::Instance;
    const bool playing = game && game->Phase() == GamePhase::Playing;
    // Result keeps a level in play that already was, so the last popups can finish, until the
    // level begins to close.
    const bool result = game && game->Phase() == GamePhase::Result && !game->LevelClosing();
    if (playing && !inPlay) StartLevel();
    if (!playing && !result && inPlay) {
        // Without this, a legion that stays for the next level would get a second handler from
        // StartLevel, and one freed hostage would count as two.
        if (LegionControl* legion = LegionControl::Instance) legion->OnHostageJoined.Remove(this, &PlayHud::HostageJoined);
    }
    // The old state is saved before the update so that leaving play can be told from not having
    // been in play.
    const bool wasInPlay = inPlay;
    inPlay = playing || (inPlay && result);
    // The numbers live on the main scene: none may outlast its level.
    if (wasInPlay && !inPlay) ClearPopups();
    // Under the end screen and the pause panel the numbers keep out of the way.
    const bool shows = inPlay && !(EndScreen::Instance && EndScreen::Instance->Shows()) && !GetEngine().GetTime().Paused();
    if (SceneObject* top = root.Get()) {
        if (top->ActiveSelf() != shows) top->SetActive(shows);
    }
    if (!shows) return;
    Follow();
    MarkOffViewArchers();
    // Unscaled time lets popups rise and fade at their usual pace during slow motion.
    UpdatePopups(GetEngine().GetTime().UnscaledDeltaTime());
}

// Sets the whole position anew while the point is in front of the camera, so an offset must be
// added after the call and again each frame. It also switches the object on or off, which
// overrides an earlier SetActive by the caller.
void PlayHud::Place(SceneObject& object, const glm::vec3& world, float lift) {
    Canvas* target = canvas.Get();
    UiRect* rect = object.GetComponent<UiRect>();
    if (!target || !rect) return;
    const glm::vec3 point = world + glm::vec3(0.0f, lift, 0.0f);
    // Behind the camera a point has no place on the screen.
    const bool inFront = GetEngine().Cameras().Main().WorldToViewport(point).z > 0.0f;
    if (object.ActiveSelf() != inFront) object.SetActive(inFront);
    if (inFront) rect->anchoredPosition = UIController::ConvertWorldToCanvasSpace(*target, point);
}

// Brings the legion's count, the progress bar and the army's count up to date. The two labels are
// handled apart, so one missing does not stop the other.
void PlayHud::Follow() {
    LegionControl* legion = LegionControl::Instance;
    if (TextLabel* label = legionCount.Get(); label && legion) {
        const Transform& block = legion->mover ? legion->mover->GetTransform() : legion->GetTransform();
        const size_t count = legion->units.size();
        // A further loss starts the pulse over instead of adding to it. Halfway through, with 0.2
        // s left, pulse is 0.5: the colour is midway to red and the scale is 1 + 0.35 * 0.5 =
        // 1.175.
        if (count < lastLegionCount) lossPulse = 0.4f;
        lastLegionCount = count;
        lossPulse = std::max(0.0f, lossPulse - GetEngine().GetTime().UnscaledDeltaTime());
        const float pulse = lossPulse / 0.4f;
        label->text = std::to_string(count);
        label->color = glm::mix(glm::vec4(1.0f), glm::vec4(1.0f, 0.25f, 0.2f, 1.0f), pulse);
        label->GetSceneObject().GetTransform().SetLocalScale(glm::vec3(1.0f + 0.35f * pulse));
        Place(label->GetSceneObject(), block.Position(), countLift);
        // Clear of the volley warning, which stands over the block's middle.
        if (UiRect* rect = label->GetSceneObject().GetComponent<UiRect>()) rect->anchoredPosition.y += countRaise;
        // With a start at z = 10 and a finish at 110, a block at 60 gives 0.5. Clamping holds the
        // bar full past the finish, and a span of zero or less leaves it empty.
        const float span = finishZ - startZ;
        progress = span > 0.0f ? std::clamp((block.Position().z - startZ) / span, 0.0f, 1.0f) : 0.0f;
        if (UiRect* fill = barFill.Get()) fill->anchorMax.x = progress;
    }
    if (TextLabel* label = armyCount.Get()) {
        const FinalBattleController* fight = battle.Get();
        std::vector<Unit*> army;
        if (fight) {
            // Destroyed soldiers enter as null; both the count and MeanPosition skip them.
            for (const Ref<UnitFootman>& ref : fight->unitsEnemy) army.push_back(ref.Get());
        }
        const auto alive = std::count_if(army.begin(), army.end(), [](const Unit* u) { return u && !u->IsDead(); });
        label->text = std::to_string(alive);
        // Hidden both when there is no battle and when the army has fallen, as there is then no
        // living soldier to stand over. Place switches the label on again once there is.
        if (alive == 0) {
            label->GetSceneObject().SetActive(false);
        } else {
            Place(label->GetSceneObject(), MeanPosition(army, true), countLift);
        }
    }
}

// Needs a living root, which both callers test first. Use the returned reference at once, since
// later changes to popups may invalidate it. The popup gets its canvas position in UpdatePopups,
// not here.
PlayHud::Popup& PlayHud::Pop(const glm::vec3& world, const glm::vec4& color) {
    SceneObject& object = root.Get()->CreateChild("Popup");
    CentredRect(object, {360.0f, 120.0f});
    Popup popup;
    popup.object = Ref(object);
    popup.label = Ref(Number(object, 96.0f, color));
    popup.world = world;
    popups.push_back(popup);
    return popups.back();
}

void PlayHud::HostageJoined(UnitFootman& footman) {
    if (!root.Get()) return;
    // Hostages freed together read as one number.
    for (Popup& popup : popups) {
        // A young join popup takes the new hostage in. Its age goes back to 0, so each join renews
        // the time for merging and replays the pop: three in quick succession read +1, +2, +3 in
        // one place.
        if (popup.join && popup.age < joinMerge) {
            popup.label.Get()->text = Signed('+', ++popup.count);
            popup.age = 0.0f;
            return;
        }
    }
    // A new popup starts two units above the footman's place at that moment and does not follow
    // him.
    Popup& popup = Pop(footman.GetTransform().Position() + glm::vec3(0.0f, 2.0f, 0.0f), joinColor);
    popup.join = true;
    popup.count = 1;
    popup.label.Get()->text = "+1";
}

void PlayHud::GroupFell(GroupShootLogic& group) {
    if (!root.Get()) return;
    // Dead archers are included in the mean: the group has just fallen, and counting the living
    // alone could leave none and put the popup at the origin.
    const std::vector<Unit*> archers = group.GetUnits();
    Popup& popup = Pop(MeanPosition(archers, false) + glm::vec3(0.0f, 2.5f, 0.0f), fellColor);
    popup.count = static_cast<int>(archers.size());
    popup.label.Get()->text = Signed('-', popup.count);
}

// Ages, places and fades the popups first, then removes those whose time is up or whose object is
// gone.
void PlayHud::UpdatePopups(float dt) {
    for (Popup& popup : popups) {
        popup.age += dt;
        SceneObject* object = popup.object.Get();
        TextLabel* label = popup.label.Get();
        // A popup that has lost a part still ages, so it expires below like the others.
        if (!object || !label) continue;
        Place(*object, popup.world, 0.0f);
        const float t = std::clamp(popup.age / popupLife, 0.0f, 1.0f);
        // Added after Place has reset the position, so the rise depends on age alone and does not
        // pile up from frame to frame.
        if (UiRect* rect = object->GetComponent<UiRect>()) rect->anchoredPosition.y += popupRise * t;
        // The square keeps the number clear for longer: halfway through its life the alpha is
        // still 0.75, and it reaches 0 at the end.
        label->color.a = 1.0f - t * t;
        // A pop: larger at first, settling to its size.
        const float scale = 1.0f + 0.5f * std::max(0.0f, 1.0f - t * 5.0f);
        // The scale falls from 1.5 at the start to 1.25 at a tenth of the life and stays at 1 from
        // a fifth onwards.
        object->GetTransform().SetLocalScale(glm::vec3(scale));
    }
    // The test also destroys the scene object. That works because remove_if applies it exactly
    // once to each popup, before the entry is overwritten or erased.
    const auto expired = std::remove_if(popups.begin(), popups.end(), [this](const Popup& popup) {
        if (popup.age < popupLife && popup.object.Get()) return false;
        if (SceneObject* object = popup.object.Get()) GetEngine().Destroy(*object);
        return true;
    });
    popups.erase(expired, popups.end());
}

// Points at the archers of the legion's current shooting group while their middle is off the
// screen. The marker is hidden when the group is missing, disabled or has no one standing.
void PlayHud::MarkOffViewArchers() {
    TextLabel* marker = edgeMarker.Get();
    Canvas* target = canvas.Get();
    if (!marker || !target) return;
    SceneObject& object = marker->GetSceneObject();
    const LegionControl* legion = LegionControl::Instance;
    const GroupShootLogic* group = legion ? legion->GetGroupShootLogic() : nullptr;
    std::vector<Unit*> standing;
    if (group && group->Enabled()) {
        for (Unit* archer : group->GetUnits()) {
            if (archer && !archer->IsDead()) standing.push_back(archer);
        }
    }
    if (standing.empty()) {
        if (object.ActiveSelf()) object.SetActive(false);
        return;
    }
    // The point aimed at lies one unit above the mean of the living archers; standing is not empty
    // here, so the mean is a real place.
    const glm::vec3 viewport =
        GetEngine().Cameras().Main().WorldToViewport(MeanPosition(standing, true) + glm::vec3(0.0f, 1.0f, 0.0f));
    const bool inView = viewport.z > 0.0f && viewport.x > 0.0f && viewport.x < 1.0f && viewport.y > 0.0f && viewport.y < 1.0f;
    // Equal values mean the marker is in the wrong state, since it should be active exactly when
    // the group is out of view.
    if (object.ActiveSelf() == inView) object.SetActive(!inView);
    if (inView) return;
    // Behind the camera the projection mirrors: the group lies the other way.
    glm::vec2 at(viewport.x, viewport.y);
    // Turned about the screen's centre, (0.3, 0.6) becomes (0.7, 0.4).
    if (viewport.z <= 0.0f) at = glm::vec2(1.0f) - at;
    // Keeps the marker inside the screen with a margin, wider at the top. A group far to the right
    // at (1.4, 0.5) is marked at (0.94, 0.5).
    at = glm::clamp(at, glm::vec2(0.06f, 0.08f), glm::vec2(0.94f, 0.85f));
    const glm::vec2 size = target->Size();
    // Positions count from the canvas centre while the viewport counts from a corner, hence the
    // half taken off: 0.94 on a canvas 1000 units wide gives 440.
    if (UiRect* rect = object.GetComponent<UiRect>()) rect->anchoredPosition = (at - glm::vec2(0.5f)) * size;
}

// The scene objects are destroyed before the list is cleared, as the list holds the references
// used to find them.
void PlayHud::ClearPopups() {
    for (const Popup& popup : popups) {
        if (SceneObject* object = popup.object.Get()) GetEngine().Destroy(*object);
    }
    popups.clear();
}

// Texts come in the order the popups were made; one whose label is gone is left out.
std::vector<std::string> PlayHud::PopupTexts() const {
    std::vector<std::string> texts;
    for (const Popup& popup : popups) {
        if (const TextLabel* label = popup.label.Get()) texts.push_back(label->text);
    }
    return texts;
}

}  // namespace legion
