#pragma once

namespace legion {

class SceneObject;
class Transform;

// Whoever empties the objects spawned during a level when the level unloads: the game flow. It
// stands above the soldiers and registers itself here, so that what they spawn finds its place
// without their knowing the game flow.
class SpawnedObjectsOwner {
public:
    // The one owner, or null.
    static SpawnedObjectsOwner* Instance;

    virtual ~SpawnedObjectsOwner() = default;
    // The parent of everything spawned during a level, or null.
    virtual Transform* TrashContainer() const = 0;
};

// Where objects spawned during a level go, so that unloading the level clears them: the owner's
// trash container. Null (no owner, as in small test scenes) puts them among the roots of their
// scene.
SceneObject* SpawnedObjectsParent();

}  // namespace legion
