/*
 * Moves a camera's object after its follow target, turns it to its look-at target and hands out
 * the resulting pose. Enabling lists the camera with the rig and disabling takes it off again; in
 * between, UpdatePose works from where the object stood last.
 */
#include "platform/render/virtual_camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtx/norm.hpp>

#include "platform/render/camera_rig.h"
#include "platform/engine/engine.h"
#include "platform/reflect/registration.h"

namespace legion {

LEGION_REGISTER_COMPONENT(VirtualCamera) {
    type.Field("priority", &VirtualCamera::priority);
    type.Field("follow", &VirtualCamera::follow);
    type.Field("followOffset", &VirtualCamera::followOffset);
    type.Field("followDamping", &VirtualCamera::followDamping);
    type.Field("lookAt", &VirtualCamera::lookAt);
    type.Field("fieldOfView", &VirtualCamera::fieldOfView);
}

CameraPose VirtualCamera::Pose() const {
    const Transform& t = GetTransform();
    return {t.Position(), t.Rotation(), fieldOfView};
}

void VirtualCamera::UpdatePose(float dt) {
    Transform& t = GetTransform();
    if (const Transform* target = follow.Get()) {
        const glm::vec3 wanted = target->Position() + followOffset;
        if (!placed || followDamping <= 0.0f) {
            t.SetPosition(wanted);
        } else {
            // Exponential approach, so the lag is the same at any frame rate.
            const float keep = std::exp(-std::max(dt, 0.0f) / followDamping);
            // With followDamping 0.5, a step of 0.5 s keeps exp(-1), about 37%, of the gap, and
            // two steps of 0.25 s keep the same.
            t.SetPosition(wanted + (t.Position() - wanted) * keep);
        }
    }
    // Turning comes after moving, so that the direction is taken from the new position.
    if (const Transform* target = lookAt.Get()) {
        const glm::vec3 toTarget = target->Position() - t.Position();
        // A target at the camera's own position gives no direction, so the rotation stays.
        if (glm::length2(toTarget) > 1e-10f) t.LookAt(target->Position());
    }
    placed = true;
}

void VirtualCamera::OnEnabled() {
    placed = false;
    GetEngine().Cameras().AddCamera(*this);
}

void VirtualCamera::OnDisabled() { GetEngine().Cameras().RemoveCamera(*this); }

}  // namespace legion
