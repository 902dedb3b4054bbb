#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace legion {

// An axis-aligned box. A default box is empty: it holds no point until one is added.
class Bounds {
public:
    Bounds() = default;
    Bounds(const glm::vec3& minCorner, const glm::vec3& maxCorner);
    static Bounds FromCenterSize(const glm::vec3& center, const glm::vec3& size);

    bool IsEmpty() const { return empty; }
    const glm::vec3& Min() const { return min; }
    const glm::vec3& Max() const { return max; }
    glm::vec3 Center() const { return (min + max) * 0.5f; }
    glm::vec3 Size() const { return empty ? glm::vec3(0.0f) : max - min; }

    void Encapsulate(const glm::vec3& point);
    void Encapsulate(const Bounds& other);
    void Expand(float amount);  // grows every side by amount
    bool Contains(const glm::vec3& point) const;

    // The box around this box's corners after the matrix moved them.
    Bounds Transformed(const glm::mat4& matrix) const;

private:
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    bool empty = true;
};

}  // namespace legion
