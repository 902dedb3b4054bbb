/*
 * Looks the spawn parent up through the one static owner on each call, so a changed owner takes
 * effect at once.
 */
#include "units/spawned_objects.h"

#include "platform/core/transform.h"

namespace legion {

SpawnedObjectsOwner* SpawnedObjectsOwner::Instance = nullptr;

SceneObject* SpawnedObjectsParent() {
    SpawnedObjectsOwner* owner = SpawnedObjectsOwner::Instance;
    Transform* trash = owner ? owner->TrashContainer() : nullptr;
    return trash ? &trash->GetSceneObject() : nullptr;
}

}  // namespace legion
