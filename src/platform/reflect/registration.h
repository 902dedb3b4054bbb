/*
 * Turns a registration macro into a static object whose constructor enters a type in the shared
 * TypeRegistry. For components, records, data assets and enums, the registrar adds an entry, then
 * hands a builder to the LegionDescribe body that follows the macro, which appends fields, methods
 * or values to that entry. Typed member pointers are wrapped as functions on void*, so a caller
 * can use them without knowing the class. Asset types take no body: their registrar builds an
 * AssetTypeInfo from the macro's arguments.
 */
#pragma once

// Registering a type that content can name. In the type's own .cpp, at the namespace of the type:
//
//   LEGION_REGISTER_COMPONENT(Mover) {
//       type.Field("speed", &Mover::speed);
//       type.Field("target", &Mover::target).MethodButtons({"Snap"});
//       type.Method("Stop", &Mover::Stop);
//   }
//   LEGION_REGISTER_ENUM(Gait) { type.Value("Walk", Gait::Walk); type.Value("Run", Gait::Run); }
//   LEGION_REGISTER_RECORD(Stats) { type.Field("life", &Stats::life); }
//   LEGION_REGISTER_DATA_ASSET(LevelData) { type.Field("sceneName", &LevelData::sceneName); }
//   LEGION_REGISTER_ASSET_TYPE(Mesh, "mesh", ".mesh.json", LoadMesh);
//
// A class whose serialised fields are private adds LEGION_REGISTRY_ACCESS(Mover); to its body.
// docs/level-format.md lists the field types and what content writes for each.

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/reflect/call_argument.h"
#include "platform/reflect/registry_access.h"
#include "platform/core/scene_object.h"
#include "platform/reflect/type_registry.h"
#include "platform/reflect/value_type.h"

namespace legion {

// A data asset's type registers in its own .cpp, where its header has made DataAsset known.
class DataAsset;

namespace detail {

// "legion::Mover" is named "Mover" in files.
inline std::string PlainTypeName(std::string_view spelled) {
    // For "legion::Mover" the last colon is at index 7, so the name starts at 8; a spelling
    // without a colon is kept whole.
    const size_t colon = spelled.rfind(':');
    return std::string(colon == std::string_view::npos ? spelled : spelled.substr(colon + 1));
}

// Maps a parameter type, stripped of const and reference, to its ArgumentKind and the CallArgument
// member that holds it. The assertion depends on A, so it fails only when a method with an
// unsupported parameter type is registered.
template <class A>
struct Parameter {
    static_assert(kAlwaysFalse<A>,
                  "methods called by name take nothing, or one bool, int32_t, float, std::string, "
                  "std::string_view, SceneObject* or Ref<SceneObject>");
};
template <>
struct Parameter<bool> {
    static constexpr ArgumentKind kind = ArgumentKind::Bool;
    static bool From(const CallArgument& a) { return a.boolValue; }
};
template <>
struct Parameter<int32_t> {
    static constexpr ArgumentKind kind = ArgumentKind::Int;
    static int32_t From(const CallArgument& a) { return a.intValue; }
};
template <>
struct Parameter<float> {
    static constexpr ArgumentKind kind = ArgumentKind::Float;
    static float From(const CallArgument& a) { return a.floatValue; }
};
template <>
struct Parameter<std::string> {
    static constexpr ArgumentKind kind = ArgumentKind::Text;
    static const std::string& From(const CallArgument& a) { return a.text; }
};
template <>
struct Parameter<std::string_view> {
    static constexpr ArgumentKind kind = ArgumentKind::Text;
    // The view points into the argument's text; a method that keeps the text past the call must
    // copy it.
    static std::string_view From(const CallArgument& a) { return a.text; }
};
template <>
struct Parameter<SceneObject*> {
    static constexpr ArgumentKind kind = ArgumentKind::Object;
    // Resolved at the moment of the call, so the method may receive null when the object is gone.
    static SceneObject* From(const CallArgument& a) { return a.object.Get(); }
};
template <>
struct Parameter<Ref<SceneObject>> {
    static constexpr ArgumentKind kind = ArgumentKind::Object;
    static Ref<SceneObject> From(const CallArgument& a) { return a.object; }
};

}  // namespace detail

// Options of one registered field.
class FieldOptions {
public:
    explicit FieldOptions(FieldInfo& fieldInfo) : field(fieldInfo) {}
    // The authoring tools show a button for each of these methods beside the field.
    FieldOptions& MethodButtons(std::initializer_list<const char*> methodNames) {
        for (const char* m : methodNames) field.methodButtons.emplace_back(m);
        return *this;
    }
    // A number the code will not go beyond; content past it is reported.
    FieldOptions& Limits(double lowest, double highest) {
        field.limited = true;
        field.lowest = lowest;
        field.highest = highest;
        return *this;
    }
    // A list none of whose entries may be null.
    FieldOptions& NoEmptyEntries() {
        field.noEmptyEntries = true;
        return *this;
    }

private:
    // Refers to the last element of ownFields, which the next Field call may move when the vector
    // grows; options must be chained on the Field call that returned them, not kept for later.
    FieldInfo& field;
};

// Registers the serialised fields of T. Records, data assets and components share it.
template <class T>
class FieldsOf {
public:
    explicit FieldsOf(TypeInfo& typeInfo) : info(typeInfo) {}

    // member may belong to T or to one of its bases.
    template <class C, class V>
    FieldOptions Field(std::string name, V C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the field must belong to the registered type or a base of it");
        static_assert(!std::is_const_v<V>, "serialised fields are written by the loaders");
        // Compares with the type's own fields only: reusing a base's name is allowed and replaces
        // the inherited field when the registry merges them. A repeat is reported but still
        // appended, and the later one wins in that merge.
        for (const FieldInfo& f : info.ownFields) {
            if (f.name == name) TypeRegistry::Shared().AddProblem(info.name + " registers field " + name + " twice");
        }
        FieldInfo field;
        field.name = std::move(name);
        field.type = &ValueTypeOf<V>();
        // owner must have started as a T*, as componentSelf and dataAssetSelf give it: with
        // several bases, a Component* passed as void* could point elsewhere in the object. When
        // the member comes from a base, ->* makes the step from T to that base.
        field.address = [member](void* owner) -> void* { return &(static_cast<T*>(owner)->*member); };
        info.ownFields.push_back(std::move(field));
        return FieldOptions(info.ownFields.back());
    }

protected:
    TypeInfo& info;
};

template <class T>
class ComponentType : public FieldsOf<T> {
public:
    using FieldsOf<T>::FieldsOf;

    // Fields and methods that B registered belong to T too.
    template <class B>
    ComponentType& Base() {
        static_assert(std::is_base_of_v<B, T> && std::is_base_of_v<Component, B>);
        // Only the type index is stored; the registry looks the base up when it merges, so the
        // base may register later from another .cpp. A second Base call would replace the first.
        this->info.base = typeid(B);
        // Two casts, since void* carries no type: the first recovers the T, the second shifts the
        // pointer to the B part, which need not sit at the start of T.
        this->info.toBase = [](void* self) -> void* { return static_cast<B*>(static_cast<T*>(self)); };
        return *this;
    }

    template <class R, class C, class... A>
    ComponentType& Method(std::string name, R (C::*method)(A...)) {
        // C is the class that declares the method, which may be a base of T. Whatever the method
        // returns is dropped.
        return AddMethod<C, A...>(std::move(name),
                                  [method](C& self, auto&&... args) { (self.*method)(std::forward<decltype(args)>(args)...); });
    }
    template <class R, class C, class... A>
    ComponentType& Method(std::string name, R (C::*method)(A...) const) {
        return AddMethod<C, A...>(std::move(name), [method](const C& self, auto&&... args) {
            (self.*method)(std::forward<decltype(args)>(args)...);
        });
    }

private:
    template <class C, class... A, class Fn>
    ComponentType& AddMethod(std::string name, Fn fn) {
        static_assert(std::is_base_of_v<C, T>, "the method must belong to the registered type or a base of it");
        static_assert(sizeof...(A) <= 1, "methods called by name take at most one argument");
        for (const MethodInfo& m : this->info.ownMethods) {
            if (m.name == name) TypeRegistry::Shared().AddProblem(this->info.name + " registers method " + name + " twice");
        }
        MethodInfo m;
        m.name = std::move(name);
        // Chosen at compile time, because P cannot be formed from an empty pack. For a parameter
        // of const std::string&, remove_cvref_t gives std::string, so the kind is Text.
        if constexpr (sizeof...(A) == 1) {
            using P = detail::Parameter<std::remove_cvref_t<A>...>;
            m.parameter = P::kind;
            m.call = [fn](void* self, const CallArgument& a) { fn(*static_cast<T*>(self), P::From(a)); };
        } else {
            // parameter stays None and the argument is ignored, which lets CallMethodByName run
            // the method whatever it was passed; CallList::Add still wants an argument of kind
            // None.
            m.call = [fn](void* self, const CallArgument&) { fn(*static_cast<T*>(self)); };
        }
        this->info.ownMethods.push_back(std::move(m));
        return *this;
    }
};

template <class T>
class RecordType : public FieldsOf<T> {
public:
    using FieldsOf<T>::FieldsOf;
};

template <class T>
class DataAssetType : public FieldsOf<T> {
public:
    using FieldsOf<T>::FieldsOf;
};

template <class E>
class EnumType {
public:
    explicit EnumType(EnumInfo& enumInfo) : info(enumInfo) {}
    EnumType& Value(std::string name, E value) {
        info.values.emplace_back(std::move(name), static_cast<int64_t>(value));
        return *this;
    }

private:
    EnumInfo& info;
};

template <class T>
struct ComponentRegistrar {
    ComponentRegistrar(const char* spelled, void (*describe)(ComponentType<T>&)) {
        static_assert(std::is_base_of_v<Component, T>, "LEGION_REGISTER_COMPONENT takes a Component type");
        TypeInfo& info = TypeRegistry::Shared().AddType(TypeCategory::Component, detail::PlainTypeName(spelled), typeid(T));
        // Otherwise createComponent stays empty: such a type can serve as a base or be looked up,
        // but not be made through its entry.
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            info.createComponent = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        }
        // An unchecked downcast: the caller must already know that c is a T, through isInstance or
        // its typeid.
        info.componentSelf = [](Component& c) -> void* { return static_cast<T*>(&c); };
        // dynamic_cast accepts classes derived from T too, so a wired call naming a base type can
        // land on a derived component.
        info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        ComponentType<T> type(info);
        describe(type);
    }
};

template <class T>
struct RecordRegistrar {
    RecordRegistrar(const char* spelled, void (*describe)(RecordType<T>&)) {
        static_assert(std::is_default_constructible_v<T>, "records are made by the loaders");
        TypeInfo& info = TypeRegistry::Shared().AddType(TypeCategory::Record, detail::PlainTypeName(spelled), typeid(T));
        RecordType<T> type(info);
        describe(type);
    }
};

template <class T>
struct DataAssetRegistrar {
    DataAssetRegistrar(const char* spelled, void (*describe)(DataAssetType<T>&)) {
        static_assert(std::is_base_of_v<DataAsset, T> && std::is_default_constructible_v<T>,
                      "data assets derive from DataAsset and are made by the loaders");
        TypeRegistry& registry = TypeRegistry::Shared();
        TypeInfo& info = registry.AddType(TypeCategory::DataAsset, detail::PlainTypeName(spelled), typeid(T));
        info.createDataAsset = [] { return std::shared_ptr<DataAsset>(std::make_shared<T>()); };
        info.dataAssetSelf = [](DataAsset& a) -> void* { return static_cast<T*>(&a); };
        info.asDataAsset = [](const void* self) -> const DataAsset* { return static_cast<const T*>(self); };
        // A data asset is also entered as an asset type, with load left empty: LevelData gets kind
        // "LevelData" and the common suffix ".asset.json".
        AssetTypeInfo asset;
        asset.kind = info.name;
        asset.suffix = ".asset.json";
        asset.type = typeid(T);
        asset.dataAsset = true;
        registry.AddAssetType(std::move(asset));
        DataAssetType<T> type(info);
        describe(type);
    }
};

template <class E>
struct EnumRegistrar {
    EnumRegistrar(const char* spelled, void (*describe)(EnumType<E>&)) {
        static_assert(std::is_enum_v<E>);
        EnumType<E> type(TypeRegistry::Shared().AddEnum(detail::PlainTypeName(spelled), typeid(E)));
        describe(type);
    }
};

template <class T>
struct AssetTypeRegistrar {
    AssetTypeRegistrar(const char* kind, const char* suffix, std::shared_ptr<T> (*load)(AssetLoadContext&)) {
        AssetTypeInfo info;
        info.kind = kind;
        info.suffix = suffix;
        info.type = typeid(T);
        // The typed pointer becomes shared_ptr<const void> but keeps its ownership and deleter;
        // info.type records which type it really points to.
        info.load = [load](AssetLoadContext& context) -> std::shared_ptr<const void> { return load(context); };
        TypeRegistry::Shared().AddAssetType(std::move(info));
    }
};

}  // namespace legion

// Pasting takes two steps because ## does not expand its operands: a direct paste would yield
// legionRegistrar__COUNTER__ at each use, and two registrations in one file would clash. This way
// they become, say, legionRegistrar0 and legionRegistrar1.
#define LEGION_DETAIL_CAT2(a, b) a##b
#define LEGION_DETAIL_CAT(a, b) LEGION_DETAIL_CAT2(a, b)

// The describe function is an overload of LegionDescribe on the builder type, so
// LEGION_REGISTRY_ACCESS can befriend it by name.
#define LEGION_DETAIL_REGISTER(Builder, Registrar, T)                                                                       \
    void LegionDescribe(::legion::Builder<T>& type);                                                                        \
    static const ::legion::Registrar<T> LEGION_DETAIL_CAT(legionRegistrar, __COUNTER__){#T,                                 \
                                                                                        [](::legion::Builder<T>& builder) { \
                                                                                            LegionDescribe(builder);        \
                                                                                        }};                                 \
    void LegionDescribe([[maybe_unused]] ::legion::Builder<T>& type)

// Expands to a declaration, the static registrar and the head of LegionDescribe, so the braces
// after the macro become its body. T must contain no bare comma, which would split it into two
// macro arguments.
#define LEGION_REGISTER_COMPONENT(T) LEGION_DETAIL_REGISTER(ComponentType, ComponentRegistrar, T)
#define LEGION_REGISTER_RECORD(T) LEGION_DETAIL_REGISTER(RecordType, RecordRegistrar, T)
#define LEGION_REGISTER_DATA_ASSET(T) LEGION_DETAIL_REGISTER(DataAssetType, DataAssetRegistrar, T)
#define LEGION_REGISTER_ENUM(T) LEGION_DETAIL_REGISTER(EnumType, EnumRegistrar, T)

// Leaves the semicolon to the user. The object is static, so using the macro in a header would
// register the type once per .cpp that includes it, and the repeats would be reported.
#define LEGION_REGISTER_ASSET_TYPE(T, kind, suffix, load) \
    static const ::legion::AssetTypeRegistrar<T> LEGION_DETAIL_CAT(legionAssetRegistrar, __COUNTER__) { kind, suffix, load }
