/*
 * Shows a short line of advice the first time a thing of a given kind comes into view. As play
 * begins, StartLevel gathers the objects to watch; during play OnLateFrame calls Look at
 * intervals, which passes the first unseen kind in view to Show. Show records the kind in the
 * settings and starts shownFor, and while that is zero or more the search rests. The timer then
 * fades the line out and lets the search go on.
 */
#include "hud/first_time_hints.h"

#include "game_flow/game_controller.h"
#include "legion/legion_control.h"
#include "level_pieces/burning_obstacle.h"
#include "level_pieces/unit_kill_zone.h"
#include "platform/animation/tweens.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/engine/engine.h"
#include "platform/reflect/registration.h"
#include "platform/render/camera.h"
#include "platform/render/camera_rig.h"
#include "platform/services/settings_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_rect.h"
#include "units/unit_footman.h"

namespace legion {

namespace {

constexpr int hintSortOrder = 20;     // over the numbers, under the end screen
constexpr float lookInterval = 0.2f;  // game seconds between looks

// T must be named by the caller, since it cannot be deduced from a lambda. The scene object is
// stored instead of the component, so one list type serves the different kinds and Look needs no
// knowledge of them.
template <typename T>
void Collect(SceneObject& root, std::vector<Ref<SceneObject>>& out, bool (*wanted)(const T&)) {
    std::vector<T*> found;
    root.GetComponentsInChildren(found, true);
    for (T* item : found) {
        if (wanted(*item)) out.emplace_back(item->GetSceneObject());
    }
}

}  // namespace

FirstTimeHints* FirstTimeHints::Instance = nullptr;

LEGION_REGISTER_COMPONENT(FirstTimeHints) {}

const char* FirstTimeHints::Key(Kind kind) {
    switch (kind) {
        case Kind::Hostage: return "Hint.Hostage";
        case Kind::Pit: return "Hint.Pit";
        case Kind::Log: return "Hint.Log";
    }
    // Reached only with a value outside the enum.
    return "Hint.?";
}

const char* FirstTimeHints::Line(Kind kind) {
    switch (kind) {
        case Kind::Hostage: return "RUN INTO CAPTIVES TO FREE THEM!";
        case Kind::Pit: return "STEER AROUND THE PITS!";
        case Kind::Log: return "DODGE THE ROLLING LOGS!";
    }
    return "";
}

// A key not yet stored reads as 0, so the hint counts as unseen. Needs a running engine.
bool FirstTimeHints::Seen(Kind kind) { return Engine::Current()->Settings().GetInt(Key(kind), 0) == 1; }

void FirstTimeHints::OnCreated() {
    Instance = this;
    Build();
}

void FirstTimeHints::OnDestroyed() {
    if (Instance == this) Instance = nullptr;
}

// Builds canvas, holder and text, one inside the other. The group sits on the holder, so a single
// alpha fades the line, and it starts at 0 to stay hidden until Show.
void FirstTimeHints::Build() {
    SceneObject& canvasObject = GetSceneObject().CreateChild("Hint Canvas");
    Canvas& own = canvasObject.AddComponent<Canvas>();
    own.sortOrder = hintSortOrder;
    canvas = Ref(own);
    SceneObject& holder = canvasObject.CreateChild("Hint");
    UiRect& whole = holder.AddComponent<UiRect>();
    // Anchors at opposite corners with no extra size stretch the holder over the whole canvas.
    whole.anchorMin = glm::vec2(0.0f);
    whole.anchorMax = glm::vec2(1.0f);
    whole.size = glm::vec2(0.0f);
    CanvasGroup& fade = holder.AddComponent<CanvasGroup>();
    fade.alpha = 0.0f;
    // The holder covers the screen even while invisible, so it must let touches through to the
    // game.
    fade.catchesPointer = false;
    group = Ref(fade);
    SceneObject& text = holder.CreateChild("Hint Text");
    UiRect& rect = text.AddComponent<UiRect>();
    rect.anchoredPosition = {0.0f, 330.0f};
    rect.size = {1040.0f, 130.0f};
    // The look of the volley's "LIFT YOUR FINGER!".
    TextLabel& line = text.AddComponent<TextLabel>();
    line.fontSize = 64.0f;
    line.color = glm::vec4(0.98f, 0.8f, 0.3f, 1.0f);
    line.outlineColor = glm::vec4(0.14f, 0.05f, 0.03f, 1.0f);
    line.outlineWidth = 6.0f;
    label = Ref(line);
}

void FirstTimeHints::StartLevel() {
    // Cleared before the early return, so objects of the last level are not watched even if there
    // is no controller now.
    for (auto& list : watched) list.clear();
    const GameController* game = GameController::Instance;
    if (!game) return;
    for (const Ref<SceneObject>& ref : game->LevelRoots()) {
        SceneObject* root = ref.Get();
        if (!root) continue;
        // The hostage flag is tested here once, as the level starts; Look does not ask again.
        Collect<UnitFootman>(*root, watched[static_cast<size_t>(Kind::Hostage)],
                             [](const UnitFootman& f) { return f.isHostage; });
        Collect<UnitKillZone>(*root, watched[static_cast<size_t>(Kind::Pit)], [](const UnitKillZone&) { return true; });
        Collect<BurningObstacle>(*root, watched[static_cast<size_t>(Kind::Log)], [](const BurningObstacle&) { return true; });
    }
}

void FirstTimeHints::OnLateFrame() {
    const GameController* game = GameController::Instance;
    const bool playing = game && game->Phase() == GamePhase::Playing;
    // inPlay still holds the previous frame's state here, so the lists are gathered on the first
    // playing frame and not on the ones after it.
    if (playing && !inPlay) StartLevel();
    inPlay = playing;
    // Out of the pause panel's way, which lies on the main canvas beneath.
    const bool unpaused = !GetEngine().GetTime().Paused();
    if (Canvas* own = canvas.Get(); own && own->Enabled() != unpaused) own->SetEnabled(unpaused);
    if (shownFor >= 0.0f) {
        // Unscaled time keeps the line up equally long when the volley tutorial or the last blow
        // slows the game.
        shownFor += GetEngine().GetTime().UnscaledDeltaTime();
        // Gone at once when play ends, faded away when its time is up.
        if (!playing || shownFor >= showSeconds) {
            if (CanvasGroup* fade = group.Get()) Tweens::Fade(*fade, 0.0f, playing ? 0.3f : 0.0f).SetRealTime();
            // The negative value frees the search, but looking starts again on the next frame at
            // the earliest, because this one returns below.
            shownFor = -1.0f;
        }
        return;
    }
    if (!playing) return;
    // The timer starts at 0, so the first look comes at once. It runs on game time: at a scale of
    // 0.1 the 0.2 s between looks become 2 s of real time.
    lookTimer -= GetEngine().GetTime().DeltaTime();
    if (lookTimer > 0.0f) return;
    lookTimer = lookInterval;
    Look();
}

// The distance is tested first, which spares the projection for most far things. With the legion
// at z = 50, points from 48 to 80 pass; they must then lie in front of the camera and within the
// screen.
bool FirstTimeHints::InView(const glm::vec3& point, float legionZ) const {
    if (point.z < legionZ - 2.0f || point.z > legionZ + nearAhead) return false;
    const glm::vec3 viewport = GetEngine().Cameras().Main().WorldToViewport(point);
    return viewport.z > 0.0f && viewport.x >= 0.0f && viewport.x <= 1.0f && viewport.y >= 0.0f && viewport.y <= 1.0f;
}

void FirstTimeHints::Look() {
    const LegionControl* legion = LegionControl::Instance;
    if (!legion) return;
    // The mover carries the block when there is one; otherwise the legion's own transform gives
    // its place.
    const float legionZ = (legion->mover ? legion->mover->GetTransform() : legion->GetTransform()).Position().z;
    // Kinds are tried in enum order, so a hostage goes before a pit when both are in view. The
    // cast needs the enum values to run from 0 to kindCount - 1, as they also index watched.
    for (size_t k = 0; k < kindCount; ++k) {
        const Kind kind = static_cast<Kind>(k);
        if (Seen(kind)) continue;
        for (const Ref<SceneObject>& ref : watched[k]) {
            const SceneObject* object = ref.Get();
            // Things destroyed or switched off since the level began are passed over without using
            // up their hint.
            if (!object || !object->ActiveInHierarchy()) continue;
            if (!InView(object->GetTransform().Position(), legionZ)) continue;
            Show(kind);
            return;  // one line at a time; the next waits for this one to go
        }
    }
}

void FirstTimeHints::Show(Kind kind) {
    // Stored as it shows, so a quit during the line does not bring it back.
    GetEngine().Settings().SetInt(Key(kind), 1);
    if (TextLabel* line = label.Get()) line->text = Line(kind);
    if (CanvasGroup* fade = group.Get()) Tweens::Fade(*fade, 1.0f, 0.3f).SetRealTime();
    // Counting starts with the fade-in, so of the 2.5 s about 2.2 s are at full strength.
    shownFor = 0.0f;
}

// The label keeps its old text after fading, so the timer decides whether a line counts as
// showing.
std::string FirstTimeHints::Showing() const {
    const TextLabel* line = label.Get();
    return shownFor >= 0.0f && line ? line->text : std::string();
}

}  // namespace legion
