/*
 * Works out where the bones put a skinned mesh, and the bounds that result. BoneTransform resolves
 * a slot, BoneMatrix adds the inverse bind matrix, and the bounds join each bone's own box moved
 * by its matrix. WorldBounds caches its result, while PosedBounds works from matrices the caller
 * already has.
 */
#include "platform/render/skinned_mesh_renderer.h"

#include <algorithm>
#include <unordered_map>

#include "platform/reflect/registration.h"
#include "platform/core/scene_object.h"

namespace legion {

LEGION_REGISTER_COMPONENT(SkinnedMeshRenderer) {
    type.Base<Renderer>();
    type.Field("mesh", &SkinnedMeshRenderer::mesh);
    type.Field("bones", &SkinnedMeshRenderer::bones);
}

const Transform& SkinnedMeshRenderer::BoneTransform(size_t bone) const {
    if (bone < bones.size()) {
        if (const Transform* t = bones[bone].Get()) return *t;
    }
    return GetTransform();
}

glm::mat4 SkinnedMeshRenderer::BoneMatrix(size_t bone) const {
    const glm::mat4& world = BoneTransform(bone).LocalToWorld();
    if (!mesh || bone >= mesh->InverseBindMatrices().size()) return world;
    return world * mesh->InverseBindMatrices()[bone];
}

void SkinnedMeshRenderer::BoneMatrices(std::vector<glm::mat4>& out) const {
    out.clear();
    // Covers both lists: a mesh of 20 bones with 15 slots filled in gives 20 matrices, the last
    // five following the renderer's own object.
    const size_t count = mesh ? std::max(mesh->BoneCount(), bones.size()) : bones.size();
    for (size_t b = 0; b < count; ++b) out.push_back(BoneMatrix(b));
}

bool SkinnedMeshRenderer::CachedBoundsHold() const {
    // Needs a mesh, which WorldBounds checks before calling.
    if (cachedMesh != mesh || cachedPlacements.size() != mesh->BoneCount()) return false;
    for (size_t b = 0; b < cachedPlacements.size(); ++b) {
        const Transform& t = BoneTransform(b);
        // The handle is compared as well as the version, because a slot may now point to another
        // transform, or have fallen back to the renderer's own.
        if (cachedPlacements[b] != BonePlacement{t.GetHandle(), t.Version()}) return false;
    }
    return true;
}

Bounds SkinnedMeshRenderer::WorldBounds() const {
    if (!mesh) return {};
    if (CachedBoundsHold()) return cachedBounds;
    cachedBounds = Bounds();
    cachedPlacements.clear();
    for (size_t b = 0; b < mesh->BoneCount(); ++b) {
        const Transform& t = BoneTransform(b);
        cachedBounds.Encapsulate(mesh->BoneBounds(b).Transformed(BoneMatrix(b)));
        cachedPlacements.push_back({t.GetHandle(), t.Version()});
    }
    cachedMesh = mesh;
    return cachedBounds;
}

Bounds SkinnedMeshRenderer::PosedBounds(const std::vector<glm::mat4>& boneMatrices) const {
    Bounds bounds;
    if (!mesh) return bounds;
    // Stops at the shorter list, as BoneMatrices may give more matrices than the mesh has bone
    // bounds.
    const size_t count = std::min(mesh->BoneCount(), boneMatrices.size());
    for (size_t b = 0; b < count; ++b) bounds.Encapsulate(mesh->BoneBounds(b).Transformed(boneMatrices[b]));
    return bounds;
}

std::string SkinnedMeshRenderer::BoneName(size_t slot) const {
    if (slot >= bones.size()) return {};
    const Transform* t = bones[slot].Get();
    return t ? t->GetSceneObject().Name() : std::string();
}

// Each slot is matched by the name of the bone it holds now, so the slot order stays and the
// mesh's bone indices still fit.
std::vector<std::string> SkinnedMeshRenderer::TakeBonesByName(const std::vector<Ref<Transform>>& source) {
    std::unordered_map<std::string, Ref<Transform>> byName;
    for (const Ref<Transform>& bone : source) {
        if (const Transform* t = bone.Get()) byName[t->GetSceneObject().Name()] = bone;
    }
    std::vector<std::string> missing;
    for (Ref<Transform>& slot : bones) {
        const Transform* current = slot.Get();
        // With no bone in the slot there is no name to look up, so it is not reported as missing
        // either.
        if (!current) continue;
        const std::string& name = current->GetSceneObject().Name();
        const auto found = byName.find(name);
        if (found == byName.end()) {
            missing.push_back(name);
            slot.Reset();
        } else {
            slot = found->second;
        }
    }
    return missing;
}

}  // namespace legion
