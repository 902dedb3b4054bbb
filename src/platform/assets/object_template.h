#pragma once

#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace legion {

class Scene;
class SceneObject;
struct FilePlan;

// A template of objects (a *.prefab.json file): one root object with its components and children,
// copied whole into a scene at run time. Components hold templates as std::shared_ptr<const
// ObjectTemplate> fields; the asset library loads each file once.
class ObjectTemplate {
public:
    ObjectTemplate(std::shared_ptr<const FilePlan> checkedContent, std::string assetPath);
    ~ObjectTemplate();

    const std::string& Path() const { return path; }

    // A new copy under parent (a root of the active scene when null), placed in the world where the
    // template places its root. Its created hooks have run when this returns, after the whole copy
    // existed; its first-frame hooks run before its first frame.
    SceneObject& CreateCopy(SceneObject* parent) const;
    // The same, with the copy's root at a world position and rotation.
    SceneObject& CreateCopy(SceneObject* parent, const glm::vec3& position, const glm::quat& rotation) const;
    // A new copy as a root object of scene.
    SceneObject& CreateCopy(Scene& scene) const;

    // The checked file, for the loaders and the builder.
    const FilePlan& Content() const { return *content; }

private:
    std::shared_ptr<const FilePlan> content;
    std::string path;
};

}  // namespace legion
