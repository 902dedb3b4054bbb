#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/camera_pose.h"
#include "platform/core/engine_module.h"
#include "platform/core/ref.h"

namespace legion {

class Time;
class VirtualCamera;

// Drives the main camera from the live virtual camera: the enabled one of highest priority,
// the latest enabled on a tie. When the live camera changes, the main camera blends from
// where it is to the new one over blendDuration seconds of game time, eased in and out.
class CameraRig : public EngineModule {
public:
    CameraRig(const Time& engineTime, const Screen& screen);

    Camera& Main() { return main; }
    const Camera& Main() const { return main; }

    VirtualCamera* Live() const;
    bool IsBlending() const { return blending; }
    float BlendDuration() const { return blendDuration; }
    void SetBlendDuration(float seconds);

    // Called by virtual cameras as they are switched on and off.
    void AddCamera(VirtualCamera& camera);
    void RemoveCamera(VirtualCamera& camera);

    // Blends that climb: with an arc of h metres, a blend's height leads its travel (an ease-out
    // where the travel eases in and out) and bulges h metres above the straight line at its middle,
    // so a low view rises over what stands between it and the next. 0, the default, is straight.
    void SetBlendArc(float metres) { blendArc = metres; }
    float BlendArc() const { return blendArc; }

    // Shakes the view for `seconds` of real time, `amplitude` world units at first and fading
    // out; a stronger or longer shake asked for meanwhile takes over. Game time is not touched.
    void Shake(float amplitude, float seconds);
    bool IsShaking() const { return shakeLeft > 0.0f; }

    void LateFrame() override;

private:
    VirtualCamera* PickLive() const;
    void FollowLive(float dt);
    void ApplyShake();

    const Time& time;
    Camera main;
    std::vector<Ref<VirtualCamera>> cameras;
    Ref<VirtualCamera> live;
    uint64_t enableCount = 0;
    float blendDuration = 1.0f;
    float blendArc = 0.0f;
    bool shownAny = false;
    bool blending = false;
    float blendElapsed = 0.0f;
    CameraPose blendFrom;
    float shakeAmplitude = 0.0f;
    float shakeDuration = 0.0f;
    float shakeLeft = 0.0f;
};

}  // namespace legion
