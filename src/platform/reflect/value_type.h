#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/ref.h"

namespace legion {

class CallList;
class Component;
class SceneObject;
class Transform;

// What a serialised value is, as the loaders see it.
enum class ValueKind : uint8_t {
    Bool,          // bool
    Int,           // int32_t
    Float,         // float
    Text,          // std::string
    Vec2,          // glm::vec2
    Vec3,          // glm::vec3
    Vec4,          // glm::vec4, colours included
    Bool3,         // glm::bvec3, per-axis switches
    Rotation,      // glm::quat, written as Euler angles in degrees
    Enum,          // a registered enum, written by name
    ObjectRef,     // Ref<SceneObject>
    TransformRef,  // Ref<Transform>
    ComponentRef,  // Ref<T> for a component type T
    Asset,         // std::shared_ptr<T> or std::shared_ptr<const T> to a registered asset type
    List,          // std::vector of any of these
    Record,        // a registered plain struct
    Calls,         // CallList
};

// How the loaders read and write one C++ type without knowing it. The kind fixes the C++ type for
// the plain kinds; the others carry the operations that differ from one type to the next.
struct ValueType {
    ValueKind kind = ValueKind::Bool;
    // The enum, record or asset type, or the component type a reference points at.
    std::type_index subject = typeid(void);

    int64_t (*getEnum)(const void* value) = nullptr;
    void (*setEnum)(void* value, int64_t number) = nullptr;

    bool (*accepts)(const Component& target) = nullptr;  // is the target a T?
    Component* (*getComponent)(const void* value) = nullptr;
    void (*setComponent)(void* value, Component* target) = nullptr;

    std::shared_ptr<const void> (*getAsset)(const void* value) = nullptr;
    void (*setAsset)(void* value, const std::shared_ptr<const void>& asset) = nullptr;

    const ValueType* element = nullptr;
    size_t (*listSize)(const void* list) = nullptr;
    void (*listForEach)(const void* list, const std::function<void(const void* element)>& visit) = nullptr;
    // Replaces the list with count default elements, each passed to fill before it is stored.
    void (*listAssign)(void* list, size_t count, const std::function<void(void* element, size_t index)>& fill) = nullptr;
};

namespace detail {

template <class V>
inline constexpr bool kAlwaysFalse = false;

template <class V>
struct RefTraits : std::false_type {};
template <class T>
struct RefTraits<Ref<T>> : std::true_type {
    using Target = T;
};

template <class V>
struct SharedTraits : std::false_type {};
template <class T>
struct SharedTraits<std::shared_ptr<T>> : std::true_type {
    using Pointee = T;
};

template <class V>
struct VectorTraits : std::false_type {};
template <class E, class A>
struct VectorTraits<std::vector<E, A>> : std::true_type {
    using Element = E;
};

template <class V>
const ValueType& ValueTypeOf();

template <class V>
ValueType MakeEnumType() {
    ValueType t;
    t.kind = ValueKind::Enum;
    t.subject = typeid(V);
    t.getEnum = [](const void* v) { return static_cast<int64_t>(*static_cast<const V*>(v)); };
    t.setEnum = [](void* v, int64_t n) { *static_cast<V*>(v) = static_cast<V>(n); };
    return t;
}

template <class T>
ValueType MakeComponentRefType() {
    static_assert(std::is_base_of_v<Component, T>, "Ref<T> fields point at scene objects, transforms or components");
    ValueType t;
    t.kind = ValueKind::ComponentRef;
    t.subject = typeid(T);
    t.accepts = [](const Component& c) {
        if constexpr (std::is_same_v<T, Component>) {
            return true;
        } else {
            return dynamic_cast<const T*>(&c) != nullptr;
        }
    };
    t.getComponent = [](const void* v) -> Component* { return static_cast<const Ref<T>*>(v)->Get(); };
    t.setComponent = [](void* v, Component* c) { *static_cast<Ref<T>*>(v) = Ref<T>(dynamic_cast<T*>(c)); };
    return t;
}

template <class P>
ValueType MakeAssetType() {
    using T = std::remove_const_t<P>;
    ValueType t;
    t.kind = ValueKind::Asset;
    t.subject = typeid(T);
    t.getAsset = [](const void* v) -> std::shared_ptr<const void> { return *static_cast<const std::shared_ptr<P>*>(v); };
    t.setAsset = [](void* v, const std::shared_ptr<const void>& asset) {
        *static_cast<std::shared_ptr<P>*>(v) = std::const_pointer_cast<P>(std::static_pointer_cast<const T>(asset));
    };
    return t;
}

template <class E>
ValueType MakeListType() {
    using List = std::vector<E>;
    ValueType t;
    t.kind = ValueKind::List;
    t.element = &ValueTypeOf<E>();
    t.subject = t.element->subject;
    t.listSize = [](const void* v) { return static_cast<const List*>(v)->size(); };
    t.listForEach = [](const void* v, const std::function<void(const void*)>& visit) {
        if constexpr (std::is_same_v<E, bool>) {
            // std::vector<bool> hands out proxies, so each element is visited through a real bool.
            for (const bool element : *static_cast<const List*>(v)) visit(&element);
        } else {
            for (const E& element : *static_cast<const List*>(v)) visit(&element);
        }
    };
    t.listAssign = [](void* v, size_t count, const std::function<void(void*, size_t)>& fill) {
        List& list = *static_cast<List*>(v);
        list.clear();
        list.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            E element{};
            fill(&element, i);
            list.push_back(std::move(element));
        }
    };
    return t;
}

template <class V>
ValueType MakePlain(ValueKind kind) {
    ValueType t;
    t.kind = kind;
    t.subject = typeid(V);
    return t;
}

template <class V>
ValueType MakeValueType() {
    if constexpr (std::is_same_v<V, bool>) {
        return MakePlain<V>(ValueKind::Bool);
    } else if constexpr (std::is_same_v<V, int32_t>) {
        return MakePlain<V>(ValueKind::Int);
    } else if constexpr (std::is_same_v<V, float>) {
        return MakePlain<V>(ValueKind::Float);
    } else if constexpr (std::is_same_v<V, std::string>) {
        return MakePlain<V>(ValueKind::Text);
    } else if constexpr (std::is_same_v<V, glm::vec2>) {
        return MakePlain<V>(ValueKind::Vec2);
    } else if constexpr (std::is_same_v<V, glm::vec3>) {
        return MakePlain<V>(ValueKind::Vec3);
    } else if constexpr (std::is_same_v<V, glm::vec4>) {
        return MakePlain<V>(ValueKind::Vec4);
    } else if constexpr (std::is_same_v<V, glm::bvec3>) {
        return MakePlain<V>(ValueKind::Bool3);
    } else if constexpr (std::is_same_v<V, glm::quat>) {
        return MakePlain<V>(ValueKind::Rotation);
    } else if constexpr (std::is_enum_v<V>) {
        return MakeEnumType<V>();
    } else if constexpr (std::is_same_v<V, Ref<SceneObject>>) {
        return MakePlain<V>(ValueKind::ObjectRef);
    } else if constexpr (std::is_same_v<V, Ref<Transform>>) {
        return MakePlain<V>(ValueKind::TransformRef);
    } else if constexpr (RefTraits<V>::value) {
        return MakeComponentRefType<typename RefTraits<V>::Target>();
    } else if constexpr (SharedTraits<V>::value) {
        return MakeAssetType<typename SharedTraits<V>::Pointee>();
    } else if constexpr (VectorTraits<V>::value) {
        return MakeListType<typename VectorTraits<V>::Element>();
    } else if constexpr (std::is_same_v<V, CallList>) {
        return MakePlain<V>(ValueKind::Calls);
    } else if constexpr (std::is_class_v<V>) {
        // Any other struct is a record; the registry reports it if it was never registered.
        return MakePlain<V>(ValueKind::Record);
    } else {
        static_assert(kAlwaysFalse<V>,
                      "serialised fields are bool, int32_t, float, std::string, glm vectors, bvec3 and quat, registered "
                      "enums and records, Ref<>, std::shared_ptr<> to assets, std::vector<> of these or CallList");
        return {};
    }
}

template <class V>
const ValueType& ValueTypeOf() {
    static const ValueType type = MakeValueType<V>();
    return type;
}

}  // namespace detail

// The loaders' view of the C++ type V; one instance per type.
template <class V>
const ValueType& ValueTypeOf() {
    return detail::ValueTypeOf<V>();
}

}  // namespace legion
