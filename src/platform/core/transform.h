#pragma once

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/core/object.h"

namespace legion {

class SceneObject;

// Placement of a scene object in its parent's frame. +x right, +y up, +z forward; Euler
// angles in degrees, applied z, then x, then y. World placement is cached and recomputed
// only after this transform or one of its ancestors changed.
class Transform : public Object {
public:
    explicit Transform(SceneObject& owner);

    SceneObject& GetSceneObject() const { return owner; }

    // Hierarchy. The parent owns the children's scene objects.
    Transform* Parent() const { return parent; }
    const std::vector<Transform*>& Children() const { return children; }
    size_t ChildCount() const { return children.size(); }
    Transform* GetChild(size_t index) const { return children[index]; }
    void ReserveChildren(size_t count) { children.reserve(count); }
    Transform* Find(const std::string& childName) const;  // a direct child by name, or null
    Transform* Root();
    bool IsChildOf(const Transform& other) const;  // true for itself too

    // Local placement.
    const glm::vec3& LocalPosition() const { return localPosition; }
    const glm::quat& LocalRotation() const { return localRotation; }
    const glm::vec3& LocalScale() const { return localScale; }
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& r);
    void SetLocalScale(const glm::vec3& s);
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // World placement. Inline: physics and visibility read these for every object every frame.
    glm::vec3 Position() const { return glm::vec3(LocalToWorld()[3]); }
    glm::quat Rotation() const {
        LocalToWorld();
        return worldRotation;
    }
    glm::vec3 LossyScale() const {
        LocalToWorld();
        return worldScale;
    }
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& r);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& r);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    const glm::mat4& LocalToWorld() const {
        if (dirty) UpdateWorld();
        return world;
    }
    glm::mat4 WorldToLocal() const;

    glm::vec3 Forward() const;
    glm::vec3 Right() const;
    glm::vec3 Up() const;
    void SetForward(const glm::vec3& direction);  // turns +z onto direction, keeping world up
    void LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = {0, 1, 0});

    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const;
    void Translate(const glm::vec3& worldOffset);
    void Rotate(const glm::vec3& eulerDegrees);  // in local space

    // Bumped whenever the world placement of this transform changes; physics compares it.
    uint64_t Version() const { return version; }
    // Asks for what writing a pose reads and writes, ahead of a sweep over many bones.
    void PrefetchPose() const {
        __builtin_prefetch(&localPosition);
        __builtin_prefetch(&version);
    }

    // Euler conversion with this engine's convention, exposed for loaders and tests.
    static glm::quat FromEuler(const glm::vec3& degrees);
    static glm::vec3 ToEuler(const glm::quat& rotation);

private:
    friend class SceneObject;
    friend class Engine;
    // Only SceneObject::SetParent changes the hierarchy, so ownership and transforms agree.
    void AttachTo(Transform* newParent, bool keepWorld);
    void MarkDirty() {
        ++version;
        if (!dirty) MarkSubtreeDirty();  // a dirty transform's descendants are dirty already
    }
    void MarkSubtreeDirty();
    void UpdateWorld() const;

    SceneObject& owner;
    Transform* parent = nullptr;
    std::vector<Transform*> children;
    // What a pose writes and what that moves on lie together, the world placement after them.
    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};
    mutable bool dirty = true;
    uint64_t version = 0;
    mutable glm::mat4 world{1.0f};
    mutable glm::quat worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 worldScale{1.0f};
};

}  // namespace legion
