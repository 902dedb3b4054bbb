#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace legion {

// Shapes of the low-poly parts that soldiers, weapons and props are built of. Round shapes
// stand along +y; the plane faces +y, the quad faces -z (towards a camera looking along +z).
enum class PrimitiveShape { Box, Sphere, Capsule, Cylinder, Cone, Plane, Quad };

// One part of a composite mesh: a primitive of the given full size, turned by Euler angles
// (degrees) and moved by offset in the space of the bone it is bound to.
struct MeshPart {
    PrimitiveShape shape = PrimitiveShape::Box;
    glm::vec3 offset{0.0f};
    glm::vec3 rotation{0.0f};
    glm::vec3 size{1.0f};
    glm::vec4 color{1.0f};
    int bone = 0;       // index into the skinned renderer's bone list
    int segments = 12;  // around round shapes; 3 at least
};

}  // namespace legion
