/*
 * Writes a live scene out as JSON text. SceneWriter first walks the whole tree to give each object
 * and component an id, then walks it again to write them, turning pointers into ids on the way.
 * WriteValue converts one field according to its ValueKind and calls itself for lists and records.
 * Whatever cannot be expressed is logged and then left out or written as null, so one bad value
 * does not stop the rest.
 */
#include "platform/assets/scene_writer.h"

#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/assets/asset_library.h"
#include "platform/reflect/call_list.h"
#include "platform/assets/json_document.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/reflect/type_registry.h"

namespace legion {

namespace {

// Reads count floats in a row from memory, so callers pass the address of a glm vector's x and its
// number of components.
Json Floats(const float* values, int count) {
    Json out = Json::array();
    for (int i = 0; i < count; ++i) out.push_back(values[i]);
    return out;
}

class SceneWriter {
public:
    SceneWriter(const Scene& source, AssetLibrary& library) : scene(source), assets(library) {}

    Json Write() {
        // All ids must exist before anything is written, since a field may refer to an object that
        // comes later in the tree.
        for (const SceneObject* root : scene.RootObjects()) NameAll(*root);
        Json objects = Json::array();
        for (const SceneObject* root : scene.RootObjects()) objects.push_back(WriteObject(*root));
        Json doc = Json::object();
        doc["objects"] = std::move(objects);
        return doc;
    }

private:
    static std::string Numbered(char prefix, int number) {
        std::string id(1, prefix);
        id += std::to_string(number);
        return id;
    }

    // Numbers depth first, counting objects and components separately from 1. A root with two
    // components and a child with one gives o1, c1, c2, o2, c3.
    void NameAll(const SceneObject& object) {
        ids[&object] = Numbered('o', ++objectCount);
        for (const auto& c : object.Components()) ids[c.get()] = Numbered('c', ++componentCount);
        for (const Transform* child : object.GetTransform().Children()) NameAll(child->GetSceneObject());
    }

    // An empty reference becomes null silently. A target that NameAll did not reach, such as an
    // object in another scene, becomes null with a warning; where is only used for that message.
    Json Reference(const Object* target, const std::string& where) {
        if (!target) return nullptr;
        auto it = ids.find(target);
        if (it == ids.end()) {
            Log::Warning("scene writer: " + where + " refers outside the scene; written as null");
            return nullptr;
        }
        // The doubled braces make an object with one key, such as {"ref": "o1"}, rather than an
        // array.
        return Json{{"ref", it->second}};
    }

    // Leaves out what has its default value: the tag "Untagged", layer 0, active, and empty lists
    // of components or children. The transform is always written. Children are nested inside their
    // parent through recursion.
    Json WriteObject(const SceneObject& object) {
        const ProjectSettings& project = assets.Project();
        Json out = Json::object();
        out["id"] = ids.at(&object);
        out["name"] = object.Name();
        if (object.Tag() != "Untagged") out["tag"] = object.Tag();
        if (object.Layer() != 0) {
            // Layers are written by name, not number, so the name has to exist in the project
            // settings.
            const std::string& layer = project.LayerName(object.Layer());
            if (layer.empty()) {
                Log::Warning("scene writer: object " + Quote(object.Name()) + " is on an unnamed layer; written on Default");
            } else {
                out["layer"] = layer;
            }
        }
        if (!object.ActiveSelf()) out["active"] = false;
        const Transform& t = object.GetTransform();
        // Held in a local because Floats reads through a pointer.
        const glm::vec3 euler = t.LocalEulerAngles();
        out["transform"] = {{"position", Floats(&t.LocalPosition().x, 3)},
                            {"rotation", Floats(&euler.x, 3)},
                            {"scale", Floats(&t.LocalScale().x, 3)}};
        Json components = Json::array();
        for (const auto& c : object.Components()) {
            if (c->IsDestroyRequested()) continue;
            const TypeInfo* type = TypeRegistry::Shared().FindComponentOf(*c);
            if (!type) {
                Log::Warning("scene writer: a component of " + Quote(object.Name()) + " has no registered type; left out");
                continue;
            }
            components.push_back(WriteComponent(*c, *type));
        }
        if (!components.empty()) out["components"] = std::move(components);
        Json children = Json::array();
        for (const Transform* child : t.Children()) {
            if (!child->GetSceneObject().IsDestroyRequested()) children.push_back(WriteObject(child->GetSceneObject()));
        }
        if (!children.empty()) out["children"] = std::move(children);
        return out;
    }

    // Writes the registered fields only, and enabled only when it is false. The type must be the
    // component's own, since its field addresses are worked out from componentSelf.
    Json WriteComponent(Component& component, const TypeInfo& type) {
        Json out = Json::object();
        out["type"] = type.name;
        out["id"] = ids.at(&component);
        if (!component.Enabled()) out["enabled"] = false;
        Json fields = Json::object();
        void* self = type.componentSelf(component);
        for (const FieldInfo& f : type.fields) {
            Json value = WriteValue(*f.type, f.address(self), type.name + "." + f.name);
            // Discarded marks a value that has no written form, so its key is dropped. A null is
            // different: it is written as the field's value.
            if (!value.is_discarded()) fields[f.name] = std::move(value);
        }
        if (!fields.empty()) out["fields"] = std::move(fields);
        return out;
    }

    // The kind alone decides how the untyped pointer is cast, so type must describe exactly what
    // value points to. Returns a discarded value when there is nothing to write, which each caller
    // has to check for.
    Json WriteValue(const ValueType& type, const void* value, const std::string& where) {
        switch (type.kind) {
            case ValueKind::Bool: return *static_cast<const bool*>(value);
            case ValueKind::Int: return *static_cast<const int32_t*>(value);
            case ValueKind::Float: return *static_cast<const float*>(value);
            case ValueKind::Text: return *static_cast<const std::string*>(value);
            case ValueKind::Vec2: return Floats(&static_cast<const glm::vec2*>(value)->x, 2);
            case ValueKind::Vec3: return Floats(&static_cast<const glm::vec3*>(value)->x, 3);
            case ValueKind::Vec4: return Floats(&static_cast<const glm::vec4*>(value)->x, 4);
            case ValueKind::Bool3: {
                const glm::bvec3& v = *static_cast<const glm::bvec3*>(value);
                return Json::array({v.x, v.y, v.z});
            }
            case ValueKind::Rotation: {
                // Written as three Euler angles, like the rotation in an object's transform, not
                // as the four parts of the quaternion.
                const glm::vec3 euler = Transform::ToEuler(*static_cast<const glm::quat*>(value));
                return Floats(&euler.x, 3);
            }
            case ValueKind::Enum: {
                const EnumInfo* info = TypeRegistry::Shared().FindEnum(type.subject);
                // An enum that is not registered and a number without a name both end up as null
                // here and take the same warning.
                const std::string* name = info ? info->NameOf(type.getEnum(value)) : nullptr;
                if (name) return *name;
                Log::Warning("scene writer: " + where + " holds an enum value without a name; left out");
                return Json(Json::value_t::discarded);
            }
            case ValueKind::ObjectRef: return Reference(static_cast<const Ref<SceneObject>*>(value)->Get(), where);
            case ValueKind::TransformRef: {
                const Transform* t = static_cast<const Ref<Transform>*>(value)->Get();
                // The object stands in for its transform, so the id written is the object's.
                return Reference(t ? &t->GetSceneObject() : nullptr, where);
            }
            case ValueKind::ComponentRef: return Reference(type.getComponent(value), where);
            case ValueKind::Asset: {
                const std::shared_ptr<const void> asset = type.getAsset(value);
                // An empty asset field is ordinary and gives null without a warning, unlike an
                // asset whose path is unknown.
                if (!asset) return nullptr;
                const std::string path = assets.PathOf(asset.get());
                if (!path.empty()) return path;
                Log::Warning("scene writer: " + where + " holds an asset that was not loaded from a file; written as null");
                return nullptr;
            }
            case ValueKind::List: {
                Json out = Json::array();
                type.listForEach(value, [&](const void* element) {
                    Json e = WriteValue(*type.element, element, where);
                    // An element without a written form becomes null instead of being dropped, so
                    // the ones after it keep their positions: a named enum value, an unnamed one
                    // and a named one still give three entries.
                    out.push_back(e.is_discarded() ? Json() : std::move(e));
                });
                return out;
            }
            case ValueKind::Record: {
                Json out = Json::object();
                const TypeInfo* record = TypeRegistry::Shared().Find(type.subject);
                // A record whose type is not registered is left out whole, without a message.
                if (!record) return Json(Json::value_t::discarded);
                for (const FieldInfo& f : record->fields) {
                    // The cast is only there because address takes a non-const pointer; the value
                    // is just read. The place grows with each level, as in type.field.inner, so
                    // warnings name the exact field.
                    Json v = WriteValue(*f.type, f.address(const_cast<void*>(value)), where + "." + f.name);
                    if (!v.is_discarded()) out[f.name] = std::move(v);
                }
                return out;
            }
            case ValueKind::Calls: return WriteCalls(*static_cast<const CallList*>(value), where);
        }
        return Json(Json::value_t::discarded);
    }

    // A call whose target is empty or outside the scene is dropped. An object argument that comes
    // out as null does not drop its call.
    Json WriteCalls(const CallList& list, const std::string& where) {
        Json out = Json::array();
        for (const WiredCall& call : list.Calls()) {
            Json target = Reference(call.target.Get(), where);
            if (target.is_null()) continue;  // a call on nothing does nothing
            Json entry = Json::object();
            entry["target"] = std::move(target);
            entry["component"] = call.component;
            entry["method"] = call.method;
            const CallArgument& a = call.argument;
            switch (a.kind) {
                // No "argument" key at all, which keeps this apart from an object argument written
                // as null.
                case ArgumentKind::None: break;
                case ArgumentKind::Bool: entry["argument"] = a.boolValue; break;
                case ArgumentKind::Int: entry["argument"] = a.intValue; break;
                case ArgumentKind::Float: entry["argument"] = a.floatValue; break;
                case ArgumentKind::Text: entry["argument"] = a.text; break;
                case ArgumentKind::Object: entry["argument"] = Reference(a.object.Get(), where); break;
            }
            out.push_back(std::move(entry));
        }
        return out;
    }

    const Scene& scene;
    AssetLibrary& assets;
    // Keyed by address, so the scene must not change between the two walks. Looking up an object
    // that was not numbered makes at() throw.
    std::unordered_map<const Object*, std::string> ids;
    int objectCount = 0;
    int componentCount = 0;
};

}  // namespace

std::string WriteSceneFile(const Scene& scene, AssetLibrary& assets) {
    // Indents by two spaces. With its default settings dump throws on text that is not valid
    // UTF-8, so a bad name or text field makes the whole write fail.
    return SceneWriter(scene, assets).Write().dump(2) + "\n";
}

}  // namespace legion
