#pragma once

#include <cstdint>
#include <vector>

namespace legion {
class Component;
class Engine;
}  // namespace legion

namespace legion::app {

// Where a component comes in a walk of every loaded scene (ComponentsInScenes): keys compare
// as the walk meets the components. Scene, root, then each child's place below it, and last the
// component's place on its object, which comes before anything below the object.
std::vector<uint32_t> SceneOrderKey(const Engine& engine, const Component& component);

}  // namespace legion::app
