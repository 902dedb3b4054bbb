// Reads scene, template and data asset files (docs/level-format.md) into their checked form.
//
// Reading goes through the whole file and reports every problem with its place; ids are collected
// on the way and references resolved at the end, so a reference may name an object further down.
// Field values become writers that building applies to the new objects; a file with any problem
// gives no FilePlan at all, which is why building never has to undo anything.

#include "platform/assets/asset_parser.h"

#include <cstdint>
#include <map>
#include <optional>
#include <sstream>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/asset_library.h"
#include "platform/assets/asset_path.h"
#include "platform/reflect/call_list.h"
#include "platform/core/component.h"
#include "platform/assets/data_asset.h"
#include "platform/assets/json_document.h"
#include "platform/assets/json_value_reader.h"
#include "platform/assets/object_template.h"
#include "platform/core/scene_object.h"
#include "platform/assets/scene_plan.h"
#include "platform/core/transform.h"
#include "platform/reflect/type_registry.h"
#include "platform/core/log.h"

namespace legion {

namespace {

// Templates inside templates deeper than this are refused; no real object needs so many.
constexpr size_t kMaxTemplateNesting = 16;

const Json* Member(const Json& object, const char* key) { return JsonValueReader::Member(object, key); }

// A wired call as read from the file. The target and the object argument are numbers into
// FilePlan::references, since the objects do not exist yet; objectArgument stays empty for a null
// object and for the other argument kinds.
struct WiredCallPlan {
    uint32_t target = 0;
    std::string component;
    std::string method;
    CallArgument argument;
    std::optional<uint32_t> objectArgument;
};

// Reads one document and is then done: ids, pending references and slot numbers belong to that
// single file. The entry points make a new parser per text, and a template met on the way gets its
// own through the library, sharing just the error list.
class FileParser {
public:
    FileParser(AssetLibrary& assetLibrary, const std::string& path, AssetErrors& errors, bool referencesAllowed)
        : library(assetLibrary),
          sink(path, errors),
          allowReferences(referencesAllowed),
          file(std::make_shared<FilePlan>()),
          before(errors.size()) {
        file->path = path;
    }

    std::shared_ptr<const FilePlan> ReadScene(const Json& doc);
    std::shared_ptr<const FilePlan> ReadTemplate(const Json& doc);
    std::shared_ptr<const void> ReadDataAsset(const Json& doc, const TypeInfo* expected);

private:
    // A reference waiting for the end of the file. The id may be a path through instances, such as
    // "gate/door", which Lookup takes apart.
    struct Pending {
        std::string id;
        std::string place;
        const ValueType* type = nullptr;     // null: the reference wants an object
        const TypeInfo* mustHave = nullptr;  // wired calls: the object must carry this component
    };

    // True once the shared list has grown since construction. With 3 problems there beforehand, a
    // fourth fails this file, even if it came from a template or asset this file loads.
    bool Failed() const { return sink.Count() != before; }
    void CheckLimits(const FieldInfo& field, const Json& j, const std::string& place);

    IdTarget ReadObject(const Json& j, const std::string& place, ObjectPlan& out);
    IdTarget ReadPlainObject(const Json& j, const std::string& place, ObjectPlan& out);
    IdTarget ReadInstance(const Json& j, const std::string& place, ObjectPlan& out);
    void ReadHeader(const Json& j, const std::string& place, ObjectPlan& out);
    void ReadTransform(const Json& j, const std::string& place, ObjectPlan& out);
    ComponentPlan ReadComponent(const Json& j, const std::string& place, IdTarget& owner);
    void ReadOverride(const Json& j, const std::string& place, const ObjectTemplate& source, ObjectPlan& out);
    bool FindOverridden(const Json& j, const std::string& place, const FilePlan& inner, OverridePlan& plan);
    std::vector<FieldAssignment> ReadFields(const Json& j, const std::string& place, const TypeInfo& type);
    std::shared_ptr<const ObjectTemplate> LoadTemplate(const Json& j, const std::string& place);
    void RegisterId(const Json& id, const std::string& place, const IdTarget& target);

    FieldWriter ReadValue(const ValueType& type, const Json& j, const std::string& place);
    FieldWriter ReadEnum(const ValueType& type, const Json& j, const std::string& place);
    FieldWriter ReadReference(const ValueType& type, const Json& j, const std::string& place);
    FieldWriter ReadAsset(const ValueType& type, const Json& j, const std::string& place);
    FieldWriter ReadList(const ValueType& type, const Json& j, const std::string& place);
    FieldWriter ReadRecord(const ValueType& type, const Json& j, const std::string& place);
    FieldWriter ReadCalls(const Json& j, const std::string& place);
    bool ReadCall(const Json& j, const std::string& place, WiredCallPlan& out);
    bool ReadArgument(const Json& j, const std::string& place, ArgumentKind kind, WiredCallPlan& out);
    // A {"ref": "<id>"} value: the number of the reference, resolved once the file is read.
    std::optional<uint32_t> ReferTo(const Json& j, const std::string& place, const ValueType* type,
                                    const TypeInfo* mustHave = nullptr);

    bool ReadBool(const Json& j, const std::string& place, bool& out) { return values.Bool(j, place, out); }
    bool ReadInt(const Json& j, const std::string& place, int32_t& out) { return values.Int(j, place, out); }
    bool ReadFloat(const Json& j, const std::string& place, float& out) { return values.Float(j, place, out); }
    bool ReadString(const Json& j, const std::string& place, std::string& out) { return values.String(j, place, out); }
    bool ReadFloats(const Json& j, const std::string& place, int count, float* out, const char* what) {
        return values.Floats(j, place, count, out, what);
    }
    bool ReadBools(const Json& j, const std::string& place, int count, bool* out) { return values.Bools(j, place, count, out); }

    void ResolvePending();
    std::string ResolveObject(const Pending& ref, const IdTarget& target, TargetAddress& address) const;
    std::string ResolveComponent(const Pending& ref, const IdTarget& target, TargetAddress& address);
    const IdTarget* Lookup(const FilePlan& in, const std::string& path, TargetAddress& address, std::string& problem) const;
    const IdTarget* Unwrap(const IdTarget* target, TargetAddress& address, std::string& problem) const;
    bool Accepts(const ValueType& type, const TypeInfo& candidate);

    AssetLibrary& library;
    ErrorSink sink;
    // Must stay declared after sink, which it is built from: members are initialised in the order
    // they are declared.
    JsonValueReader values{sink};
    bool allowReferences;
    std::shared_ptr<FilePlan> file;
    size_t before;
    // Entry i describes file->references[i]. ReferTo appends to both together, and ResolvePending
    // relies on the numbers matching.
    std::vector<Pending> pending;
    // Where each id was first used, for the message about a second use.
    std::unordered_map<std::string, std::string> idPlaces;
    // Answers of Accepts, kept because finding one out means making a component.
    std::map<std::pair<const ValueType*, const TypeInfo*>, bool> accepted;
};

// ---------------------------------------------------------------------------------- documents

std::shared_ptr<const FilePlan> FileParser::ReadScene(const Json& doc) {
    if (!doc.is_object()) {
        sink.Add("", "expected an object with \"objects\", found " + KindOf(doc));
        return nullptr;
    }
    sink.CheckKeys(doc, "", {"objects"});
    const Json* objects = Member(doc, "objects");
    if (!objects) {
        sink.Add("", "missing \"objects\"");
    } else if (!objects->is_array()) {
        sink.Add("objects", "expected an array of objects, found " + KindOf(*objects));
    } else {
        // Sized before the loop, so the plan that ReadObject fills by reference does not move
        // while its neighbours are read.
        file->roots.resize(objects->size());
        for (size_t i = 0; i < objects->size(); ++i) ReadObject((*objects)[i], PlaceOf("objects", i), file->roots[i]);
    }
    // Has to wait until the whole tree is read, because a reference may name an id that is
    // registered further down. It can add problems too, so Failed() is asked afterwards.
    ResolvePending();
    return Failed() ? nullptr : file;
}

std::shared_ptr<const FilePlan> FileParser::ReadTemplate(const Json& doc) {
    if (!doc.is_object()) {
        sink.Add("", "expected an object with \"root\", found " + KindOf(doc));
        return nullptr;
    }
    sink.CheckKeys(doc, "", {"root"});
    const Json* root = Member(doc, "root");
    if (!root) {
        sink.Add("", "missing \"root\"");
    } else {
        // A template has exactly one root. Its IdTarget is kept beside the plan, since a reference
        // to an instance, or an override without a target, lands on it.
        file->roots.resize(1);
        file->root = ReadObject(*root, "root", file->roots[0]);
    }
    ResolvePending();
    return Failed() ? nullptr : file;
}

std::shared_ptr<const void> FileParser::ReadDataAsset(const Json& doc, const TypeInfo* expected) {
    if (!doc.is_object()) {
        sink.Add("", "expected an object with \"type\" and \"fields\", found " + KindOf(doc));
        return nullptr;
    }
    sink.CheckKeys(doc, "", {"type", "fields"});
    const Json* typeName = Member(doc, "type");
    std::string name;
    if (!typeName) {
        sink.Add("", "missing \"type\"");
        return nullptr;
    }
    if (!ReadString(*typeName, "type", name)) return nullptr;
    const TypeInfo* type = TypeRegistry::Shared().FindDataAsset(name);
    if (!type) {
        sink.Add("type", "unknown data asset type " + Quote(name));
        return nullptr;
    }
    // A null expected accepts whatever registered type the file names. Types are compared by
    // address, so the registry's own TypeInfo has to be passed in.
    if (expected && expected != type) {
        sink.Add("type", "expected a " + expected->name + " asset, found " + Quote(name));
        return nullptr;
    }
    std::vector<FieldAssignment> fields;
    if (const Json* values = Member(doc, "fields")) fields = ReadFields(*values, "", *type);
    // Asked before the asset is made, so a file with a problem produces no object at all.
    if (Failed()) return nullptr;

    std::shared_ptr<DataAsset> asset = type->createDataAsset();
    void* self = type->dataAssetSelf(*asset);
    // An empty context is enough: with references disallowed, ReferTo refuses them, and a null
    // reference is written without asking the context. For the same reason there is nothing to
    // resolve here.
    const BuildContext noObjects;
    for (const FieldAssignment& a : fields) a.write(a.field->address(self), noObjects);
    asset->SetAssetPath(file->path);
    // Owns the DataAsset but points at the object of its registered type, the address that field
    // access and the typed Load expect. LoadDataAsset goes back the other way.
    return std::shared_ptr<const void>(asset, self);
}

// ---------------------------------------------------------------------------------- objects

IdTarget FileParser::ReadObject(const Json& j, const std::string& place, ObjectPlan& out) {
    if (!j.is_object()) {
        sink.Add(place, "expected an object, found " + KindOf(j));
        return {};
    }
    // The presence of "template" alone decides, whatever its value. An instance that also lists
    // "components" or "children" is then refused by the key check in ReadInstance.
    return Member(j, "template") ? ReadInstance(j, place, out) : ReadPlainObject(j, place, out);
}

IdTarget FileParser::ReadPlainObject(const Json& j, const std::string& place, ObjectPlan& out) {
    sink.CheckKeys(j, place, {"id", "name", "tag", "layer", "active", "transform", "components", "children"});
    IdTarget self;
    self.kind = IdTarget::Kind::Object;
    // The object takes its slot before its components, and those before the children. An object at
    // slot 4 with two components and one plain child gives the components 5 and 6 and the child 7.
    out.slot = file->slotCount++;
    self.index = out.slot;
    // Asked for here but not in ReadInstance, where the name is optional.
    if (!Member(j, "name")) sink.Add(place, "missing \"name\"");
    ReadHeader(j, place, out);

    if (const Json* components = Member(j, "components")) {
        const std::string listPlace = PlaceOf(place, "components");
        if (!components->is_array()) {
            sink.Add(listPlace, "expected an array of components, found " + KindOf(*components));
        } else {
            for (size_t i = 0; i < components->size(); ++i) {
                out.components.push_back(ReadComponent((*components)[i], PlaceOf(listPlace, i), self));
            }
        }
    }
    // Must come after the components: RegisterId stores a copy of self, and a copy made earlier
    // would lack the component list that references and overrides search.
    if (const Json* id = Member(j, "id")) RegisterId(*id, PlaceOf(place, "id"), self);

    if (const Json* children = Member(j, "children")) {
        const std::string listPlace = PlaceOf(place, "children");
        if (!children->is_array()) {
            sink.Add(listPlace, "expected an array of objects, found " + KindOf(*children));
        } else {
            // Sized in one go, because each child is filled through a reference into this vector
            // while its own subtree is read.
            out.children.resize(children->size());
            for (size_t i = 0; i < children->size(); ++i) {
                ReadObject((*children)[i], PlaceOf(listPlace, i), out.children[i]);
            }
        }
    }
    return self;
}

IdTarget FileParser::ReadInstance(const Json& j, const std::string& place, ObjectPlan& out) {
    sink.CheckKeys(j, place, {"id", "template", "name", "tag", "layer", "active", "transform", "overrides"});
    IdTarget self;
    self.kind = IdTarget::Kind::Instance;
    // Instances are numbered apart from slots. The objects inside the copy take none of this
    // file's slots; they are addressed by instance number plus a slot of the template.
    out.instance = file->instanceCount++;
    self.index = out.instance;
    // The dereference relies on ReadObject, which comes here only when "template" is present.
    out.source = LoadTemplate(*Member(j, "template"), PlaceOf(place, "template"));
    self.source = out.source;
    // The id is still registered below, so a reference to it is told that the template did not
    // load, not that the id is unknown.
    if (!out.source) self.kind = IdTarget::Kind::Broken;
    ReadHeader(j, place, out);

    if (const Json* overrides = Member(j, "overrides")) {
        const std::string listPlace = PlaceOf(place, "overrides");
        if (!overrides->is_array()) {
            sink.Add(listPlace, "expected an array of overrides, found " + KindOf(*overrides));
        } else if (out.source) {
            // Without a source there is nothing to look targets up in, and LoadTemplate has
            // already reported why.
            for (size_t i = 0; i < overrides->size(); ++i) {
                ReadOverride((*overrides)[i], PlaceOf(listPlace, i), *out.source, out);
            }
        }
    }
    if (const Json* id = Member(j, "id")) RegisterId(*id, PlaceOf(place, "id"), self);
    return self;
}

void FileParser::ReadHeader(const Json& j, const std::string& place, ObjectPlan& out) {
    // Shared by plain objects and instances. A key that is absent or refused leaves its field of
    // the plan untouched.
    std::string text;
    if (const Json* name = Member(j, "name"); name && ReadString(*name, PlaceOf(place, "name"), text)) out.name = text;
    if (const Json* tag = Member(j, "tag"); tag && ReadString(*tag, PlaceOf(place, "tag"), text)) {
        if (library.Project().HasTag(text)) {
            out.tag = text;
        } else {
            sink.Add(PlaceOf(place, "tag"), "expected a tag listed in project_settings.json, found " + Quote(text));
        }
    }
    if (const Json* layer = Member(j, "layer"); layer && ReadString(*layer, PlaceOf(place, "layer"), text)) {
        // A negative index is how an unknown layer name shows itself.
        const int index = library.Project().LayerIndex(text);
        if (index >= 0) {
            out.layer = index;
        } else {
            sink.Add(PlaceOf(place, "layer"), "expected a layer named in project_settings.json, found " + Quote(text));
        }
    }
    bool active = true;
    if (const Json* a = Member(j, "active"); a && ReadBool(*a, PlaceOf(place, "active"), active)) out.active = active;
    if (const Json* t = Member(j, "transform")) ReadTransform(*t, PlaceOf(place, "transform"), out);
}

void FileParser::ReadTransform(const Json& j, const std::string& place, ObjectPlan& out) {
    if (!j.is_object()) {
        sink.Add(place, "expected an object with position, rotation and scale, found " + KindOf(j));
        return;
    }
    sink.CheckKeys(j, place, {"position", "rotation", "scale"});
    // One buffer serves the three reads; a value is taken from it only after a read that
    // succeeded, so leftovers of an earlier key do not reach the plan.
    glm::vec3 v(0.0f);
    if (const Json* p = Member(j, "position"); p && ReadFloats(*p, PlaceOf(place, "position"), 3, &v.x, "")) {
        out.position = v;
    }
    if (const Json* r = Member(j, "rotation");
        r && ReadFloats(*r, PlaceOf(place, "rotation"), 3, &v.x, " (Euler angles in degrees)")) {
        // Content gives Euler angles in degrees, the plan holds the finished rotation.
        out.rotation = Transform::FromEuler(v);
    }
    if (const Json* s = Member(j, "scale"); s && ReadFloats(*s, PlaceOf(place, "scale"), 3, &v.x, "")) out.scale = v;
}

ComponentPlan FileParser::ReadComponent(const Json& j, const std::string& place, IdTarget& owner) {
    ComponentPlan plan;
    // Taken even if the component turns out wrong. The gap does no harm, as the problem reported
    // for it keeps the whole plan from being handed out.
    plan.slot = file->slotCount++;
    if (!j.is_object()) {
        sink.Add(place, "expected an object with \"type\" and \"fields\", found " + KindOf(j));
        return plan;
    }
    sink.CheckKeys(j, place, {"type", "id", "enabled", "fields"});
    std::string typeName;
    const Json* type = Member(j, "type");
    if (!type) {
        sink.Add(place, "missing \"type\"");
    } else if (ReadString(*type, PlaceOf(place, "type"), typeName)) {
        plan.type = TypeRegistry::Shared().FindComponent(typeName);
        if (!plan.type) {
            sink.Add(PlaceOf(place, "type"), "unknown component type " + Quote(typeName));
        } else if (!plan.type->createComponent) {
            sink.Add(PlaceOf(place, "type"),
                     "component type " + plan.type->name + " is abstract; expected a type that can be made");
            plan.type = nullptr;
        }
    }
    if (const Json* enabled = Member(j, "enabled")) ReadBool(*enabled, PlaceOf(place, "enabled"), plan.enabled);
    const Json* fields = Member(j, "fields");
    if (plan.type && fields) plan.fields = ReadFields(*fields, place, *plan.type);
    // Fields and id need a type, so a component without one stops here. A reference to its id will
    // be reported as naming nothing.
    if (!plan.type) return plan;

    // Appended in file order, which matters: ResolveComponent and FindOverridden take the first
    // entry that fits.
    owner.components.emplace_back(plan.type, plan.slot);
    if (const Json* id = Member(j, "id")) {
        IdTarget self;
        self.kind = IdTarget::Kind::Component;
        self.index = plan.slot;
        self.type = plan.type;
        RegisterId(*id, PlaceOf(place, "id"), self);
    }
    return plan;
}

void FileParser::ReadOverride(const Json& j, const std::string& place, const ObjectTemplate& source, ObjectPlan& out) {
    if (!j.is_object()) {
        sink.Add(place, "expected an object with target, component and fields, found " + KindOf(j));
        return;
    }
    sink.CheckKeys(j, place, {"target", "component", "fields"});
    // Starts with an empty address, to which FindOverridden adds the instances it passes through
    // and finally the component's slot.
    OverridePlan plan;
    if (!FindOverridden(j, place, source.Content(), plan)) return;
    // The fields are checked against the type found in the template, but references among them are
    // queued in this parser. They therefore name ids of the file holding the override, not ids
    // inside the template.
    if (const Json* fields = Member(j, "fields")) plan.fields = ReadFields(*fields, place, *plan.type);
    out.overrides.push_back(std::move(plan));
}

// The component inside the template that an override changes: by its id, or by an object's id
// (the template's root when there is none) and a component type.
bool FileParser::FindOverridden(const Json& j, const std::string& place, const FilePlan& inner, OverridePlan& plan) {
    std::string problem;
    // With no "target" the search starts at the template's root, and Unwrap below follows it if
    // that root is itself an instance.
    const IdTarget* target = &inner.root;
    if (const Json* t = Member(j, "target")) {
        std::string path;
        if (!ReadString(*t, PlaceOf(place, "target"), path)) return false;
        // Searches the ids of the template, not of this file. For "door/hinge", with door as
        // instance 2 there, the address collects [2] before the slot of hinge is filled in.
        target = Lookup(inner, path, plan.component, problem);
    }
    if (target) target = Unwrap(target, plan.component, problem);
    if (!target) {
        sink.Add(PlaceOf(place, "target"), problem);
        return false;
    }
    std::string componentName;
    const Json* component = Member(j, "component");
    if (component && !ReadString(*component, PlaceOf(place, "component"), componentName)) return false;
    // An id that names a component settles the matter. "component" may then be left out, but if
    // given it has to agree.
    if (target->kind == IdTarget::Kind::Component) {
        if (component && componentName != target->type->name) {
            sink.Add(PlaceOf(place, "component"), "the target is a " + target->type->name + ", not a " + Quote(componentName));
            return false;
        }
        plan.type = target->type;
        plan.component.slot = target->index;
        return true;
    }
    if (!component) {
        sink.Add(place,
                 "missing \"component\": the target is an object, so the override names which of its components it changes");
        return false;
    }
    // The type name must match exactly; a derived type does not answer to its base's name. Of two
    // components of the same type the first is taken, so the second can be reached only by its own
    // id.
    for (const auto& [type, slot] : target->components) {
        if (type->name != componentName) continue;
        plan.type = type;
        plan.component.slot = slot;
        return true;
    }
    sink.Add(PlaceOf(place, "component"), "the target object has no " + Quote(componentName) + " component");
    return false;
}

std::vector<FieldAssignment> FileParser::ReadFields(const Json& j, const std::string& place, const TypeInfo& type) {
    // Reads on past a bad field, so that the problems of the others are reported in the same run.
    // Those that read well are returned even so, and Failed() later discards the file.
    std::vector<FieldAssignment> out;
    if (!j.is_object()) {
        sink.Add(PlaceOf(place, "fields"), "expected an object of " + type.name + " fields, found " + KindOf(j));
        return out;
    }
    for (const auto& item : j.items()) {
        const FieldInfo* field = type.FindField(item.key());
        if (!field) {
            sink.Add(place, type.name + " has no field " + Quote(item.key()));
            continue;
        }
        // The place leaves out the "fields" level: a field life of the first component reads
        // "components[0].life". An empty writer means that the problem has been reported.
        FieldWriter write = ReadValue(*field->type, item.value(), PlaceOf(place, field->name));
        if (write) {
            CheckLimits(*field, item.value(), PlaceOf(place, field->name));
            out.push_back({field, std::move(write)});
        }
    }
    return out;
}

// Called after the value was read successfully, and it does not hold back the writer. Depending on
// the library's switch the finding either fails the file or is just logged.
void FileParser::CheckLimits(const FieldInfo& field, const Json& j, const std::string& place) {
    std::vector<std::pair<std::string, std::string>> found;  // place, problem
    if (field.limited && j.is_number()) {
        const double v = j.get<double>();
        // Both ends are allowed: with limits 0 and 10, 10 passes and 12 is reported. In this
        // negated form a NaN would be reported too.
        if (!(v >= field.lowest && v <= field.highest)) {
            std::ostringstream text;
            text << "expected a value from " << field.lowest << " to " << field.highest << ", found " << v
                 << "; the game holds it to that range";
            found.emplace_back(place, text.str());
        }
    }
    // Entries are reported one by one with their index, so [null, x, null] gives two findings, at
    // [0] and [2].
    if (field.noEmptyEntries && j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i) {
            if (j[i].is_null()) found.emplace_back(PlaceOf(place, i), "an empty entry (null); the game leaves it out");
        }
    }
    for (const auto& [where, problem] : found) {
        if (library.LimitsAreProblems()) {
            sink.Add(where, problem);
        } else {
            Log::Warning(AssetError{file->path, where, problem}.ToString());
        }
    }
}

std::shared_ptr<const ObjectTemplate> FileParser::LoadTemplate(const Json& j, const std::string& place) {
    std::string path;
    if (!ReadString(j, place, path)) return nullptr;
    if (const std::string problem = AssetPathProblem(path); !problem.empty()) {
        sink.Add(place, problem);
        return nullptr;
    }
    // The chain holds what the library is loading. A scene is parsed without being on it, hence
    // the separate comparison with this file's own path.
    if (library.IsLoading(path) || path == file->path) {
        std::string chain;
        for (const std::string& p : library.LoadingChain()) chain += p + " -> ";
        // Adds this file unless the chain already ends with it. If a loads b and b names a, the
        // message reads "a -> b -> a".
        if (library.LoadingChain().empty() || library.LoadingChain().back() != file->path) chain += file->path + " -> ";
        sink.Add(place, "template cycle: " + chain + path);
        return nullptr;
    }
    // The chain counts files being loaded, this one included when the library loads it. With 16 in
    // progress, the next template is refused.
    if (library.LoadingChain().size() >= kMaxTemplateNesting) {
        sink.Add(place, "templates nested deeper than " + std::to_string(kMaxTemplateNesting) + " levels");
        return nullptr;
    }
    auto source = library.Load<ObjectTemplate>(path, sink.Errors());
    // More than a courtesy: a template that failed earlier gives null without any new error, and
    // without this line the file would pass as sound while lacking its source.
    if (!source) sink.Add(place, "could not load the template " + Quote(path));
    return source;
}

void FileParser::RegisterId(const Json& id, const std::string& place, const IdTarget& target) {
    std::string text;
    if (!ReadString(id, place, text)) return;
    // Lookup splits paths at "/", so an id containing one could not be found again.
    if (text.empty() || text.find('/') != std::string::npos) {
        sink.Add(place, "expected a non-empty id without \"/\", found " + Quote(text));
        return;
    }
    // emplace leaves an existing entry alone, so the first user of an id keeps it and the message
    // can point to its place.
    auto [it, added] = idPlaces.emplace(text, place);
    if (!added) {
        sink.Add(place, "id " + Quote(text) + " is already used at " + it->second);
        return;
    }
    file->ids[text] = target;
}

// ---------------------------------------------------------------------------------- values

FieldWriter FileParser::ReadValue(const ValueType& type, const Json& j, const std::string& place) {
    // Each case checks the JSON now and returns a writer holding the finished value, since the
    // document is gone by the time an object is built. An empty writer means a problem was
    // reported. The writer casts its void pointer blindly, so it must be given the address of a
    // field of exactly this kind.
    switch (type.kind) {
        case ValueKind::Bool: {
            bool v = false;
            if (!ReadBool(j, place, v)) return {};
            return [v](void* p, const BuildContext&) { *static_cast<bool*>(p) = v; };
        }
        case ValueKind::Int: {
            int32_t v = 0;
            if (!ReadInt(j, place, v)) return {};
            return [v](void* p, const BuildContext&) { *static_cast<int32_t*>(p) = v; };
        }
        case ValueKind::Float: {
            float v = 0.0f;
            if (!ReadFloat(j, place, v)) return {};
            return [v](void* p, const BuildContext&) { *static_cast<float*>(p) = v; };
        }
        case ValueKind::Text: {
            std::string v;
            if (!ReadString(j, place, v)) return {};
            return [v](void* p, const BuildContext&) { *static_cast<std::string*>(p) = v; };
        }
        case ValueKind::Vec2: {
            glm::vec2 v(0.0f);
            // Fills the vector through the address of its first component, relying on glm laying x
            // and y out one after the other. The larger vectors below do the same.
            if (!ReadFloats(j, place, 2, &v.x, "")) return {};
            return [v](void* p, const BuildContext&) { *static_cast<glm::vec2*>(p) = v; };
        }
        case ValueKind::Vec3: {
            glm::vec3 v(0.0f);
            if (!ReadFloats(j, place, 3, &v.x, "")) return {};
            return [v](void* p, const BuildContext&) { *static_cast<glm::vec3*>(p) = v; };
        }
        case ValueKind::Vec4: {
            glm::vec4 v(0.0f);
            if (!ReadFloats(j, place, 4, &v.x, "")) return {};
            return [v](void* p, const BuildContext&) { *static_cast<glm::vec4*>(p) = v; };
        }
        case ValueKind::Bool3: {
            glm::bvec3 v(false);
            if (!ReadBools(j, place, 3, &v.x)) return {};
            return [v](void* p, const BuildContext&) { *static_cast<glm::bvec3*>(p) = v; };
        }
        case ValueKind::Rotation: {
            glm::vec3 euler(0.0f);
            if (!ReadFloats(j, place, 3, &euler.x, " (Euler angles in degrees)")) return {};
            // Converted once while reading, so that applying the writer to many copies is a plain
            // assignment.
            const glm::quat v = Transform::FromEuler(euler);
            return [v](void* p, const BuildContext&) { *static_cast<glm::quat*>(p) = v; };
        }
        case ValueKind::Enum: return ReadEnum(type, j, place);
        case ValueKind::ObjectRef:
        case ValueKind::TransformRef:
        case ValueKind::ComponentRef: return ReadReference(type, j, place);
        case ValueKind::Asset: return ReadAsset(type, j, place);
        case ValueKind::List: return ReadList(type, j, place);
        case ValueKind::Record: return ReadRecord(type, j, place);
        case ValueKind::Calls: return ReadCalls(j, place);
    }
    return {};
}

FieldWriter FileParser::ReadEnum(const ValueType& type, const Json& j, const std::string& place) {
    const EnumInfo* info = TypeRegistry::Shared().FindEnum(type.subject);
    if (!info) {
        sink.Add(place, "the field's enum type is not registered");
        return {};
    }
    std::string names;
    // The message offers the choices. For an enum Mode with the values Slow and Fast it begins:
    // expected one of "Slow", "Fast" (Mode).
    for (const auto& [name, value] : info->values) names += (names.empty() ? "" : ", ") + Quote(name);
    const std::string expected = "expected one of " + names + " (" + info->name + ")";
    if (!j.is_string()) {
        sink.Add(place, expected + ", found " + KindOf(j));
        return {};
    }
    int64_t value = 0;
    if (!info->ValueOf(j.get_ref<const std::string&>(), value)) {
        sink.Add(place, expected + ", found " + Quote(j.get_ref<const std::string&>()));
        return {};
    }
    // The setter is copied into the writer along with the number. It knows the enum's real type,
    // which this code sees only as an int64_t.
    auto set = type.setEnum;
    return [set, value](void* p, const BuildContext&) { set(p, value); };
}

std::optional<uint32_t> FileParser::ReferTo(const Json& j, const std::string& place, const ValueType* type,
                                            const TypeInfo* mustHave) {
    // The object must hold "ref" and nothing else. Null has to be dealt with by the caller
    // beforehand: fields and object arguments allow it, a call's target does not, which is why the
    // message depends on mustHave.
    const Json* id = j.is_object() && j.size() == 1 ? Member(j, "ref") : nullptr;
    if (!id || !id->is_string()) {
        sink.Add(place, "expected {\"ref\": \"<id>\"}" + std::string(mustHave ? "" : " or null") + ", found " + KindOf(j));
        return std::nullopt;
    }
    if (!allowReferences) {
        sink.Add(place, "a data asset cannot refer to objects; expected null");
        return std::nullopt;
    }
    // Both lists grow together and the number returned is the index in either, 0 for the first
    // reference of a file. The address stays blank until ResolvePending fills it in.
    pending.push_back({id->get_ref<const std::string&>(), place, type, mustHave});
    file->references.emplace_back();
    return static_cast<uint32_t>(file->references.size() - 1);
}

FieldWriter FileParser::ReadReference(const ValueType& type, const Json& j, const std::string& place) {
    const ValueKind kind = type.kind;
    // Null yields a writer that clears the reference, not an empty one. That lets an override
    // remove a reference which the template had set.
    if (j.is_null()) {
        return [kind, &type](void* p, const BuildContext&) {
            if (kind == ValueKind::ObjectRef) {
                static_cast<Ref<SceneObject>*>(p)->Reset();
            } else if (kind == ValueKind::TransformRef) {
                static_cast<Ref<Transform>*>(p)->Reset();
            } else {
                type.setComponent(p, nullptr);
            }
        };
    }
    // The wanted type is passed on for component references alone. Object and transform references
    // both resolve to an object, and the transform is fetched from it when the writer runs.
    const std::optional<uint32_t> index = ReferTo(j, place, kind == ValueKind::ComponentRef ? &type : nullptr);
    if (!index) return {};
    const uint32_t i = *index;
    // The type is captured by reference, so the registered ValueType must outlive the plan. The
    // number is looked up in the context on each run, so copies built from one plan get their own
    // objects.
    return [kind, &type, i](void* p, const BuildContext& context) {
        Object* target = context.Reference(i);
        if (kind == ValueKind::ObjectRef) {
            *static_cast<Ref<SceneObject>*>(p) = Ref<SceneObject>(dynamic_cast<SceneObject*>(target));
        } else if (kind == ValueKind::TransformRef) {
            auto* object = dynamic_cast<SceneObject*>(target);
            *static_cast<Ref<Transform>*>(p) = Ref<Transform>(object ? &object->GetTransform() : nullptr);
        } else {
            type.setComponent(p, dynamic_cast<Component*>(target));
        }
    };
}

FieldWriter FileParser::ReadAsset(const ValueType& type, const Json& j, const std::string& place) {
    auto set = type.setAsset;
    // As with references, null is a value to be written: it clears the asset an override finds in
    // place.
    if (j.is_null()) return [set](void* p, const BuildContext&) { set(p, nullptr); };
    std::string path;
    if (!j.is_string()) {
        sink.Add(place, "expected an asset path or null, found " + KindOf(j));
        return {};
    }
    path = j.get_ref<const std::string&>();
    if (const std::string problem = AssetPathProblem(path); !problem.empty()) {
        sink.Add(place, problem);
        return {};
    }
    // Without this test LoadOfType would return null for such a path without saying why, and the
    // message below would hide the loop.
    if (library.IsLoading(path) || path == file->path) {
        sink.Add(place, "refers back to " + Quote(path) + ", which is still being loaded; a file cannot hold itself");
        return {};
    }
    // Loaded while reading, not while building. The writer below keeps a share of the asset, so it
    // stays alive as long as the plan does.
    std::shared_ptr<const void> asset = library.LoadOfType(type.subject, path, sink.Errors());
    if (!asset) {
        // The asset's own problems stand under its own path, and are missing if it failed before.
        // This adds which field needed it, and makes sure this file fails as well.
        sink.Add(place, "could not load the " + TypeRegistry::Shared().NameOf(type) + " " + Quote(path));
        return {};
    }
    return [set, asset](void* p, const BuildContext&) { set(p, asset); };
}

FieldWriter FileParser::ReadList(const ValueType& type, const Json& j, const std::string& place) {
    if (!j.is_array()) {
        sink.Add(place, "expected an array, found " + KindOf(j));
        return {};
    }
    std::vector<FieldWriter> elements;
    elements.reserve(j.size());
    bool complete = true;
    for (size_t i = 0; i < j.size(); ++i) {
        // Goes on after a bad element so that the others are reported too; a single empty writer
        // then makes the whole list fail.
        elements.push_back(ReadValue(*type.element, j[i], PlaceOf(place, i)));
        complete = complete && elements.back();
    }
    if (!complete) return {};
    auto assign = type.listAssign;
    return [assign, elements = std::move(elements)](void* p, const BuildContext& context) {
        // The list is assigned as a whole, not merged: assign gets the new count and a callback
        // that fills element i. An empty array still gives a writer, with a count of 0.
        assign(p, elements.size(), [&](void* element, size_t i) { elements[i](element, context); });
    };
}

FieldWriter FileParser::ReadRecord(const ValueType& type, const Json& j, const std::string& place) {
    const TypeInfo* record = TypeRegistry::Shared().Find(type.subject);
    // The field's type is known by its C++ identity only, so the record must be registered, and as
    // a record, not as a component or asset.
    if (!record || record->category != TypeCategory::Record) {
        sink.Add(place, "the field's record type is not registered");
        return {};
    }
    if (!j.is_object()) {
        sink.Add(place, "expected an object of " + record->name + " fields, found " + KindOf(j));
        return {};
    }
    // Only the fields given are written, so an override of one field keeps the others.
    std::vector<FieldAssignment> fields;
    for (const auto& item : j.items()) {
        const FieldInfo* field = record->FindField(item.key());
        if (!field) {
            sink.Add(place, record->name + " has no field " + Quote(item.key()));
            continue;
        }
        FieldWriter write = ReadValue(*field->type, item.value(), PlaceOf(place, field->name));
        if (write) {
            CheckLimits(*field, item.value(), PlaceOf(place, field->name));
            fields.push_back({field, std::move(write)});
        }
    }
    // Returned even if some fields were bad, unlike a list with a bad element. Their problems are
    // in the sink already, so no plan containing this writer gets out.
    return [fields = std::move(fields)](void* p, const BuildContext& context) {
        for (const FieldAssignment& a : fields) a.write(a.field->address(p), context);
    };
}

FieldWriter FileParser::ReadCalls(const Json& j, const std::string& place) {
    if (!j.is_array()) {
        sink.Add(place, "expected an array of calls, found " + KindOf(j));
        return {};
    }
    std::vector<WiredCallPlan> calls(j.size());
    bool complete = true;
    // ReadCall stands left of && on purpose: the other way round, the first bad call would keep
    // the later ones from being read and reported.
    for (size_t i = 0; i < j.size(); ++i) complete = ReadCall(j[i], PlaceOf(place, i), calls[i]) && complete;
    if (!complete) return {};
    return [calls = std::move(calls)](void* p, const BuildContext& context) {
        // Built afresh each time the writer runs, because the objects differ from copy to copy,
        // and put in place of the whole old list. An override therefore replaces a template's
        // calls and does not add to them.
        CallList list;
        for (const WiredCallPlan& plan : calls) {
            WiredCall call;
            call.target = Ref<SceneObject>(dynamic_cast<SceneObject*>(context.Reference(plan.target)));
            call.component = plan.component;
            call.method = plan.method;
            call.argument = plan.argument;
            if (plan.objectArgument) {
                call.argument.object = Ref<SceneObject>(dynamic_cast<SceneObject*>(context.Reference(*plan.objectArgument)));
            }
            list.Add(std::move(call));
        }
        *static_cast<CallList*>(p) = std::move(list);
    };
}

bool FileParser::ReadCall(const Json& j, const std::string& place, WiredCallPlan& out) {
    if (!j.is_object()) {
        sink.Add(place, "expected a call {\"target\", \"component\", \"method\", \"argument\"}, found " + KindOf(j));
        return false;
    }
    // Success is judged by whether the count has grown, because several of the checks below report
    // without returning, to show as much as possible in one run.
    const size_t errorsBefore = sink.Count();
    sink.CheckKeys(j, place, {"target", "component", "method", "argument"});
    const Json* component = Member(j, "component");
    const Json* method = Member(j, "method");
    const Json* target = Member(j, "target");
    const std::pair<const char*, const Json*> required[] = {{"target", target}, {"component", component}, {"method", method}};
    // Names each missing key before giving up, instead of stopping at the first.
    for (const auto& [key, value] : required) {
        if (!value) sink.Add(place, std::string("missing \"") + key + "\"");
    }
    if (!component || !method || !target) return false;
    if (!ReadString(*component, PlaceOf(place, "component"), out.component) ||
        !ReadString(*method, PlaceOf(place, "method"), out.method)) {
        return false;
    }
    const TypeInfo* type = TypeRegistry::Shared().FindComponent(out.component);
    if (!type) {
        sink.Add(PlaceOf(place, "component"), "unknown component type " + Quote(out.component));
        return false;
    }
    // The method is looked up now, so a misspelt name is a problem of the file and not a call that
    // goes nowhere in play.
    const MethodInfo* m = type->FindMethod(out.method);
    if (!m) {
        sink.Add(PlaceOf(place, "method"), type->name + " has no method " + Quote(out.method) + " that content can call");
        return false;
    }
    // Passing the type as mustHave makes the end of the file check that the target object really
    // carries this component.
    const std::optional<uint32_t> targetRef = ReferTo(*target, PlaceOf(place, "target"), nullptr, type);
    // After a refused reference the target stays 0, which would be a valid number. The error count
    // keeps that plan from being used.
    if (targetRef) out.target = *targetRef;
    const Json* argument = Member(j, "argument");
    // The argument has to be there exactly when the method takes one. Otherwise it is read as the
    // method's parameter kind, whatever the JSON looks like.
    if (!argument && m->parameter != ArgumentKind::None) {
        sink.Add(place, type->name + "." + m->name + " takes " + DescribeArgumentKind(m->parameter) + "; missing \"argument\"");
    } else if (argument && m->parameter == ArgumentKind::None) {
        sink.Add(PlaceOf(place, "argument"), type->name + "." + m->name + " takes no argument");
    } else if (argument) {
        ReadArgument(*argument, PlaceOf(place, "argument"), m->parameter, out);
    }
    return sink.Count() == errorsBefore;
}

bool FileParser::ReadArgument(const Json& j, const std::string& place, ArgumentKind kind, WiredCallPlan& out) {
    out.argument.kind = kind;
    switch (kind) {
        case ArgumentKind::Bool: return ReadBool(j, place, out.argument.boolValue);
        case ArgumentKind::Int: return ReadInt(j, place, out.argument.intValue);
        case ArgumentKind::Float: return ReadFloat(j, place, out.argument.floatValue);
        case ArgumentKind::Text: return ReadString(j, place, out.argument.text);
        case ArgumentKind::Object: {
            // Null is a valid object argument; objectArgument stays empty, and the writer then
            // leaves the call's object as it was made.
            if (j.is_null()) return true;
            out.objectArgument = ReferTo(j, place, nullptr);
            return out.objectArgument.has_value();
        }
        case ArgumentKind::None: break;
    }
    return true;
}

// ---------------------------------------------------------------------------------- references

const IdTarget* FileParser::Lookup(const FilePlan& in, const std::string& path, TargetAddress& address,
                                   std::string& problem) const {
    // Walks the path one id at a time. For "gate/door", "gate" is found in this file as, say,
    // instance 3, so the address becomes [3] and the search goes on with "door" from position 5 in
    // that template's ids.
    const FilePlan* current = &in;
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        const std::string id = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        auto it = current->ids.find(id);
        if (it == current->ids.end()) {
            problem = "id " + Quote(id) + " names nothing in " + (current == file.get() ? "this file" : current->path);
            return nullptr;
        }
        const IdTarget& target = it->second;
        // The last id is returned whatever its kind, so it may still be an instance or a broken
        // one; Unwrap has to follow.
        if (slash == std::string::npos) return &target;
        if (target.kind == IdTarget::Kind::Broken) {
            problem = "the reference leads into a template that did not load";
            return nullptr;
        }
        if (target.kind != IdTarget::Kind::Instance) {
            problem = "id " + Quote(id) + " is not a template instance, so " + Quote(path.substr(slash + 1)) +
                      " cannot be looked up inside it";
            return nullptr;
        }
        address.instances.push_back(target.index);
        // Later ids are searched in the template's own plan, so each file sees its ids without
        // clashing with those of the templates it uses.
        current = &target.source->Content();
        start = slash + 1;
    }
}

// An instance stands for the root object of its copy.
const IdTarget* FileParser::Unwrap(const IdTarget* target, TargetAddress& address, std::string& problem) const {
    // A loop, because a template's root may be an instance too. Instance 3 whose template has
    // instance 0 as its root adds [3, 0] and ends at the innermost root.
    while (target->kind == IdTarget::Kind::Instance) {
        address.instances.push_back(target->index);
        target = &target->source->Content().root;
    }
    if (target->kind == IdTarget::Kind::Broken) {
        problem = "the reference leads into a template that did not load";
        return nullptr;
    }
    return target;
}

bool FileParser::Accepts(const ValueType& type, const TypeInfo& candidate) {
    // Starts out as false, which stays the answer for a type that cannot be created. Both
    // addresses form the key, so the same question is worked out once per file.
    auto [it, added] = accepted.emplace(std::pair{&type, &candidate}, false);
    if (added && candidate.createComponent) {
        // Whether a registered type is a T only a T* cast can tell; a throwaway, never attached
        // instance answers without touching the engine.
        const std::unique_ptr<Component> specimen = candidate.createComponent();
        it->second = type.accepts(*specimen);
    }
    return it->second;
}

// Where a reference that wants an object lands; empty with the problem when it cannot.
std::string FileParser::ResolveObject(const Pending& ref, const IdTarget& target, TargetAddress& address) const {
    const std::string named = "id " + Quote(ref.id);
    // After Unwrap the target is an object or a component, so anything else here has a type to
    // name.
    if (target.kind != IdTarget::Kind::Object)
        return named + " names a " + target.type->name + " component; expected an object";
    if (ref.mustHave) {
        bool has = false;
        // Compares the exact type, so a component derived from the wanted one does not satisfy a
        // wired call.
        for (const auto& [type, slot] : target.components) has = has || type == ref.mustHave;
        if (!has) return named + " names an object that has no " + ref.mustHave->name;
    }
    address.slot = target.index;
    return {};
}

// A component reference may name the component, or an object whose first fitting component it means.
std::string FileParser::ResolveComponent(const Pending& ref, const IdTarget& target, TargetAddress& address) {
    const std::string named = "id " + Quote(ref.id);
    const std::string wanted = TypeRegistry::Shared().NameOf(*ref.type);
    if (target.kind == IdTarget::Kind::Component) {
        // Here a derived type will do, unlike in wired calls: Accepts asks whether the component
        // can be held as the wanted type.
        if (!Accepts(*ref.type, *target.type)) return named + " names a " + target.type->name + "; expected a " + wanted;
        address.slot = target.index;
        return {};
    }
    // Takes the first fit in file order. If the component at slot 5 does not fit and those at 6
    // and 7 do, the reference gets 6; to mean 7, content has to name that component's own id.
    for (const auto& [type, slot] : target.components) {
        if (!Accepts(*ref.type, *type)) continue;
        address.slot = slot;
        return {};
    }
    return named + " names an object that has no " + wanted;
}

void FileParser::ResolvePending() {
    for (size_t i = 0; i < pending.size(); ++i) {
        const Pending& ref = pending[i];
        TargetAddress address;
        std::string problem;
        const IdTarget* target = Lookup(*file, ref.id, address, problem);
        if (target) target = Unwrap(target, address, problem);
        // A non-null target means that problem is still empty, so the result of the last step can
        // replace it. The type kept by ReferTo tells which kind of target is wanted.
        if (target) problem = ref.type ? ResolveComponent(ref, *target, address) : ResolveObject(ref, *target, address);
        if (!problem.empty()) {
            sink.Add(ref.place, problem);
            continue;
        }
        // Written on success alone, under the same number that the writers captured. A blank left
        // by a failure goes unused, as the file then gives no plan.
        file->references[i] = std::move(address);
    }
}

bool ParseDocument(const std::string& path, const std::string& text, Json& doc, AssetErrors& errors) {
    std::string problem;
    // Text that is not valid JSON is reported once for the file as a whole, with no place, and no
    // FileParser is started on it.
    if (ParseJsonDocument(text, doc, problem)) return true;
    errors.push_back({path, "", problem});
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------------- entry points

std::shared_ptr<const FilePlan> ParseSceneText(AssetLibrary& library, const std::string& path, const std::string& text,
                                               AssetErrors& errors) {
    Json doc;
    if (!ParseDocument(path, text, doc, errors)) return nullptr;
    // Scenes and templates may refer to their objects, hence true. The plan is shared, so it
    // outlives the parser that made it.
    return FileParser(library, path, errors, true).ReadScene(doc);
}

std::shared_ptr<const FilePlan> ParseTemplateText(AssetLibrary& library, const std::string& path, const std::string& text,
                                                  AssetErrors& errors) {
    Json doc;
    if (!ParseDocument(path, text, doc, errors)) return nullptr;
    return FileParser(library, path, errors, true).ReadTemplate(doc);
}

std::shared_ptr<const void> ParseDataAssetText(AssetLibrary& library, const std::string& path, const std::string& text,
                                               const TypeInfo* expected, AssetErrors& errors) {
    Json doc;
    if (!ParseDocument(path, text, doc, errors)) return nullptr;
    // False refuses references to objects: a data asset is built without any, so it would have
    // nothing to point at.
    return FileParser(library, path, errors, false).ReadDataAsset(doc, expected);
}

// Finds the type named in the file without reading its fields, so that LoadDataAsset can pass the
// right type to LoadOfType, which then reads and parses the file in full. Null means a problem was
// added.
const TypeInfo* PeekDataAssetType(const std::string& path, const std::string& text, AssetErrors& errors) {
    Json doc;
    if (!ParseDocument(path, text, doc, errors)) return nullptr;
    const Json* type = doc.is_object() ? Member(doc, "type") : nullptr;
    if (!type || !type->is_string()) {
        errors.push_back({path, "", "expected an object whose \"type\" names a data asset type"});
        return nullptr;
    }
    const TypeInfo* info = TypeRegistry::Shared().FindDataAsset(type->get_ref<const std::string&>());
    if (!info) errors.push_back({path, "type", "unknown data asset type " + Quote(type->get_ref<const std::string&>())});
    return info;
}

}  // namespace legion
