#pragma once

// Component, record and data asset types that exist only for the tests, with every kind of field.

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/reflect/call_list.h"
#include "platform/core/component.h"
#include "platform/assets/data_asset.h"
#include "platform/assets/object_template.h"
#include "platform/core/ref.h"
#include "platform/reflect/registry_access.h"
#include "platform/core/scene_object.h"

namespace legion::test {

// Lines written by the test components' hooks and methods, cleared by each test that reads it.
std::vector<std::string>& Journal();

enum class Gait { Walk, Run, Charge };

struct Stats {
    int32_t life = 1;
    float armour = 0.0f;
    std::string title;
    std::vector<int32_t> marks;
};

class TestData : public DataAsset {
public:
    int32_t reward = 0;
    std::string label;
    std::shared_ptr<const ObjectTemplate> spawn;
    Ref<SceneObject> owner;  // data assets cannot fill this: they refer to no objects
};

// Every kind of field the loaders support, and methods for every kind of argument.
class Probe : public Component {
public:
    bool flag = false;
    int32_t count = 0;
    float speed = 0.0f;
    std::string label;
    glm::vec2 offset{0.0f};
    glm::vec3 aim{0.0f};
    glm::vec4 tint{1.0f};
    glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    Gait gait = Gait::Walk;
    Ref<SceneObject> target;
    Ref<Transform> anchor;
    Ref<Probe> buddy;
    Ref<Component> anyComponent;
    std::vector<Ref<Transform>> waypoints;
    std::vector<float> weights;
    std::vector<bool> switches;
    std::vector<Gait> gaits;
    Stats stats;
    std::vector<Stats> history;
    std::shared_ptr<const ObjectTemplate> spawn;
    std::shared_ptr<const TestData> data;
    CallList onHit;

    void Ping() { Journal().push_back(GetSceneObject().Name() + ":Ping"); }
    void SetSpeed(float value) { speed = value; }
    void SetCount(int32_t value) { count = value; }
    void SetLabel(const std::string& value) { label = value; }
    void SetFlag(bool value) { flag = value; }
    void Aim(SceneObject* at) { target = at; }
    int Hidden() const { return count; }
};

// Records its hooks, and whether its peer reference was already in place when it was created.
class Hooked : public Component {
public:
    Ref<SceneObject> peer;

protected:
    void OnCreated() override;
    void OnFirstFrame() override { Note("first"); }
    void OnDestroyed() override { Note("destroyed"); }

private:
    void Note(const std::string& what) { Journal().push_back(GetSceneObject().Name() + ":" + what); }
};

// A registered base with a field and a method, and a type that inherits both.
class Soldier : public Component {
public:
    int32_t life = 3;
    void Hit() { --life; }
};

class Archer : public Soldier {
public:
    float range = 10.0f;
};

// Registered without being makeable.
class Abstract : public Component {
public:
    virtual void Act() = 0;
};

// Private fields reached through LEGION_REGISTRY_ACCESS.
class Secretive : public Component {
public:
    int32_t Code() const { return code; }

private:
    LEGION_REGISTRY_ACCESS(Secretive);
    int32_t code = 0;
};

}  // namespace legion::test
