#pragma once

#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/reflect/registry_access.h"

namespace legion {

class Button;
class Canvas;
class CanvasGroup;
class ClipPlayer;
class Image;
class Sprite;
class TextLabel;

// The screens of the main scene: start, play, the result banners, the full-screen fade and the
// audio toggle. It decides nothing; the game flow says when each screen shows.
class UIController : public Component {
public:
    static UIController* Instance;

    Ref<Canvas> canvas;  // held only
    Ref<CanvasGroup> cgStart;
    Ref<Image> imgFade;
    Ref<Image> imgTitle;
    Ref<Image> imgFail;
    Ref<Image> imgWin;
    Ref<TextLabel> txtLevel;
    Ref<TextLabel> txtNotice;  // a line for the player, such as the reset of damaged progress
    Ref<CanvasGroup> cgTutor;
    Ref<ClipPlayer> animTutor;
    Ref<Button> btnVibro;  // held only
    Ref<Image> imgVibro;
    std::shared_ptr<Sprite> spVibroOn;
    std::shared_ptr<Sprite> spVibroOff;
    Ref<Button> btnAudio;
    Ref<Image> imgAudio;
    std::shared_ptr<Sprite> spAudioOn;
    std::shared_ptr<Sprite> spAudioOff;

    void ToMain();
    void ToGame();
    void Win();
    void Fail();
    void FadeIn(float t);
    void FadeOut(float t);
    void SwitchAudio();
    void SwitchVibro();

    // A world point on a canvas whose origin is its centre, as the main camera sees it.
    static glm::vec2 ConvertWorldToCanvasSpace(const Canvas& canvas, const glm::vec3& worldPoint);

    static constexpr const char* audioKey = "Settings.audio";
    static constexpr const char* vibrationKey = "Settings.vibration";  // 1 on, anything else off
    static constexpr const char* resetNotice = "progress could not be read and was reset";
    static constexpr float noticeSeconds = 6.0f;  // real time

protected:
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;

private:
    LEGION_REGISTRY_ACCESS(UIController);
    void LoadAudio();
    void LoadVibro();
    void ShowBanner(Image& banner);
    void HideBanners();
    void ShowAudio(bool on);
    void ShowVibro(bool on);
    void ShowNotice(const char* text);
};

}  // namespace legion
