#include "platform/render/renderer.h"

#include <string>

#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/reflect/registration.h"
#include "platform/render/render_world.h"
#include "platform/core/scene_object.h"
#include "platform/render/visibility_system.h"

namespace legion {

// Every kind of renderer has material slots.
LEGION_REGISTER_COMPONENT(Renderer) { type.Field("materials", &Renderer::materials); }

std::shared_ptr<Material> Renderer::SharedMaterial(size_t slot) const {
    return slot < materials.size() ? materials[slot] : nullptr;
}

void Renderer::EnsureSlot(size_t slot) {
    if (slot >= materials.size()) {
        Log::Warning("renderer on '" + GetSceneObject().Name() + "' had no material slot " + std::to_string(slot) +
                     "; added one");
        materials.resize(slot + 1);
    }
    if (ownCopies.size() < materials.size()) ownCopies.resize(materials.size());
}

const std::shared_ptr<Material>& Renderer::OwnMaterial(size_t slot) {
    EnsureSlot(slot);
    std::shared_ptr<Material>& current = materials[slot];
    // A slot filled from outside since the copy was made holds someone else's material again.
    if (!current || ownCopies[slot].lock() != current) {
        current = current ? current->Clone() : std::make_shared<Material>();
        ownCopies[slot] = current;
    }
    return current;
}

void Renderer::SetMaterial(size_t slot, std::shared_ptr<Material> material) {
    if (slot >= materials.size()) materials.resize(slot + 1);
    materials[slot] = std::move(material);
}

// The renderer itself is one of the object's components; any other may listen.
bool Renderer::IsWatched() const { return GetSceneObject().Components().size() > 1; }

void Renderer::OnEnabled() { GetEngine().Render().AddRenderer(*this); }

void Renderer::OnObjectComponentsChanged() { GetEngine().Render().ObjectComponentsChanged(*this); }

void Renderer::OnDisabled() {
    GetEngine().Render().RemoveRenderer(*this);
    GetEngine().Visibility().RendererLeft(*this);
}

}  // namespace legion
