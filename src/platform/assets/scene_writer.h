#pragma once

#include <string>

namespace legion {

class AssetLibrary;
class Scene;

// The scene's objects as a scene file (docs/level-format.md), for tools and round trips. Copies of
// templates are written out whole. Every object and component gets an id, so references survive.
// What a file cannot say (a reference out of the scene, an asset made in code, an unregistered
// component) is left out with a warning.
std::string WriteSceneFile(const Scene& scene, AssetLibrary& assets);

}  // namespace legion
