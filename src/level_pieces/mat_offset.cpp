/*
 * Scrolls a texture by adding speed times the elapsed time to an offset on each physics step and
 * writing it to the material fetched on the first frame.
 */
#include "level_pieces/mat_offset.h"

#include "platform/engine/engine.h"
#include "platform/core/log.h"
#include "platform/assets/material.h"
#include "platform/reflect/registration.h"
#include "platform/render/renderer.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"

namespace legion {

LEGION_REGISTER_COMPONENT(MatOffset) {
    type.Field("propertyName", &MatOffset::propertyName);
    type.Field("speed", &MatOffset::speed);
    type.Field("mat", &MatOffset::mat);
    type.Field("offset", &MatOffset::offset);
}

void MatOffset::OnFirstFrame() {
    Renderer* renderer = GetSceneObject().GetComponent<Renderer>();
    if (!renderer) {
        Log::Error("MatOffset on '" + GetSceneObject().Name() + "': no renderer on its object; nothing scrolls");
        return;
    }
    mat = renderer->OwnMaterial(0);
    // Scrolling goes on from the material's own offset, so a value given to offset beforehand is
    // overwritten.
    offset = mat->GetTextureOffset(propertyName);
}

void MatOffset::OnPhysicsStep() {
    if (!mat) return;
    // A speed of 0.5 moves the offset by 0.01 over a step of 0.02 seconds.
    offset += speed * GetEngine().GetTime().DeltaTime();
    mat->SetTextureOffset(propertyName, offset);
}

}  // namespace legion
