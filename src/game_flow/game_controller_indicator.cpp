// The volley warning, its slow-motion tutorial and the perfect badge.
#include "game_flow/game_controller.h"

#include "sounds/game_sounds.h"
#include "platform/services/audio.h"
#include "platform/ui/canvas_group.h"
#include "platform/engine/engine.h"
#include "platform/ui/image.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/animation/tweens.h"

namespace legion {

namespace {

// TutorCount() is compared with this before the hint is scheduled, and DoPerfect raises that count
// by one.
constexpr int tutorLessons = 2;  // perfect releases after which the slow motion is no longer offered
constexpr float slowTimeScale = 0.1f;

}  // namespace

// The fades and timers run in real time because the slow motion started below would stretch them:
// at a scale of 0.1 a 0.3 s fade would last up to 3 s.
void GameController::ShowIndicator() {
    CanvasGroup* indicator = cgShieldIndicator.Get();
    if (indicator) {
        Tweens::Fade(*indicator, 1.0f, 0.3f).SetRealTime();
        Transform& t = indicator->GetTransform();
        t.SetLocalRotation(Transform::FromEuler({40.0f, 0.0f, -25.0f}));
        Tweens::LocalRotation(t, Transform::FromEuler({40.0f, 0.0f, -7.0f}), 0.5f).SetEase(Ease::OutCubic);
    }
    if (TutorCount() >= tutorLessons) return;

    // The handle is kept so that DoPerfect can cancel the hint. hasInput is read when the call
    // fires, so a finger lifted within the 0.3 s brings up no hint.
    tutorHint = Tweens::Call(
                    0.3f,
                    [this] {
                        if (!hasInput) return;
                        if (CanvasGroup* tutor = cgTutor.Get()) Tweens::Fade(*tutor, 1.0f, 0.3f).SetRealTime();
                        if (Image* fade = imgTutorFade.Get()) {
                            fade->SetEnabled(true);
                            Tweens::Fade(*fade, 0.5f, 0.3f).SetRealTime();
                        }
                    },
                    this)
                    .SetRealTime();
    // Slides the time scale from 1 to 0.1. Once the finger is up the steps write nothing, so the
    // scale stays where it was until HideIndicator sets it back to 1.
    tutorSlowMotion = Tweens::Number(
                          1.0f, slowTimeScale, 0.25f,
                          [this](float value) {
                              if (hasInput) GetEngine().GetTime().SetTimeScale(value);
                          },
                          this)
                          .SetRealTime();
}

// Restores the time scale first and whether or not the interface objects still exist, so play
// cannot stay slow for want of a widget.
void GameController::HideIndicator() {
    GetEngine().GetTime().SetTimeScale(1.0f);
    if (CanvasGroup* indicator = cgShieldIndicator.Get()) Tweens::Fade(*indicator, 0.0f, 0.3f).SetRealTime();
    if (CanvasGroup* tutor = cgTutor.Get()) Tweens::Fade(*tutor, 0.0f, 0.3f).SetRealTime();
    Image* fade = imgTutorFade.Get();
    if (fade && fade->Enabled()) {
        // The image may be gone when the fade ends, so the callback holds a Ref and tests it
        // instead of keeping the raw pointer.
        Ref<Image> ref(*fade);
        Tweens::Fade(*fade, 0.0f, 0.3f).SetRealTime().OnComplete([ref] {
            if (Image* image = ref.Get()) image->SetEnabled(false);
        });
    }
}

void GameController::DoPerfect() {
    // The release answered the warning: the hint still to come and the slowing still under way
    // must not come back should the finger go down again at once.
    tutorHint.Kill();
    tutorSlowMotion.Kill();
    SetTutorCount(TutorCount() + 1);
    ++stats.perfectReleases;
    GetEngine().GetAudio().PlaySound(GameSounds::perfect);
    // The count, the statistics and the sound are done before this test, so a missing badge costs
    // nothing but the picture.
    Image* badge = imgPerfect.Get();
    if (!badge) return;
    badge->SetEnabled(true);
    Tweens::Fade(*badge, 1.0f, 0.3f).SetEase(Ease::OutCubic);
    Transform& t = badge->GetTransform();
    t.SetLocalScale(glm::vec3(0.1f));
    Tweens::Scale(t, glm::vec3(1.0f), 0.3f).SetEase(Ease::OutBack, 8.0f);
    Ref<Image> ref(*badge);
    // The delay lets the 0.3 s fade-in finish and the badge stand; it is gone and disabled about
    // 1.5 s after the release.
    Tweens::Fade(*badge, 0.0f, 0.5f).SetEase(Ease::OutCubic).SetDelay(1.0f).OnComplete([ref] {
        if (Image* image = ref.Get()) image->SetEnabled(false);
    });
}

void GameController::OnInputStart(glm::vec3 /*position*/) { hasInput = true; }

void GameController::OnInput(glm::vec3 /*position*/) {}

void GameController::OnInputEnd(glm::vec3 /*position*/) {
    // Cleared at once, while hiding waits 0.1 s, so a hint or slowing step due in between already
    // finds the finger up.
    hasInput = false;
    Tweens::Call(
        0.1f, [this] { HideIndicator(); }, this)
        .SetRealTime();
}

}  // namespace legion
