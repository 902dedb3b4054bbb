#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/reflect/call_argument.h"
#include "platform/reflect/value_type.h"

namespace legion {

class AssetLoadContext;
class Component;
class DataAsset;

// One serialised field of a component, record or data asset.
struct FieldInfo {
    std::string name;
    const ValueType* type = nullptr;
    std::function<void*(void* owner)> address;  // owner: the object as its registered type
    // Authoring marker: methods that the authoring tools show as buttons beside this field.
    std::vector<std::string> methodButtons;
    // Limits the code enforces where the value is used; content past them is reported by the
    // asset check (and logged when loaded). A number field's sensible range, if it has one:
    bool limited = false;
    double lowest = 0.0;
    double highest = 0.0;
    // A list whose entries must not be null.
    bool noEmptyEntries = false;
};

// A method that content may call by name, with no argument or one of a basic kind.
struct MethodInfo {
    std::string name;
    ArgumentKind parameter = ArgumentKind::None;
    std::function<void(void* self, const CallArgument& argument)> call;
};

enum class TypeCategory : uint8_t { Component, Record, DataAsset };

// Everything the loaders know about a registered component, record or data asset type.
struct TypeInfo {
    TypeCategory category = TypeCategory::Component;
    std::string name;
    std::type_index type = typeid(void);

    // Components: how to make one, recognise one, and reach it as its own type.
    std::function<std::unique_ptr<Component>()> createComponent;  // empty for abstract types
    void* (*componentSelf)(Component& c) = nullptr;
    bool (*isInstance)(const Component& c) = nullptr;
    // A registered component base whose fields and methods this type has too.
    std::type_index base = typeid(void);
    void* (*toBase)(void* self) = nullptr;

    // Data assets.
    std::function<std::shared_ptr<DataAsset>()> createDataAsset;
    void* (*dataAssetSelf)(DataAsset& asset) = nullptr;
    const DataAsset* (*asDataAsset)(const void* self) = nullptr;

    std::vector<FieldInfo> ownFields;
    std::vector<MethodInfo> ownMethods;
    // Own and inherited, base first; filled in by the registry before any lookup.
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* FindField(std::string_view fieldName) const;
    const MethodInfo* FindMethod(std::string_view methodName) const;
};

struct EnumInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::vector<std::pair<std::string, int64_t>> values;

    const std::string* NameOf(int64_t value) const;  // null when the value has no name
    bool ValueOf(std::string_view valueName, int64_t& out) const;
};

// Loads one asset of a type from its file; reports problems through the context.
using AssetLoader = std::function<std::shared_ptr<const void>(AssetLoadContext& context)>;

struct AssetTypeInfo {
    std::string kind;    // "template", "material", ...
    std::string suffix;  // how the kind's file names end, e.g. ".prefab.json"
    std::type_index type = typeid(void);
    AssetLoader load;  // empty for data assets, which share one loader
    bool dataAsset = false;
};

// Every type that content can name or hold: filled by the registrars in each type's own .cpp
// before main runs, read by the loaders afterwards.
class TypeRegistry {
public:
    static TypeRegistry& Shared();

    TypeInfo& AddType(TypeCategory category, const std::string& name, std::type_index type);
    EnumInfo& AddEnum(const std::string& name, std::type_index type);
    void AddAssetType(AssetTypeInfo info);
    void AddProblem(std::string problem);

    const TypeInfo* FindComponent(std::string_view name) const;
    const TypeInfo* FindDataAsset(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    const TypeInfo* FindComponentOf(const Component& component) const;  // its most derived registered type
    const EnumInfo* FindEnum(std::type_index type) const;
    const AssetTypeInfo* FindAssetType(std::type_index type) const;
    const std::vector<AssetTypeInfo>& AssetTypes() const { return assetTypes; }

    // Types by registration order; inherited fields are in place.
    std::vector<const TypeInfo*> Types() const;

    // Mistakes in the registrations themselves: names used twice, field types nobody registered.
    std::vector<std::string> Problems() const;

    // A readable name for a type in messages: its registered name, or "a component" and the like.
    std::string NameOf(const ValueType& type) const;

private:
    TypeRegistry() = default;
    void Finish() const;
    void Inherit(TypeInfo& info, std::vector<const TypeInfo*>& done) const;

    std::vector<std::unique_ptr<TypeInfo>> types;
    std::vector<std::unique_ptr<EnumInfo>> enums;
    std::vector<AssetTypeInfo> assetTypes;
    std::unordered_map<std::string, TypeInfo*> components;
    std::unordered_map<std::string, TypeInfo*> dataAssets;
    std::unordered_map<std::type_index, TypeInfo*> byType;
    std::unordered_map<std::type_index, EnumInfo*> enumsByType;
    std::vector<std::string> problems;
    mutable bool finished = false;
    mutable std::vector<std::string> inheritanceProblems;
};

}  // namespace legion
