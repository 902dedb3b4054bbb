/*
 * Builds a mesh as parallel per-vertex arrays and a triangle index list, growing the whole box and
 * one box per bone as vertices arrive. Each edit that takes effect raises version, so a change can
 * be noticed by comparing numbers.
 */
#include "platform/mesh.h"

#include <atomic>

#include "platform/log.h"

namespace legion {

namespace {
std::atomic<uint64_t> nextMeshId{1};
const Bounds kNoBounds;
}  // namespace

Mesh::Mesh(std::string meshName) : id(nextMeshId.fetch_add(1)), name(std::move(meshName)) {}

uint32_t Mesh::AddVertex(const glm::vec3& position, const glm::vec3& normal, const glm::vec4& color, uint16_t bone) {
    positions.push_back(position);
    normals.push_back(normal);
    colors.push_back(color);
    boneIndices.push_back(bone);
    bounds.Encapsulate(position);
    // A first vertex on bone 5 makes six boxes, of which 0 to 4 stay as constructed.
    if (bone >= boneBounds.size()) boneBounds.resize(static_cast<size_t>(bone) + 1);
    boneBounds[bone].Encapsulate(position);
    ++version;
    return static_cast<uint32_t>(positions.size() - 1);
}

void Mesh::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    const size_t count = positions.size();
    // Checked against the vertices present now, so they must be added before the triangles that
    // use them.
    if (a >= count || b >= count || c >= count) {
        Log::Error("mesh '" + name + "': triangle names a vertex it does not have; skipped");
        return;
    }
    indices.insert(indices.end(), {a, b, c});
    ++version;
}

void Mesh::Clear() {
    positions.clear();
    normals.clear();
    colors.clear();
    boneIndices.clear();
    indices.clear();
    bounds = {};
    boneBounds.clear();
    ++version;
}

const Bounds& Mesh::BoneBounds(size_t bone) const { return bone < boneBounds.size() ? boneBounds[bone] : kNoBounds; }

}  // namespace legion
