#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/assets/mesh.h"
#include "platform/core/ref.h"
#include "platform/render/renderer.h"
#include "platform/core/transform.h"

namespace legion {

// Draws a mesh whose parts follow bones: each vertex is placed in the space of the bone its
// mesh part is bound to (by index into `bones`), or blended between up to four bones by its
// weights. A missing or empty bone slot leaves its parts on the renderer's own object.
class SkinnedMeshRenderer : public Renderer {
public:
    SkinnedMeshRenderer() : Renderer(RendererKind::SkinnedMesh) {}

    std::shared_ptr<Mesh> mesh;
    std::vector<Ref<Transform>> bones;

    Bounds WorldBounds() const override;

    // The world matrix of every bone the mesh uses, in bone index order, times the bone's
    // inverse bind matrix where the mesh has one.
    void BoneMatrices(std::vector<glm::mat4>& out) const;
    // The world bounds of the mesh posed by matrices as BoneMatrices gives them; the draw walk,
    // which has them anyway, saves looking every bone up again.
    Bounds PosedBounds(const std::vector<glm::mat4>& boneMatrices) const;
    glm::mat4 BoneMatrix(size_t bone) const;

    // The name of the bone in a slot (its object's name), empty for an empty or missing slot.
    std::string BoneName(size_t slot) const;
    // Fills every slot with the source bone of the same name (the last one when names repeat).
    // Slots whose name the source lacks become empty; their names come back. Empty slots stay empty.
    std::vector<std::string> TakeBonesByName(const std::vector<Ref<Transform>>& source);

private:
    // Which transform placed a bone, at which version of its placement.
    struct BonePlacement {
        Handle transform;
        uint64_t version = 0;
        bool operator==(const BonePlacement&) const = default;
    };

    const Transform& BoneTransform(size_t bone) const;
    bool CachedBoundsHold() const;

    // The bounds stay while no bone moved and the mesh assigned is the same; the visibility
    // pass asks every frame. Meshes are not changed once assigned.
    mutable Bounds cachedBounds;
    mutable std::shared_ptr<const Mesh> cachedMesh;
    mutable std::vector<BonePlacement> cachedPlacements;
};

}  // namespace legion
