#include "ui/end_screen.h"

#include <string>

#include "game_flow/game_controller.h"
#include "game_flow/game_sounds.h"
#include "platform/core/scene_object.h"
#include "platform/engine/engine.h"
#include "platform/reflect/registration.h"
#include "platform/services/audio.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_rect.h"

namespace legion {

namespace {

// Above the main canvas and its fade: the panel is what the player looks at once play ends.
constexpr int endScreenSortOrder = 50;
const glm::vec4 outline{0.12f, 0.05f, 0.03f, 1.0f};

UiRect& Rect(SceneObject& object, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 position, glm::vec2 size) {
    UiRect& rect = object.AddComponent<UiRect>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.anchoredPosition = position;
    rect.size = size;
    return rect;
}

TextLabel& Label(SceneObject& parent, const char* name, glm::vec2 position, glm::vec2 size, float fontSize) {
    SceneObject& object = parent.CreateChild(name);
    Rect(object, glm::vec2(0.5f), glm::vec2(0.5f), position, size);
    TextLabel& label = object.AddComponent<TextLabel>();
    label.fontSize = fontSize;
    label.outlineColor = outline;
    label.outlineWidth = 4.0f;
    return label;
}

std::string StarText(int32_t count) {
    std::string text;
    for (int32_t i = 0; i < 3; ++i) text += i < count ? "*" : "-";
    return text;
}

}  // namespace

EndScreen* EndScreen::Instance = nullptr;

LEGION_REGISTER_COMPONENT(EndScreen) {}

void EndScreen::OnCreated() {
    Instance = this;
    Build();
}

void EndScreen::OnFirstFrame() {}

void EndScreen::OnDestroyed() {
    if (Instance == this) Instance = nullptr;
}

void EndScreen::Build() {
    SceneObject& root = GetSceneObject().CreateChild("End Canvas");
    root.AddComponent<Canvas>().sortOrder = endScreenSortOrder;

    SceneObject& dim = root.CreateChild("End Panel");
    Rect(dim, glm::vec2(0.0f), glm::vec2(1.0f), glm::vec2(0.0f), glm::vec2(0.0f));
    // The dimming catches every press, so only the button answers one.
    dim.AddComponent<Image>().color = glm::vec4(0.05f, 0.03f, 0.02f, 0.72f);
    panel = Ref(dim);

    title = Ref(Label(dim, "End Title", {0.0f, 520.0f}, {1000.0f, 160.0f}, 120.0f));
    stars = Ref(Label(dim, "End Stars", {0.0f, 360.0f}, {800.0f, 140.0f}, 130.0f));
    stars.Get()->color = glm::vec4(1.0f, 0.82f, 0.2f, 1.0f);
    lines = Ref(Label(dim, "End Lines", {0.0f, -20.0f}, {900.0f, 560.0f}, 58.0f));

    SceneObject& buttonObject = dim.CreateChild("End Button");
    Rect(buttonObject, glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, -520.0f}, {520.0f, 180.0f});
    buttonObject.AddComponent<Image>().color = glm::vec4(0.85f, 0.55f, 0.12f, 1.0f);
    Button& pressable = buttonObject.AddComponent<Button>();
    pressable.OnClicked.Add(this, &EndScreen::Pressed);
    button = Ref(pressable);
    buttonLabel = Ref(Label(buttonObject, "End Button Label", {0.0f, 0.0f}, {520.0f, 180.0f}, 84.0f));

    dim.SetActive(false);
}

void EndScreen::Show(const LevelStats& stats) {
    SceneObject* object = panel.Get();
    if (!object) return;
    if (TextLabel* t = title.Get()) {
        t->text = stats.won ? "VICTORY" : "DEFEAT";
        t->color = stats.won ? glm::vec4(1.0f, 0.9f, 0.45f, 1.0f) : glm::vec4(0.95f, 0.4f, 0.3f, 1.0f);
    }
    if (TextLabel* s = stars.Get()) s->text = StarText(stats.Stars());
    if (TextLabel* l = lines.Get()) {
        l->text = "Footmen left: " + std::to_string(stats.footmenLeft) + "\n" +
                  "Hostages freed: " + std::to_string(stats.hostagesFreed) + "\n" +
                  "Perfect releases: " + std::to_string(stats.perfectReleases) + "\n" +
                  "Archers felled: " + std::to_string(stats.archersFelled) + "\n" +
                  "Army felled: " + std::to_string(stats.armyFelled) + "\n" +
                  "Score: " + std::to_string(stats.Score());
    }
    if (TextLabel* b = buttonLabel.Get()) b->text = stats.won ? "NEXT" : "RETRY";
    object->SetActive(true);
}

void EndScreen::Hide() {
    if (SceneObject* object = panel.Get()) object->SetActive(false);
}

bool EndScreen::Shows() const {
    const SceneObject* object = panel.Get();
    return object && object->ActiveInHierarchy();
}

std::optional<glm::vec2> EndScreen::ButtonScreenPoint() const {
    const Button* pressable = button.Get();
    if (!Shows() || !pressable) return std::nullopt;
    const UiRect* rect = pressable->GetSceneObject().GetComponent<UiRect>();
    if (!rect) return std::nullopt;
    return rect->PivotScreenPosition();
}

const TextLabel* EndScreen::ButtonLabel() const { return buttonLabel.Get(); }
const TextLabel* EndScreen::Lines() const { return lines.Get(); }

void EndScreen::Pressed() {
    if (!Shows()) return;
    GetEngine().GetAudio().PlaySound(GameSounds::button);
    Hide();
    if (GameController* game = GameController::Instance) game->NextLevel();
}

}  // namespace legion
