/*
 * Looks the trash container up through the game controller; a missing controller and a missing
 * container both give null.
 */
#include "ranged/spawned_objects.h"

#include "game_flow/game_controller.h"
#include "platform/core/transform.h"

namespace legion {

SceneObject* SpawnedObjectsParent() {
    GameController* controller = GameController::Instance;
    Transform* trash = controller ? controller->TrashContainer() : nullptr;
    return trash ? &trash->GetSceneObject() : nullptr;
}

}  // namespace legion
