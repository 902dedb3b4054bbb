/*
 * Keeps the program's registered types and answers lookups by name or by std::type_index. AddType
 * stores an entry and marks the merged member lists stale; lookups that return a TypeInfo first
 * call Finish, which rebuilds those lists from each type's own members and its base's. Const
 * lookups may therefore write to the entries. Mistakes in registrations do not stop anything: they
 * collect as messages, which Problems returns together with its own checks of the field types.
 */
#include "platform/reflect/type_registry.h"

#include <algorithm>

#include "platform/core/component.h"

namespace legion {

namespace {

const char* CategoryName(TypeCategory category) {
    switch (category) {
        case TypeCategory::Component: return "component";
        case TypeCategory::Record: return "record";
        case TypeCategory::DataAsset: return "data asset";
    }
    return "type";
}

}  // namespace

// Worded to follow "takes" and "gives" in CallList::Problem, as in "Mover.Stop takes no argument,
// the call gives an integer".
const char* DescribeArgumentKind(ArgumentKind kind) {
    switch (kind) {
        case ArgumentKind::None: return "no argument";
        case ArgumentKind::Bool: return "a boolean";
        case ArgumentKind::Int: return "an integer";
        case ArgumentKind::Float: return "a number";
        case ArgumentKind::Text: return "a string";
        case ArgumentKind::Object: return "an object reference";
    }
    return "an argument";
}

// Searches the merged list, which is empty until Finish has run, so take the TypeInfo from a
// registry lookup. The returned pointer goes stale when a later AddType causes a rebuild.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const FieldInfo& f : fields) {
        if (f.name == fieldName) return &f;
    }
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName) const {
    for (const MethodInfo& m : methods) {
        if (m.name == methodName) return &m;
    }
    return nullptr;
}

// With {"Idle", 0} and {"Rest", 0}, NameOf(0) gives "Idle", the first registered, while ValueOf
// accepts both names.
const std::string* EnumInfo::NameOf(int64_t value) const {
    for (const auto& [valueName, number] : values) {
        if (number == value) return &valueName;
    }
    return nullptr;
}

bool EnumInfo::ValueOf(std::string_view valueName, int64_t& out) const {
    for (const auto& [candidate, number] : values) {
        if (candidate == valueName) {
            out = number;
            return true;
        }
    }
    return false;
}

// Built on first use, so registrars in any .cpp can call it whatever order static objects are
// constructed in.
TypeRegistry& TypeRegistry::Shared() {
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::AddType(TypeCategory category, const std::string& name, std::type_index type) {
    // Makes the next lookup merge again. A lookup made while a type is still being described would
    // merge it half done and set finished, leaving out the members registered after it.
    finished = false;
    auto info = std::make_unique<TypeInfo>();
    info->category = category;
    info->name = name;
    info->type = type;
    TypeInfo& ref = *info;
    types.push_back(std::move(info));

    auto* byName = category == TypeCategory::Component   ? &components
                   : category == TypeCategory::DataAsset ? &dataAssets
                                                         : nullptr;
    // One clash keeps the newcomer out of both maps. Components a::Door and b::Door both get the
    // name Door, so the second cannot be found by type either. Records have no name map and may
    // share a name.
    const bool nameTaken = byName && byName->count(name) > 0;
    const bool typeTaken = byType.count(type) > 0;
    if (nameTaken || typeTaken) {
        // The second registration still gets described, but nothing can find it.
        problems.push_back(std::string(CategoryName(category)) + " type " + name + " is registered twice");
        return ref;
    }
    if (byName) (*byName)[name] = &ref;
    byType[type] = &ref;
    return ref;
}

EnumInfo& TypeRegistry::AddEnum(const std::string& name, std::type_index type) {
    auto info = std::make_unique<EnumInfo>();
    info->name = name;
    info->type = type;
    EnumInfo& ref = *info;
    enums.push_back(std::move(info));
    if (enumsByType.count(type) > 0) {
        problems.push_back("enum " + name + " is registered twice");
        return ref;
    }
    enumsByType[type] = &ref;
    return ref;
}

void TypeRegistry::AddProblem(std::string problem) { problems.push_back(std::move(problem)); }

void TypeRegistry::AddAssetType(AssetTypeInfo info) {
    for (const AssetTypeInfo& existing : assetTypes) {
        // Only the type must be unique; a repeated kind or suffix is accepted.
        if (existing.type == info.type) {
            problems.push_back("asset type " + info.kind + " is registered twice");
            return;
        }
    }
    assetTypes.push_back(std::move(info));
}

const TypeInfo* TypeRegistry::FindComponent(std::string_view name) const {
    Finish();
    auto it = components.find(std::string(name));
    return it == components.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::FindDataAsset(std::string_view name) const {
    Finish();
    auto it = dataAssets.find(std::string(name));
    return it == dataAssets.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    Finish();
    auto it = byType.find(type);
    return it == byType.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::FindComponentOf(const Component& component) const {
    // typeid of a polymorphic reference gives the object's actual class. The match is exact: a
    // component of an unregistered subclass yields null even when its base is registered.
    const TypeInfo* info = Find(typeid(component));
    return info && info->category == TypeCategory::Component ? info : nullptr;
}

const EnumInfo* TypeRegistry::FindEnum(std::type_index type) const {
    auto it = enumsByType.find(type);
    return it == enumsByType.end() ? nullptr : it->second;
}

const AssetTypeInfo* TypeRegistry::FindAssetType(std::type_index type) const {
    for (const AssetTypeInfo& info : assetTypes) {
        if (info.type == type) return &info;
    }
    return nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::Types() const {
    Finish();
    std::vector<const TypeInfo*> out;
    for (const auto& t : types) {
        // Leaves out an entry that AddType refused: it stays in types, but byType does not point
        // to it.
        if (byType.count(t->type) && byType.at(t->type) == t.get()) out.push_back(t.get());
    }
    return out;
}

std::string TypeRegistry::NameOf(const ValueType& type) const {
    switch (type.kind) {
        case ValueKind::Enum:
            if (const EnumInfo* e = FindEnum(type.subject)) return e->name;
            return "an unregistered enum";
        case ValueKind::ObjectRef:
        case ValueKind::TransformRef: return "object";
        case ValueKind::ComponentRef:
            if (type.subject == typeid(Component)) return "component";
            if (const TypeInfo* t = Find(type.subject)) return t->name;
            return "component";
        case ValueKind::Asset:
            if (const TypeInfo* t = Find(type.subject)) return t->name;
            if (const AssetTypeInfo* a = FindAssetType(type.subject)) return a->kind;
            return "asset";
        case ValueKind::Record:
            if (const TypeInfo* t = Find(type.subject)) return t->name;
            return "an unregistered record";
        // Recurses, so a list of lists of Mover components reads "list of list of Mover".
        case ValueKind::List: return "list of " + NameOf(*type.element);
        default: return "value";
    }
}

void TypeRegistry::Finish() const {
    if (finished) return;
    finished = true;
    inheritanceProblems.clear();
    // Emptied for the whole registry before the first Inherit, which may fill a base ahead of its
    // turn; clearing inside the loop below would wipe that base again.
    for (const auto& t : types) {
        t->fields.clear();
        t->methods.clear();
    }
    std::vector<const TypeInfo*> done;
    for (const auto& t : types) Inherit(*t, done);
}

// Base fields and methods come first and are reached through the base's part of the object.
void TypeRegistry::Inherit(TypeInfo& info, std::vector<const TypeInfo*>& done) const {
    // Marked before the base is visited, so a base chain that loops ends here.
    if (std::find(done.begin(), done.end(), &info) != done.end()) return;
    done.push_back(&info);
    if (info.base != typeid(void)) {
        auto it = byType.find(info.base);
        if (it == byType.end()) {
            inheritanceProblems.push_back("component type " + info.name + " names a base that is not registered");
        } else {
            TypeInfo& base = *it->second;
            Inherit(base, done);
            void* (*toBase)(void*) = info.toBase;
            for (const FieldInfo& f : base.fields) {
                FieldInfo inherited = f;
                // Moves the pointer to the base's part before using the base's function. For Truck
                // from Car from Vehicle the calls nest: Truck to Car, Car to Vehicle, then the
                // field's address. Working on a copy leaves the base's entry unchanged.
                inherited.address = [toBase, address = f.address](void* self) { return address(toBase(self)); };
                info.fields.push_back(std::move(inherited));
            }
            for (const MethodInfo& m : base.methods) {
                MethodInfo inherited = m;
                inherited.call = [toBase, call = m.call](void* self, const CallArgument& a) { call(toBase(self), a); };
                info.methods.push_back(std::move(inherited));
            }
        }
    }
    for (const FieldInfo& f : info.ownFields) {
        auto same = [&f](const FieldInfo& other) { return other.name == f.name; };
        // An own field takes the place of an inherited one of the same name, keeping its position;
        // otherwise it goes at the end. Inherited speed and target with own target and gait give
        // speed, own target, gait.
        std::replace_if(info.fields.begin(), info.fields.end(), same, f);
        if (std::none_of(info.fields.begin(), info.fields.end(), same)) info.fields.push_back(f);
    }
    // Methods are matched by name alone, so a derived method with another parameter kind hides the
    // base's.
    for (const MethodInfo& m : info.ownMethods) {
        auto same = [&m](const MethodInfo& other) { return other.name == m.name; };
        std::replace_if(info.methods.begin(), info.methods.end(), same, m);
        if (std::none_of(info.methods.begin(), info.methods.end(), same)) info.methods.push_back(m);
    }
}

std::vector<std::string> TypeRegistry::Problems() const {
    Finish();
    std::vector<std::string> out = problems;
    out.insert(out.end(), inheritanceProblems.begin(), inheritanceProblems.end());
    std::function<void(const std::string&, const ValueType&)> check = [&](const std::string& where, const ValueType& v) {
        switch (v.kind) {
            case ValueKind::Enum:
                if (!FindEnum(v.subject)) out.push_back(where + " has an enum type that is not registered");
                break;
            case ValueKind::Record: {
                const TypeInfo* r = Find(v.subject);
                // Find also returns components and data assets, which do not count as records
                // here.
                if (!r || r->category != TypeCategory::Record) {
                    out.push_back(where + " has a record type that is not registered");
                }
                break;
            }
            case ValueKind::Asset:
                // Data assets pass, since their registrar adds an asset type entry for them as
                // well.
                if (!FindAssetType(v.subject)) out.push_back(where + " holds an asset type that has no loader");
                break;
            case ValueKind::List: check(where, *v.element); break;
            default: break;
        }
    };
    for (const TypeInfo* t : Types()) {
        // Own fields only, so an inherited field is reported once, under the type that registered
        // it.
        for (const FieldInfo& f : t->ownFields) check(t->name + "." + f.name, *f.type);
    }
    return out;
}

}  // namespace legion
