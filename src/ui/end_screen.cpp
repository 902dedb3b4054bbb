/*
 * Builds the panel once at creation, leaves it inactive, and from then on fills, shows and hides
 * it. Show writes the outcome, stars, number lines and button caption before it activates the
 * panel; a press hides the panel and then tells the listeners of OnButtonPressed. Two switches
 * decide what is seen: the panel's active state follows Show and Hide, the canvas's enabled state
 * follows the pause, so a shown panel comes back by itself when play resumes.
 */
#include "ui/end_screen.h"

#include <string>

#include "sounds/game_sounds.h"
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

// Built in two steps, which also keeps a compiler's overlap warning quiet.
std::string Line(const char* caption, int32_t value) {
    std::string text(caption);
    text += std::to_string(value);
    return text;
}

// LevelStats::Stars gives at most 3, so a full win lights the whole row.
constexpr int starCount = 3;
// Show's array of texts has this size and is indexed by the labels built here, so a new line needs
// both changed.
constexpr int lineCount = 6;
const glm::vec4 starLit{1.0f, 0.82f, 0.2f, 1.0f};
const glm::vec4 starDark{0.3f, 0.27f, 0.22f, 1.0f};

}  // namespace

EndScreen* EndScreen::Instance = nullptr;

LEGION_REGISTER_COMPONENT(EndScreen) {}

void EndScreen::OnCreated() {
    Instance = this;
    Build();
}

void EndScreen::OnFirstFrame() {}

void EndScreen::OnLateFrame() {
    // The pause panel lies on the main canvas, under this one: while paused, this one steps aside.
    Canvas* own = canvas.Get();
    const bool wanted = !GetEngine().GetTime().Paused();
    if (own && own->Enabled() != wanted) own->SetEnabled(wanted);
}

void EndScreen::OnDestroyed() {
    // A newer screen may already have registered itself; its entry must stay.
    if (Instance == this) Instance = nullptr;
}

void EndScreen::Build() {
    SceneObject& root = GetSceneObject().CreateChild("End Canvas");
    Canvas& own = root.AddComponent<Canvas>();
    own.sortOrder = endScreenSortOrder;
    canvas = Ref(own);

    SceneObject& dim = root.CreateChild("End Panel");
    // Anchors at 0 and 1 with no size of its own stretch the panel over the whole canvas.
    Rect(dim, glm::vec2(0.0f), glm::vec2(1.0f), glm::vec2(0.0f), glm::vec2(0.0f));
    // The dimming catches every press, so only the button answers one.
    dim.AddComponent<Image>().color = glm::vec4(0.05f, 0.03f, 0.02f, 0.72f);
    panel = Ref(dim);

    title = Ref(Label(dim, "End Title", {0.0f, 600.0f}, {1000.0f, 160.0f}, 130.0f));
    for (int i = 0; i < starCount; ++i) {
        // x comes to -190, 0 and 190; the middle star sits 30 higher, at 430.
        const float x = 190.0f * static_cast<float>(i - 1);
        TextLabel& star = Label(dim, "End Star", {x, 400.0f + (i == 1 ? 30.0f : 0.0f)}, {200.0f, 220.0f}, 240.0f);
        star.text = std::string(1, '*');
        stars.emplace_back(star);
    }
    // One label a line: the overlay's text draws a single line.
    for (int i = 0; i < lineCount; ++i) {
        // From 160 down in steps of 95: 160, 65, -30, -125, -220, -315. The last line, the score,
        // gets the larger font.
        const float y = 160.0f - 95.0f * static_cast<float>(i);
        lines.emplace_back(Label(dim, "End Line", {0.0f, y}, {900.0f, 90.0f}, i + 1 == lineCount ? 72.0f : 60.0f));
    }

    SceneObject& buttonObject = dim.CreateChild("End Button");
    Rect(buttonObject, glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, -520.0f}, {520.0f, 180.0f});
    buttonObject.AddComponent<Image>().color = glm::vec4(0.85f, 0.55f, 0.12f, 1.0f);
    Button& pressable = buttonObject.AddComponent<Button>();
    pressable.OnClicked.Add(this, &EndScreen::Pressed);
    button = Ref(pressable);
    buttonLabel = Ref(Label(buttonObject, "End Button Label", {0.0f, 0.0f}, {520.0f, 180.0f}, 84.0f));

    // Title, stars, lines and button are children of the panel, so this one switch hides them all
    // until Show.
    dim.SetActive(false);
}

void EndScreen::Show(const LevelStats& stats) {
    SceneObject* object = panel.Get();
    if (!object) return;
    if (TextLabel* t = title.Get()) {
        t->text = stats.won ? "VICTORY" : "DEFEAT";
        t->color = stats.won ? glm::vec4(1.0f, 0.9f, 0.45f, 1.0f) : glm::vec4(0.95f, 0.4f, 0.3f, 1.0f);
    }
    for (size_t i = 0; i < stars.size(); ++i) {
        if (TextLabel* star = stars[i].Get()) {
            // With two stars, indexes 0 and 1 are lit and 2 is dark; a star is written either way,
            // so none stays lit from the level before.
            star->color = static_cast<int32_t>(i) < stats.Stars() ? starLit : starDark;
        }
    }
    // In the order of the labels from the top; the score has to stay last to get the larger font.
    const std::string texts[lineCount] = {
        Line("Footmen left: ", stats.footmenLeft),         Line("Hostages freed: ", stats.hostagesFreed),
        Line("Perfect releases: ", stats.perfectReleases), Line("Archers felled: ", stats.archersFelled),
        Line("Army felled: ", stats.armyFelled),           Line("Score: ", stats.Score()),
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        if (TextLabel* line = lines[i].Get()) line->text = texts[i];
    }
    if (TextLabel* b = buttonLabel.Get()) b->text = stats.won ? "NEXT" : "RETRY";
    object->SetActive(true);
}

void EndScreen::Hide() {
    if (SceneObject* object = panel.Get()) object->SetActive(false);
}

// Asks whether the panel is active, not whether its canvas is enabled, so a panel hidden by the
// pause still counts as shown.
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
std::vector<std::string> EndScreen::LineTexts() const {
    std::vector<std::string> texts;
    for (const Ref<TextLabel>& line : lines) {
        if (const TextLabel* label = line.Get()) texts.push_back(label->text);
    }
    return texts;
}

void EndScreen::Pressed() {
    if (!Shows()) return;
    GetEngine().GetAudio().PlaySound(GameSounds::button);
    // Hidden before the event, so a listener that calls Show for another result is not undone, and
    // a second press stops at the check above.
    Hide();
    OnButtonPressed.Invoke();
}

}  // namespace legion
