/*
 * Turns a FilePlan into live objects in two passes over the same tree. CreateObjects makes the
 * objects and components and records each in a BuiltFile by slot, with a nested BuiltFile for each
 * template instance. ApplyFields then walks the plan again and writes the field values, looking up
 * references through BuildContext and those tables. The tables are local to one build and do not
 * own the objects they point to.
 */
#include "platform/assets/scene_builder.h"

#include <memory>

#include "platform/core/component.h"
#include "platform/assets/object_template.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/assets/scene_plan.h"
#include "platform/reflect/type_registry.h"

namespace legion {

namespace {

// Sets only what the plan gives. For an instance it runs a second time on the template's root, so
// absent fields keep the template's values.
void ApplyHeader(const ObjectPlan& plan, SceneObject& object) {
    if (plan.name) object.SetName(*plan.name);
    if (plan.tag) object.SetTag(*plan.tag);
    if (plan.layer) object.SetLayer(*plan.layer);
    Transform& t = object.GetTransform();
    if (plan.position) t.SetLocalPosition(*plan.position);
    if (plan.rotation) t.SetLocalRotation(*plan.rotation);
    if (plan.scale) t.SetLocalScale(*plan.scale);
    if (plan.active) object.SetActive(*plan.active);
}

// First pass: every object and component of the file and of the templates it instantiates, so
// that the second pass can point references anywhere.
SceneObject& CreateObjects(const ObjectPlan& plan, Scene& scene, SceneObject* parent, BuiltFile& built) {
    if (plan.source) {
        const FilePlan& inner = plan.source->Content();
        auto copy = std::make_unique<BuiltFile>();
        // Must precede the recursion, which stores into slots and instances by index and never
        // grows them.
        copy->Size(inner);
        SceneObject& root = CreateObjects(inner.roots.front(), scene, parent, *copy);
        ApplyHeader(plan, root);
        // An instance takes no slot in the outer file; what it contains is reached through this
        // entry.
        built.instances[plan.instance] = std::move(copy);
        return root;
    }
    SceneObject& object = parent ? parent->CreateChild("") : scene.CreateObject("");
    ApplyHeader(plan, object);
    built.slots[plan.slot] = &object;
    for (const ComponentPlan& c : plan.components) {
        Component& component = object.AddComponent(c.type->createComponent());
        // Inside the batch this only records the switch; the hooks come when the batch ends.
        if (!c.enabled) component.SetEnabled(false);
        built.slots[c.slot] = &component;
    }
    for (const ObjectPlan& child : plan.children) CreateObjects(child, scene, &object, built);
    return object;
}

// The field's address is computed from the type's own self pointer, so type must be the
// component's actual type.
void WriteFields(const std::vector<FieldAssignment>& fields, Component& component, const TypeInfo& type,
                 const BuildContext& context) {
    void* self = type.componentSelf(component);
    for (const FieldAssignment& a : fields) a.write(a.field->address(self), context);
}

// Second pass: a template's own values first, then what the instance overrides.
void ApplyFields(const FilePlan& file, const std::vector<ObjectPlan>& plans, const BuiltFile& built) {
    // References are numbered per file, so the file and its built copy must always go together.
    // Overrides use this outer context, although they write into the inner copy, because they were
    // read from the outer file.
    const BuildContext context{&file, &built};
    for (const ObjectPlan& plan : plans) {
        if (plan.source) {
            const FilePlan& inner = plan.source->Content();
            const BuiltFile& copy = *built.instances[plan.instance];
            ApplyFields(inner, inner.roots, copy);
            for (const OverridePlan& o : plan.overrides) {
                auto* component = static_cast<Component*>(copy.Resolve(o.component));
                WriteFields(o.fields, *component, *o.type, context);
            }
            continue;
        }
        for (const ComponentPlan& c : plan.components) {
            WriteFields(c.fields, *static_cast<Component*>(built.slots[c.slot]), *c.type, context);
        }
        ApplyFields(file, plan.children, built);
    }
}

}  // namespace

void BuiltFile::Size(const FilePlan& plan) {
    slots.assign(plan.slotCount, nullptr);
    instances.clear();
    instances.resize(plan.instanceCount);
}

// Follows the instance numbers inwards, then takes the slot. With instances {2, 0} and slot 5 it
// goes to instance 2, then that copy's instance 0, and returns slot 5 there. Nothing is range
// checked, and the copies on the way must exist already.
Object* BuiltFile::Resolve(const TargetAddress& address) const {
    const BuiltFile* copy = this;
    for (const uint32_t i : address.instances) copy = copy->instances[i].get();
    return copy->slots[address.slot];
}

Object* BuildContext::Reference(uint32_t index) const {
    if (!file || !built) return nullptr;
    return built->Resolve(file->references[index]);
}

void SceneBuilder::BuildScene(const FilePlan& file, Scene& scene) {
    BuiltFile built;
    built.Size(file);
    for (const ObjectPlan& root : file.roots) CreateObjects(root, scene, nullptr, built);
    ApplyFields(file, file.roots, built);
}

SceneObject& SceneBuilder::BuildTemplate(const FilePlan& file, Scene& scene) {
    BuiltFile built;
    built.Size(file);
    // Builds only the first root, so the plan must have one; front() on an empty list is
    // undefined.
    SceneObject& root = CreateObjects(file.roots.front(), scene, nullptr, built);
    ApplyFields(file, file.roots, built);
    return root;
}

}  // namespace legion
