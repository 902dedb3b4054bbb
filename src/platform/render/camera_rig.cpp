#include "platform/render/camera_rig.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/animation/easing.h"
#include "platform/core/time.h"
#include "platform/render/virtual_camera.h"

namespace legion {

CameraRig::CameraRig(const Time& engineTime, const Screen& screen) : time(engineTime), main(screen) {}

VirtualCamera* CameraRig::Live() const { return live.Get(); }

void CameraRig::SetBlendDuration(float seconds) { blendDuration = std::max(seconds, 0.0f); }

void CameraRig::AddCamera(VirtualCamera& camera) {
    camera.enabledOrder = ++enableCount;
    const Ref<VirtualCamera> ref(&camera);
    if (std::find(cameras.begin(), cameras.end(), ref) == cameras.end()) cameras.push_back(ref);
}

void CameraRig::RemoveCamera(VirtualCamera& camera) {
    const Ref<VirtualCamera> ref(&camera);
    cameras.erase(std::remove(cameras.begin(), cameras.end(), ref), cameras.end());
}

VirtualCamera* CameraRig::PickLive() const {
    VirtualCamera* best = nullptr;
    for (const Ref<VirtualCamera>& ref : cameras) {
        VirtualCamera* c = ref.Get();
        if (!c) continue;
        if (!best || c->priority > best->priority || (c->priority == best->priority && c->enabledOrder > best->enabledOrder)) {
            best = c;
        }
    }
    return best;
}

void CameraRig::Shake(float amplitude, float seconds) {
    if (amplitude <= 0.0f || seconds <= 0.0f) return;
    const float now = shakeDuration > 0.0f ? shakeAmplitude * shakeLeft / shakeDuration : 0.0f;
    if (amplitude < now && seconds < shakeLeft) return;
    shakeAmplitude = amplitude;
    shakeDuration = seconds;
    shakeLeft = seconds;
}

void CameraRig::ApplyShake() {
    // Without a live camera nobody sets the pose again, so an offset would add up.
    if (shakeLeft <= 0.0f || !live.Get()) return;
    shakeLeft = std::max(0.0f, shakeLeft - time.UnscaledDeltaTime());
    const float strength = shakeAmplitude * shakeLeft / shakeDuration;
    // Incommensurate frequencies, so the view wanders rather than buzzes; no random numbers, so
    // a shake never changes what the game's generator draws next.
    const float t = shakeDuration - shakeLeft;
    CameraPose pose = main.Pose();
    pose.position += glm::vec3(std::sin(t * 71.0f), std::sin(t * 53.0f + 1.3f), 0.0f) * strength;
    main.SetPose(pose);
}

void CameraRig::LateFrame() {
    FollowLive(time.DeltaTime());
    ApplyShake();
}

void CameraRig::FollowLive(float dt) {
    std::erase_if(cameras, [](const Ref<VirtualCamera>& c) { return !c; });
    for (const Ref<VirtualCamera>& ref : cameras) ref->UpdatePose(dt);

    VirtualCamera* next = PickLive();
    if (next != live.Get()) {
        // The first camera ever shown is a cut; later changes blend from wherever the view is now,
        // so a change in the middle of a blend does not jump.
        blending = next && shownAny && blendDuration > 0.0f;
        blendElapsed = 0.0f;
        blendFrom = main.Pose();
        live = next;
    }
    if (!next) return;

    shownAny = true;
    const CameraPose target = next->Pose();
    if (!blending) {
        main.SetPose(target);
        return;
    }
    blendElapsed += dt;
    // Frame times summed in floats fall a hair short of a whole second.
    const bool done = blendElapsed + 1e-4f >= blendDuration;
    const float k = done ? 1.0f : EvaluateEase(Ease::InOutCubic, blendElapsed / blendDuration);
    CameraPose pose;
    pose.position = blendFrom.position + (target.position - blendFrom.position) * k;
    if (blendArc > 0.0f) {
        const float u = done ? 1.0f : blendElapsed / blendDuration;
        const float rise = EvaluateEase(Ease::OutCubic, u);
        pose.position.y =
            blendFrom.position.y + (target.position.y - blendFrom.position.y) * rise + blendArc * std::sin(3.14159265f * u);
    }
    pose.rotation = glm::slerp(blendFrom.rotation, target.rotation, k);
    pose.fieldOfView = blendFrom.fieldOfView + (target.fieldOfView - blendFrom.fieldOfView) * k;
    main.SetPose(pose);
    if (done) blending = false;
}

}  // namespace legion
