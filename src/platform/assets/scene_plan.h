#pragma once

// The checked form of a scene or template file, between reading and building. Reading finds every
// problem; building from a FilePlan cannot fail. Only the loaders and the builder see this.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace legion {

class Object;
class ObjectTemplate;
struct FieldInfo;
struct FilePlan;
struct TypeInfo;

// Where a reference lands in one built copy of a file: into nested template instances by number,
// then the object or component in that file's slot.
struct TargetAddress {
    std::vector<uint32_t> instances;
    uint32_t slot = 0;
};

// One built copy of a file while it is being built: its objects and components by slot, and the
// copies of the templates it instantiates. Lives only as long as the build.
struct BuiltFile {
    std::vector<Object*> slots;
    std::vector<std::unique_ptr<BuiltFile>> instances;

    void Size(const FilePlan& file);
    Object* Resolve(const TargetAddress& address) const;
};

// What a field writer sees: the references of the file it was read from, in the copy being built.
struct BuildContext {
    const FilePlan* file = nullptr;  // null for data assets, which refer to no objects
    const BuiltFile* built = nullptr;

    Object* Reference(uint32_t index) const;
};

using FieldWriter = std::function<void(void* value, const BuildContext& context)>;

struct FieldAssignment {
    const FieldInfo* field = nullptr;
    FieldWriter write;
};

struct ComponentPlan {
    const TypeInfo* type = nullptr;
    uint32_t slot = 0;
    bool enabled = true;
    std::vector<FieldAssignment> fields;
};

// Field values given by an instance for one component inside its template.
struct OverridePlan {
    TargetAddress component;  // relative to the instance's copy
    const TypeInfo* type = nullptr;
    std::vector<FieldAssignment> fields;
};

// An object, or an instance of a template when source is set. For instances the header fields
// that are present replace the template root's.
struct ObjectPlan {
    uint32_t slot = 0;
    std::shared_ptr<const ObjectTemplate> source;
    uint32_t instance = 0;

    std::optional<std::string> name;
    std::optional<std::string> tag;
    std::optional<int> layer;
    std::optional<bool> active;
    std::optional<glm::vec3> position;
    std::optional<glm::quat> rotation;
    std::optional<glm::vec3> scale;

    std::vector<ComponentPlan> components;
    std::vector<ObjectPlan> children;
    std::vector<OverridePlan> overrides;
};

// What an id names in a file.
struct IdTarget {
    enum class Kind : uint8_t { Object, Component, Instance, Broken };
    Kind kind = Kind::Broken;
    uint32_t index = 0;                                            // the slot, or the instance's number
    const TypeInfo* type = nullptr;                                // components
    std::vector<std::pair<const TypeInfo*, uint32_t>> components;  // objects: their components' types and slots
    std::shared_ptr<const ObjectTemplate> source;                  // instances
};

struct FilePlan {
    std::string path;
    std::vector<ObjectPlan> roots;  // a template has exactly one
    uint32_t slotCount = 0;
    uint32_t instanceCount = 0;
    std::vector<TargetAddress> references;  // filled once the whole file has been read
    std::unordered_map<std::string, IdTarget> ids;
    IdTarget root;  // a template's root, whether or not it has an id
};

}  // namespace legion
