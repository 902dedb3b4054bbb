#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/bounds.h"

namespace legion {

// Vertex and index data of a mesh on the CPU side. Each vertex carries the index of the bone
// it follows in a skinned renderer's bone list; a plain mesh renderer ignores it. Triangles
// are wound so that cross(b - a, c - a) points out of the front face.
class Mesh {
public:
    explicit Mesh(std::string meshName = "Mesh");

    // Unique for the life of the process, so a renderer can batch and cache by it.
    uint64_t Id() const { return id; }
    const std::string& Name() const { return name; }
    // Bumped on every change, so a renderer knows when to upload again.
    uint64_t Version() const { return version; }

    uint32_t AddVertex(const glm::vec3& position, const glm::vec3& normal, const glm::vec4& color, uint16_t bone);
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    void Clear();

    size_t VertexCount() const { return positions.size(); }
    size_t TriangleCount() const { return indices.size() / 3; }
    const std::vector<glm::vec3>& Positions() const { return positions; }
    const std::vector<glm::vec3>& Normals() const { return normals; }
    const std::vector<glm::vec4>& Colors() const { return colors; }
    const std::vector<uint16_t>& BoneIndices() const { return boneIndices; }
    const std::vector<uint32_t>& Indices() const { return indices; }

    // Bounds of every vertex, and of the vertices of each bone in that bone's own space.
    const Bounds& GetBounds() const { return bounds; }
    size_t BoneCount() const { return boneBounds.size(); }  // highest bone index used, plus one
    const Bounds& BoneBounds(size_t bone) const;

private:
    uint64_t id;
    std::string name;
    uint64_t version = 0;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec4> colors;
    std::vector<uint16_t> boneIndices;
    std::vector<uint32_t> indices;
    Bounds bounds;
    std::vector<Bounds> boneBounds;
};

}  // namespace legion
