#pragma once

#include <array>
#include <cstdint>

#include <glm/vec3.hpp>

#include "platform/core/bounds.h"
#include "platform/core/ref.h"

namespace legion {

class Collider;

enum class Axis : uint8_t { X, Y, Z };

enum class ColliderKind : uint8_t { Sphere, Box, Capsule };

// A collider's shape in its own object's frame, before that frame's scale.
struct ColliderGeometry {
    ColliderKind kind = ColliderKind::Sphere;
    glm::vec3 center{0.0f};
    glm::vec3 extent{0.0f};  // sphere: radius in x; box: size; capsule: radius in x, height in y
    Axis axis = Axis::Y;     // capsule only

    bool operator==(const ColliderGeometry&) const = default;
};

// How a force on a body is measured.
enum class ForceKind : uint8_t {
    Continuous,      // newtons, acting through the next physics step
    Acceleration,    // as Continuous, whatever the mass
    Impulse,         // newton-seconds, at once
    VelocityChange,  // metres per second, at once, whatever the mass
};

// Whether a query reports trigger colliders.
enum class TriggerHits : uint8_t { Include, Exclude };

// The first collider a ray or a swept sphere meets.
struct CastHit {
    Ref<Collider> collider;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // the surface's, facing the cast
    float distance = 0.0f;   // along the cast, from its origin
};

struct TouchPoint {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f};   // from the other collider towards this one
    float separation = 0.0f;  // negative when the shapes overlap
};

inline constexpr int kMaxTouchPoints = 4;

// What a component hears when one of its object's solid colliders starts or stops touching
// another. An exit carries no points: the shapes no longer touch.
struct Contact {
    Ref<Collider> own;  // the collider on the object that hears this
    Ref<Collider> other;
    std::array<TouchPoint, kMaxTouchPoints> points{};
    int pointCount = 0;
    glm::vec3 normal{0.0f};            // the points' average, from other towards own
    glm::vec3 relativeVelocity{0.0f};  // own body's velocity minus the other's, before the step
};

}  // namespace legion
