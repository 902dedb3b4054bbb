#pragma once

#include <memory>
#include <string>
#include <vector>

namespace legion {

class Engine;
class SceneObject;

// A named set of root objects. The engine owns its scenes; a scene owns its roots.
class Scene {
public:
    Scene(Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name; }
    Engine& GetEngine() const { return engine; }

    SceneObject& CreateObject(std::string objectName);
    std::vector<SceneObject*> RootObjects() const;
    size_t RootCount() const { return roots.size(); }
    SceneObject* FindRoot(const std::string& objectName) const;

private:
    friend class SceneObject;
    friend class Engine;

    Engine& engine;
    std::string name;
    std::vector<std::unique_ptr<SceneObject>> roots;
};

}  // namespace legion
