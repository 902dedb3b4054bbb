#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/bounds.h"
#include "platform/core/component.h"
#include "platform/assets/material.h"

namespace legion {

enum class RendererKind { Mesh, SkinnedMesh, Sprite, Line };

// Base of everything drawn in the world: material slots, world bounds for the visibility
// pass, and whether the main camera saw it last frame. It takes part in drawing while it
// is enabled on an active object.
//
// Only a watched renderer is tested by the visibility pass: one whose object holds another
// component, which may hear the visibility hooks or read the flag. A renderer alone on its
// object (a soldier's body, a shield) has nobody to tell, so the pass leaves it out and the
// draw walk tests it itself when a window draws.
class Renderer : public Component {
public:
    std::vector<std::shared_ptr<Material>> materials;

    RendererKind Kind() const { return kind; }
    // Empty when there is nothing to draw.
    virtual Bounds WorldBounds() const = 0;
    // Seen by the main camera in the latest visibility pass; always false while not watched.
    bool IsVisible() const { return visible; }
    bool IsWatched() const;

    // The material in a slot, shared with whoever else uses it; null when the slot is empty or missing.
    std::shared_ptr<Material> SharedMaterial(size_t slot = 0) const;
    // This renderer's own copy of the material in a slot, made the first time it is asked for,
    // so that changing it leaves every other object alone. Missing slots are added.
    const std::shared_ptr<Material>& OwnMaterial(size_t slot = 0);
    Material& MaterialForChange(size_t slot = 0) { return *OwnMaterial(slot); }
    // Puts a material in one slot (added when missing); the other slots stay as they are.
    void SetMaterial(size_t slot, std::shared_ptr<Material> material);

protected:
    explicit Renderer(RendererKind rendererKind) : kind(rendererKind) {}
    void OnEnabled() override;
    void OnDisabled() override;
    void OnObjectComponentsChanged() override;

private:
    friend class RenderWorld;
    friend class VisibilitySystem;

    void EnsureSlot(size_t slot);

    RendererKind kind;
    bool visible = false;
    int32_t registryIndex = -1;                      // slot in the render world's list, or -1
    std::vector<std::weak_ptr<Material>> ownCopies;  // per slot: the copy this renderer made
};

}  // namespace legion
