#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/ext/vector_uint4_sized.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/bounds.h"
#include "platform/assets/mesh_vertex.h"

namespace legion {

// Vertex and index data of a mesh on the CPU side. Each vertex carries the index of the bone
// it follows in a skinned renderer's bone list; a plain mesh renderer ignores it. Triangles
// are wound so that cross(b - a, c - a) points out of the front face.
//
// Meshes read from vertex lists may also carry texture coordinates and blend up to four bones
// per vertex. Such a mesh is written in the space it was bound in, and the inverse of each
// bone's bind placement takes a vertex from there into that bone's space; without them a bone's
// vertices are already in its space, as primitive parts are.
class Mesh {
public:
    explicit Mesh(std::string meshName = "Mesh");

    // Unique for the life of the process, so a renderer can batch and cache by it.
    uint64_t Id() const { return id; }
    const std::string& Name() const { return name; }
    // Bumped on every change, so a renderer knows when to upload again.
    uint64_t Version() const { return version; }

    uint32_t AddVertex(const glm::vec3& position, const glm::vec3& normal, const glm::vec4& color, uint16_t bone);
    uint32_t AddVertex(const MeshVertex& vertex);
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    void Clear();
    void SetInverseBindMatrices(std::vector<glm::mat4> matrices);
    // Gives every vertex texture coordinates from now on, zeros for those before.
    void StartTexCoords();

    size_t VertexCount() const { return positions.size(); }
    size_t TriangleCount() const { return indices.size() / 3; }
    const std::vector<glm::vec3>& Positions() const { return positions; }
    const std::vector<glm::vec3>& Normals() const { return normals; }
    const std::vector<glm::vec4>& Colors() const { return colors; }
    const std::vector<uint16_t>& BoneIndices() const { return boneIndices; }
    const std::vector<uint32_t>& Indices() const { return indices; }
    // Empty unless a vertex list gave them: primitive parts have no texture coordinates.
    const std::vector<glm::vec2>& TexCoords() const { return texCoords; }
    bool HasTexCoords() const { return textured; }
    // Four bone indices and four weights per vertex; empty unless a vertex blends bones.
    const std::vector<glm::u16vec4>& Joints() const { return joints; }
    const std::vector<glm::vec4>& Weights() const { return weights; }
    bool HasWeights() const { return weighted; }
    // By bone slot; empty when the vertices are already in their bones' spaces.
    const std::vector<glm::mat4>& InverseBindMatrices() const { return inverseBinds; }

    // Bounds of every vertex, and of the vertices of each bone as they are written (in the bone's
    // own space, or in the bind space when the mesh has inverse bind matrices). A blending vertex
    // counts in the bounds of every bone it has weight on, so the posed bounds of all its bones
    // hold it wherever the blend puts it.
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
    std::vector<glm::vec2> texCoords;
    std::vector<glm::u16vec4> joints;
    std::vector<glm::vec4> weights;
    std::vector<glm::mat4> inverseBinds;
    bool textured = false;
    bool weighted = false;
    Bounds bounds;
    std::vector<Bounds> boneBounds;
};

}  // namespace legion
