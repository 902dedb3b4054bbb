#pragma once

namespace legion {

class SceneObject;

// Where objects spawned during a level go, so that unloading the level clears them: the game
// flow's trash container. Null (no main scene, as in small test scenes) puts them among the roots
// of their scene.
SceneObject* SpawnedObjectsParent();

}  // namespace legion
