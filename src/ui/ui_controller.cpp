/*
 * Shows and hides the widgets of the main scene through fades, activation and tint, and applies
 * the sound and vibration settings. ToMain and ToGame swap the start screen and play, Win and Fail
 * bring in a result banner, and both swaps clear the banners again. The widget references are
 * tested before use, so an unset one is passed over. The settings take one path at start and on a
 * press: the stored integer is read, and ShowAudio or ShowVibro then sets the service and the icon
 * together, so the two agree.
 */
#include "ui/ui_controller.h"

#include "sounds/game_sounds.h"
#include "platform/services/audio.h"
#include "platform/ui/button.h"
#include "platform/render/camera.h"
#include "platform/render/camera_rig.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/animation/clip_player.h"
#include "platform/engine/engine.h"
#include "platform/ui/image.h"
#include "platform/reflect/registration.h"
#include "platform/core/scene_object.h"
#include "platform/services/settings_store.h"
#include "platform/assets/sprite.h"
#include "platform/ui/text_label.h"
#include "platform/core/transform.h"
#include "platform/animation/tweens.h"

namespace legion {

// Null until a controller's OnCreated has run, and null again once that controller is destroyed,
// so users must test it.
UIController* UIController::Instance = nullptr;

// The quoted names are separate from the C++ members: renaming a member leaves its registered name
// as it was until the string is changed too.
LEGION_REGISTER_COMPONENT(UIController) {
    type.Field("canvas", &UIController::canvas);
    type.Field("cgStart", &UIController::cgStart);
    type.Field("imgFade", &UIController::imgFade);
    type.Field("imgTitle", &UIController::imgTitle);
    type.Field("imgFail", &UIController::imgFail);
    type.Field("imgWin", &UIController::imgWin);
    type.Field("txtLevel", &UIController::txtLevel);
    type.Field("txtNotice", &UIController::txtNotice);
    type.Field("cgTutor", &UIController::cgTutor);
    type.Field("animTutor", &UIController::animTutor);
    type.Field("btnVibro", &UIController::btnVibro);
    type.Field("imgVibro", &UIController::imgVibro);
    type.Field("spVibroOn", &UIController::spVibroOn);
    type.Field("spVibroOff", &UIController::spVibroOff);
    type.Field("btnAudio", &UIController::btnAudio);
    type.Field("imgAudio", &UIController::imgAudio);
    type.Field("spAudioOn", &UIController::spAudioOn);
    type.Field("spAudioOff", &UIController::spAudioOff);
    type.Method("SwitchAudio", &UIController::SwitchAudio);
    type.Method("SwitchVibro", &UIController::SwitchVibro);
    type.Method("ToMain", &UIController::ToMain);
    type.Method("ToGame", &UIController::ToGame);
}

void UIController::OnCreated() { Instance = this; }

void UIController::OnDestroyed() {
    // Cleared only while it still points here, so that a newer controller that has already taken
    // the place is not wiped out by the old one going.
    if (Instance == this) Instance = nullptr;
}

void UIController::OnFirstFrame() {
    // Puts the stored choices into the audio and vibration services as well as the icons, before
    // the player can see or hear a stale state.
    LoadAudio();
    LoadVibro();
    // The store has already logged the details; the player hears of it once, in words of play.
    if (GetEngine().Settings().TakeResetNotice()) ShowNotice(resetNotice);
}

void UIController::ShowNotice(const char* text) {
    TextLabel* label = txtNotice.Get();
    if (!label) return;
    label->text = text;
    label->GetSceneObject().SetActive(true);
    // The label may be gone before the wait ends, so the callback holds a Ref and looks it up
    // again instead of keeping the raw pointer.
    Ref<TextLabel> ref(*label);
    // Runs on real time, so that stopped game time does not keep the notice on screen for longer
    // than noticeSeconds.
    Tweens::Call(
        noticeSeconds,
        [ref] {
            if (TextLabel* shown = ref.Get()) shown->GetSceneObject().SetActive(false);
        },
        this)
        .SetRealTime();
}

void UIController::ToMain() {
    if (ClipPlayer* anim = animTutor.Get()) anim->Play();
    if (CanvasGroup* tutor = cgTutor.Get()) Tweens::Fade(*tutor, 1.0f, 0.3f);
    // Every start screen says which level comes and how to play it, not only the first.
    if (CanvasGroup* start = cgStart.Get()) Tweens::Fade(*start, 1.0f, 0.3f);
    if (TextLabel* label = txtLevel.Get()) label->GetSceneObject().SetActive(true);
    if (Image* title = imgTitle.Get()) {
        // ToGame left the title at alpha 0 and inactive, so both have to be undone here;
        // activating it alone would show nothing. The tint goes back to plain opaque white.
        title->color = glm::vec4(1.0f);
        title->GetSceneObject().SetActive(true);
    }
    HideBanners();
}

void UIController::HideBanners() {
    if (Image* fail = imgFail.Get()) fail->GetSceneObject().SetActive(false);
    if (Image* win = imgWin.Get()) win->GetSceneObject().SetActive(false);
}

void UIController::ToGame() {
    if (ClipPlayer* anim = animTutor.Get()) anim->Stop();
    if (CanvasGroup* tutor = cgTutor.Get()) Tweens::Fade(*tutor, 0.0f, 0.3f);
    if (CanvasGroup* start = cgStart.Get()) Tweens::Fade(*start, 0.0f, 0.3f);
    if (TextLabel* label = txtLevel.Get()) label->GetSceneObject().SetActive(true);
    // The last level's result never stays over a new one.
    HideBanners();
    if (Image* title = imgTitle.Get()) {
        // The title is switched off half a second later, when its fade completes; the Ref lets
        // that callback do nothing if the image has gone by then.
        Ref<Image> ref(*title);
        Tweens::Fade(*title, 0.0f, 0.5f).SetEase(Ease::OutCubic).OnComplete([ref] {
            if (Image* image = ref.Get()) image->GetSceneObject().SetActive(false);
        });
    }
}

void UIController::ShowBanner(Image& banner) {
    banner.GetSceneObject().SetActive(true);
    banner.GetTransform().SetLocalScale(glm::vec3(5.0f));
    banner.SetAlpha(0.0f);  // keeps the banner's own tint
    Tweens::Fade(banner, 1.0f, 0.4f).SetEase(Ease::InCubic);
    Tweens::Scale(banner.GetTransform(), glm::vec3(1.0f), 0.4f).SetEase(Ease::InCubic);
}

void UIController::Win() {
    if (Image* win = imgWin.Get()) ShowBanner(*win);
}

void UIController::Fail() {
    if (Image* fail = imgFail.Get()) ShowBanner(*fail);
}

// Covers the screen: the image goes to full alpha over t seconds and stays enabled, until FadeOut
// uncovers the scene.
void UIController::FadeIn(float t) {
    Image* fade = imgFade.Get();
    if (!fade) return;
    fade->SetEnabled(true);
    Tweens::Fade(*fade, 1.0f, t).SetEase(Ease::OutCubic);
}

void UIController::FadeOut(float t) {
    Image* fade = imgFade.Get();
    if (!fade) return;
    fade->SetEnabled(true);
    Ref<Image> ref(*fade);
    Tweens::Fade(*fade, 0.0f, t).SetEase(Ease::OutCubic).OnComplete([ref] {
        // Once transparent, the image is disabled, which is why both fades enable it before they
        // start.
        if (Image* image = ref.Get()) image->SetEnabled(false);
    });
}

void UIController::ShowAudio(bool on) {
    GetEngine().GetAudio().SetVolume(on ? 1.0f : 0.0f);
    if (Image* icon = imgAudio.Get()) icon->sprite = on ? spAudioOn : spAudioOff;
}

// The setting is stored with its sign as the switch: 1 is on, and a press negates it. From 1 it
// stores -1 and mutes; from -1 it stores 1 and restores the volume. Testing the old value against
// -1 is the same as asking whether the new one is 1, the test LoadAudio makes.
void UIController::SwitchAudio() {
    SettingsStore& store = GetEngine().Settings();
    const int32_t v = store.GetInt(audioKey, 1);
    // Negated wide: a stored minimum integer has no 32-bit negation and must not wrap to itself.
    store.SetInt(audioKey, v == INT32_MIN ? INT32_MAX : -v);
    ShowAudio(v == -1);
    // After the volume: the click of switching sound on is the first thing heard.
    GetEngine().GetAudio().PlaySound(GameSounds::button);
}

// A key not yet stored reads as 1, so a first run starts with sound on.
void UIController::LoadAudio() { ShowAudio(GetEngine().Settings().GetInt(audioKey, 1) == 1); }

void UIController::ShowVibro(bool on) {
    GetEngine().GetVibration().SetEnabled(on);
    if (Image* icon = imgVibro.Get()) icon->sprite = on ? spVibroOn : spVibroOff;
}

void UIController::SwitchVibro() {
    SettingsStore& store = GetEngine().Settings();
    // Unlike the audio switch, this turns whatever is not 1 into 1, so an odd stored value is put
    // right by one press; 1 becomes 0.
    const bool on = store.GetInt(vibrationKey, 1) != 1;
    store.SetInt(vibrationKey, on ? 1 : 0);
    ShowVibro(on);
    GetEngine().GetAudio().PlaySound(GameSounds::button);
    // Comes after ShowVibro has set the service's enabled state, so that the pulse is asked for
    // under the new setting.
    GetEngine().GetVibration().Pulse(Vibration::perfectRelease);  // what switching it on feels like
}

void UIController::LoadVibro() { ShowVibro(GetEngine().Settings().GetInt(vibrationKey, 1) == 1); }

glm::vec2 UIController::ConvertWorldToCanvasSpace(const Canvas& canvas, const glm::vec3& worldPoint) {
    const glm::vec3 viewport = Engine::Current()->Cameras().Main().WorldToViewport(worldPoint);
    const glm::vec2 size = canvas.Size();
    // Shifts the origin from the corner to the centre by taking off half the size. On a canvas of
    // 800 by 600, a viewport point of (0.75, 0.25) becomes (600 - 400, 150 - 300), or (200, -150),
    // and (0.5, 0.5) becomes (0, 0). The depth in viewport.z is dropped.
    return {viewport.x * size.x - size.x * 0.5f, viewport.y * size.y - size.y * 0.5f};
}

}  // namespace legion
