/*
 * Turns local placement into cached world placement and back. Setters in world space convert
 * through the parent and end in the local setters, which mark this transform and its descendants
 * dirty; the next world read recomputes the stale ancestors, then this one. So a dirty transform
 * has no clean descendant, and marking may stop at the first dirty one. Changing parents goes
 * through AttachTo, which relinks both sides and can restore the old world placement.
 */
#include "platform/core/transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/norm.hpp>

#include "platform/core/scene_object.h"

namespace legion {

namespace {

// The same matrix as translate * rotate * scale, without multiplying by the identity's zeros.
glm::mat4 LocalMatrix(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale) {
    glm::mat4 m = glm::mat4_cast(rotation);
    // Scaling the rotation's columns applies the scale before the turn, as a scale matrix on the
    // right would.
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = glm::vec4(position, 1.0f);
    return m;
}

float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // A tiny negative angle can round up to 360 itself: -0.000001 + 360 is 360 as a float. Taking
    // it to 0 keeps the result below 360.
    if (d >= 360.0f - 1e-4f) d = 0.0f;
    return d;
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    if (glm::length2(forward) < 1e-12f) return glm::quat(1, 0, 0, 0);
    const glm::vec3 z = glm::normalize(forward);
    glm::vec3 x = glm::cross(up, z);
    // With up along the line of sight the cross product vanishes, so world z stands in for up:
    // looking along +y with up +y gives x = (-1, 0, 0) and y = (0, 0, 1). If z is in line as well,
    // x becomes the world's +x.
    if (glm::length2(x) < 1e-12f) x = glm::cross(glm::vec3(0, 0, 1), z);
    if (glm::length2(x) < 1e-12f) x = glm::vec3(1, 0, 0);
    x = glm::normalize(x);
    const glm::vec3 y = glm::cross(z, x);
    return glm::quat_cast(glm::mat3(x, y, z));
}

}  // namespace

Transform::Transform(SceneObject& object) : owner(object) {}

glm::quat Transform::FromEuler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // The rightmost factor turns first. ToEuler reads its matrix entries for exactly this product,
    // so the two must change together.
    return qy * qx * qz;
}

glm::vec3 Transform::ToEuler(const glm::quat& rotation) {
    // For R = Ry * Rx * Rz: m12 = -sin x, m02/m22 give y, m10/m11 give z (row, column).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    auto at = [&m](int row, int col) { return m[col][row]; };
    // Rounding can push the entry just past 1, where asin would return NaN.
    const float sx = std::clamp(-at(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx), y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        // Within about a quarter of a degree of straight up or down, y and z turn about the same
        // line and only their combination can be recovered. All of it goes to y: (90, 30, 10)
        // comes back as about (90, 20, 0), the same rotation.
        y = std::atan2(-at(2, 0), at(0, 0));
        z = 0.0f;
    }
    const glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
    return {Wrap360(d.x), Wrap360(d.y), Wrap360(d.z)};
}

Transform* Transform::Find(const std::string& childName) const {
    for (Transform* child : children) {
        if (child->owner.Name() == childName) return child;
    }
    return nullptr;
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent) t = t->parent;
    return t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent) {
        if (t == &other) return true;
    }
    return false;
}

void Transform::MarkSubtreeDirty() {
    dirty = true;
    for (Transform* child : children) child->MarkDirty();
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    localPosition = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const glm::quat& r) {
    localRotation = glm::normalize(r);
    MarkDirty();
}

void Transform::SetLocalScale(const glm::vec3& s) {
    localScale = s;
    MarkDirty();
}

glm::vec3 Transform::LocalEulerAngles() const { return ToEuler(localRotation); }

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(FromEuler(degrees)); }

void Transform::UpdateWorld() const {
    const glm::mat4 local = LocalMatrix(localPosition, localRotation, localScale);
    if (parent) {
        // The parent's rotation and scale are current once its matrix is.
        world = parent->LocalToWorld() * local;
        worldRotation = glm::normalize(parent->worldRotation * localRotation);
        // Multiplied axis by axis, so under a turned parent with uneven scale it leaves out the
        // skew that the matrix holds.
        worldScale = parent->worldScale * localScale;
    } else {
        world = local;
        worldRotation = localRotation;
        worldScale = localScale;
    }
    dirty = false;
}

glm::mat4 Transform::WorldToLocal() const {
    // Containers of spawned objects (every arrow in flight sets its position under one each
    // step) sit at the origin unturned: their inverse is themselves, the value inverse() gives
    // (bar the sign of its zeros).
    const glm::mat4& m = LocalToWorld();
    if (m == glm::mat4(1.0f)) return m;
    return glm::inverse(m);
}

void Transform::SetPosition(const glm::vec3& p) {
    // Under an unturned parent at (10, 0, 0) with scale 2, the world point (14, 0, 0) becomes
    // local (2, 0, 0).
    SetLocalPosition(parent ? glm::vec3(parent->WorldToLocal() * glm::vec4(p, 1.0f)) : p);
}

void Transform::SetRotation(const glm::quat& r) { SetLocalRotation(parent ? glm::inverse(parent->Rotation()) * r : r); }

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
    SetPosition(p);
    SetRotation(r);
}

glm::vec3 Transform::EulerAngles() const { return ToEuler(Rotation()); }

void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(FromEuler(degrees)); }

glm::vec3 Transform::Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::Right() const { return Rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::Up() const { return Rotation() * glm::vec3(0, 1, 0); }

void Transform::SetForward(const glm::vec3& direction) { SetRotation(LookRotation(direction, {0, 1, 0})); }

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
    SetRotation(LookRotation(worldPoint - Position(), worldUp));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const { return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f)); }

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& worldPoint) const {
    return glm::vec3(WorldToLocal() * glm::vec4(worldPoint, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return Rotation() * local; }

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& worldDir) const { return glm::inverse(Rotation()) * worldDir; }

void Transform::Translate(const glm::vec3& worldOffset) { SetPosition(Position() + worldOffset); }

// Multiplying on the right turns about the object's own axes; on the left it would turn about the
// parent's.
void Transform::Rotate(const glm::vec3& eulerDegrees) { SetLocalRotation(localRotation * FromEuler(eulerDegrees)); }

void Transform::AttachTo(Transform* newParent, bool keepWorld) {
    // These reads go through the old parent, so they must come before the links change.
    const glm::vec3 worldPos = Position();
    const glm::quat worldRot = Rotation();
    const glm::vec3 scaleBefore = LossyScale();
    if (parent) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent = newParent;
    if (parent) parent->children.push_back(this);
    dirty = false;  // force the walk below to reach every descendant
    MarkDirty();
    if (!keepWorld) return;
    if (parent) {
        const glm::vec3 ps = parent->LossyScale();
        auto safeDiv = [](float a, float b) { return std::abs(b) > 1e-12f ? a / b : a; };
        // LossyScale is a plain product per axis, so dividing restores it: a scale of 2 under a
        // parent of scale 4 becomes 0.5. Where the parent's scale is about 0, the old world scale
        // is taken as the local one.
        localScale = {safeDiv(scaleBefore.x, ps.x), safeDiv(scaleBefore.y, ps.y), safeDiv(scaleBefore.z, ps.z)};
    } else {
        localScale = scaleBefore;
    }
    SetRotation(worldRot);
    SetPosition(worldPos);
}

}  // namespace legion
