/*
 * Builds live objects from a file spec in two passes: CreateObjects makes the objects and
 * components and notes their addresses in a BuiltFile, then ApplyFields writes the field values,
 * which can look those addresses up through BuildContext. Each template instance gets a nested
 * BuiltFile of its own, so slot numbers are local to one file. Size has to run before the passes,
 * since both index the tables without growing them.
 */
#include "platform/scene_builder.h"

#include <memory>

#include "platform/component.h"
#include "platform/object_template.h"
#include "platform/scene.h"
#include "platform/scene_object.h"
#include "platform/scene_spec.h"
#include "platform/type_registry.h"

namespace legion {

namespace {

// Sets only what the spec gives, so an instance's header replaces single values of the template's
// root and leaves the others.
void ApplyHeader(const ObjectSpec& spec, SceneObject& object) {
    if (spec.name) object.SetName(*spec.name);
    if (spec.tag) object.SetTag(*spec.tag);
    if (spec.layer) object.SetLayer(*spec.layer);
    Transform& t = object.GetTransform();
    if (spec.position) t.SetLocalPosition(*spec.position);
    if (spec.rotation) t.SetLocalRotation(*spec.rotation);
    if (spec.scale) t.SetLocalScale(*spec.scale);
    if (spec.active) object.SetActive(*spec.active);
}

// First pass: every object and component of the file and of the templates it instantiates, so
// that the second pass can point references anywhere.
SceneObject& CreateObjects(const ObjectSpec& spec, Scene& scene, SceneObject* parent, BuiltFile& built) {
    if (spec.source) {
        const FileSpec& inner = spec.source->Content();
        auto copy = std::make_unique<BuiltFile>();
        copy->Size(inner);
        SceneObject& root = CreateObjects(inner.roots.front(), scene, parent, *copy);
        // Comes after the template's own header was applied inside CreateObjects, so that the
        // instance's values win.
        ApplyHeader(spec, root);
        built.instances[spec.instance] = std::move(copy);
        return root;
    }
    SceneObject& object = parent ? parent->CreateChild("") : scene.CreateObject("");
    ApplyHeader(spec, object);
    // Objects and components share one numbering of slots, so a reference to either is looked up
    // the same way.
    built.slots[spec.slot] = &object;
    for (const ComponentSpec& c : spec.components) {
        Component& component = object.AddComponent(c.type->createComponent());
        // Inside the batch this only records the switch; the hooks come when the batch ends.
        if (!c.enabled) component.SetEnabled(false);
        built.slots[c.slot] = &component;
    }
    for (const ObjectSpec& child : spec.children) CreateObjects(child, scene, &object, built);
    return object;
}

void WriteFields(const std::vector<FieldAssignment>& fields, Component& component, const TypeInfo& type,
                 const BuildContext& context) {
    void* self = type.componentSelf(component);
    for (const FieldAssignment& a : fields) a.write(a.field->address(self), context);
}

// Second pass: a template's own values first, then what the instance overrides.
void ApplyFields(const FileSpec& file, const std::vector<ObjectSpec>& specs, const BuiltFile& built) {
    const BuildContext context{&file, &built};
    for (const ObjectSpec& spec : specs) {
        if (spec.source) {
            const FileSpec& inner = spec.source->Content();
            const BuiltFile& copy = *built.instances[spec.instance];
            // The template's own fields find their references in this copy, so two instances of
            // one template never point into each other.
            ApplyFields(inner, inner.roots, copy);
            for (const OverrideSpec& o : spec.overrides) {
                // The override's target lies in the copy, but its values are written with the
                // outer context, as their reference indices belong to the outer file. The cast is
                // unchecked: the address has to name a component's slot.
                auto* component = static_cast<Component*>(copy.Resolve(o.component));
                WriteFields(o.fields, *component, *o.type, context);
            }
            continue;
        }
        for (const ComponentSpec& c : spec.components) {
            WriteFields(c.fields, *static_cast<Component*>(built.slots[c.slot]), *c.type, context);
        }
        ApplyFields(file, spec.children, built);
    }
}

}  // namespace

void BuiltFile::Size(const FileSpec& spec) {
    slots.assign(spec.slotCount, nullptr);
    instances.clear();
    instances.resize(spec.instanceCount);
}

// Goes down one instance table per step: instances {2, 0} with slot 5 leads to the third instance
// here, the first one inside it, and slot 5 there. With no instances it is a slot of this file.
Object* BuiltFile::Resolve(const TargetAddress& address) const {
    const BuiltFile* copy = this;
    for (const uint32_t i : address.instances) copy = copy->instances[i].get();
    return copy->slots[address.slot];
}

Object* BuildContext::Reference(uint32_t index) const {
    if (!file || !built) return nullptr;
    return built->Resolve(file->references[index]);
}

void SceneBuilder::BuildScene(const FileSpec& file, Scene& scene) {
    BuiltFile built;
    built.Size(file);
    for (const ObjectSpec& root : file.roots) CreateObjects(root, scene, nullptr, built);
    ApplyFields(file, file.roots, built);
}

SceneObject& SceneBuilder::BuildTemplate(const FileSpec& file, Scene& scene) {
    BuiltFile built;
    built.Size(file);
    SceneObject& root = CreateObjects(file.roots.front(), scene, nullptr, built);
    ApplyFields(file, file.roots, built);
    return root;
}

}  // namespace legion
