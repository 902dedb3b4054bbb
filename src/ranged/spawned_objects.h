#pragma once

namespace legion {

class SceneObject;

// Where objects spawned during a level go, so that unloading the level clears them. Null puts
// them among the roots of their scene; the game flow will answer with its container instead.
SceneObject* SpawnedObjectsParent();

}  // namespace legion
