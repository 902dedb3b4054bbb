#pragma once

#include <type_traits>

#include "platform/core/object.h"

namespace legion {

// A stored reference to an object or component. It reads as null once its target has been
// destroyed, so it is the only kind of reference kept across frames.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : handle(target ? static_cast<const Object*>(target)->GetHandle() : Handle{}) {}
    Ref(T& target) : Ref(&target) {}

    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : handle(other.GetHandle()) {}

    // The target, or null when it never was set or has been destroyed.
    T* Get() const { return static_cast<T*>(Object::Resolve(handle)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }

    Handle GetHandle() const { return handle; }
    void Reset() { handle = {}; }

    template <class U>
    bool operator==(const Ref<U>& other) const {
        return handle == other.GetHandle();
    }
    bool operator==(const T* other) const { return Get() == other; }

private:
    Handle handle;
};

// Refs of a base type that point at a derived object: the checked way down.
template <class To, class From>
Ref<To> RefCast(const Ref<From>& from) {
    return Ref<To>(dynamic_cast<To*>(from.Get()));
}

}  // namespace legion
