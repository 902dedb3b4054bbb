#include "ranged/spawned_objects.h"

namespace legion {

SceneObject* SpawnedObjectsParent() { return nullptr; }

}  // namespace legion
