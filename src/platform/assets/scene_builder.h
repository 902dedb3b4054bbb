#pragma once

namespace legion {

class Scene;
class SceneObject;
struct FilePlan;

// Makes objects from a checked file. Nothing here can fail: every problem was found when the file
// was read. Callers wrap a build in Engine::BeginBatch/EndBatch, so created hooks run once the
// whole build exists.
class SceneBuilder {
public:
    // Every root of a scene file, as roots of scene.
    static void BuildScene(const FilePlan& file, Scene& scene);
    // The one root of a template file, as a root of scene.
    static SceneObject& BuildTemplate(const FilePlan& file, Scene& scene);
};

}  // namespace legion
