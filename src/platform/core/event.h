#pragma once

#include <cstdint>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/object.h"

namespace legion {

// Identifies a lambda subscription for removal.
struct EventToken {
    uint64_t id = 0;
    bool operator==(const EventToken&) const = default;
};

// A multicast list of callbacks. Invoke calls a snapshot of the list in subscription order,
// so callbacks may add or remove subscriptions (their own included) while it runs; delegates
// whose target has been destroyed are skipped.
template <class... Args>
class Event {
public:
    // Subscribes target->method. Duplicates are allowed and are called once per registration.
    template <class T>
    void Add(T* target, void (T::*method)(Args...)) {
        Delegate d;
        d.target = target ? static_cast<const Object*>(target)->GetHandle() : Handle{};
        d.hasTarget = true;
        d.methodKey = KeyOf(method);
        // A method is called through a plain function pointer: a std::function holding target
        // and method would not fit its inline buffer, and subscribing would allocate.
        d.object = target;
        d.callMethod = &CallMethod<T>;
        Mutable().push_back(std::move(d));
    }

    // Drops the most recent registration equal to target->method; does nothing if none is.
    template <class T>
    void Remove(T* target, void (T::*method)(Args...)) {
        const Handle h = target ? static_cast<const Object*>(target)->GetHandle() : Handle{};
        const MethodKey key = KeyOf(method);
        const List& current = *list;
        for (size_t i = current.size(); i-- > 0;) {
            const Delegate& d = current[i];
            if (d.hasTarget && d.target == h && d.methodKey == key) {
                List& editable = Mutable();
                editable.erase(editable.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    // Subscribes a callable. With an owner, it is skipped once the owner is destroyed.
    EventToken Add(std::function<void(Args...)> fn, const Object* owner = nullptr) {
        Delegate d;
        d.target = owner ? owner->GetHandle() : Handle{};
        d.hasTarget = owner != nullptr;
        d.token = ++nextToken;
        d.call = std::move(fn);
        const EventToken token{d.token};
        Mutable().push_back(std::move(d));
        return token;
    }

    void Remove(EventToken token) {
        const List& current = *list;
        for (size_t i = current.size(); i-- > 0;) {
            if (current[i].token != 0 && current[i].token == token.id) {
                List& editable = Mutable();
                editable.erase(editable.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    void Clear() { list = std::make_shared<List>(); }

    // Room for n subscriptions, taken by the event's owner when it knows how many may listen
    // (at creation or load), so that subscribing in a steady frame allocates nothing.
    void Reserve(size_t n) {
        List& editable = Mutable();
        if (editable.capacity() < n) editable.reserve(n);
    }

    void Invoke(Args... args) const {
        if (list->empty()) return;
        // Holding the snapshot keeps it alive; any change made by a callback copies first.
        const std::shared_ptr<const List> snapshot = list;
        for (const Delegate& d : *snapshot) {
            if (d.hasTarget && Object::Resolve(d.target) == nullptr) continue;
            if (d.callMethod) {
                d.callMethod(d.object, d.methodKey, args...);
            } else {
                d.call(args...);
            }
        }
    }

    size_t Count() const { return list->size(); }
    bool Empty() const { return list->empty(); }

private:
    using MethodKey = std::array<unsigned char, 2 * sizeof(void*)>;

    struct Delegate {
        Handle target;
        bool hasTarget = false;
        MethodKey methodKey{};
        uint64_t token = 0;
        void* object = nullptr;  // the method's target, called only while its handle resolves
        void (*callMethod)(void*, const MethodKey&, Args...) = nullptr;
        std::function<void(Args...)> call;
    };
    using List = std::vector<Delegate>;

    template <class M>
    static MethodKey KeyOf(M method) {
        static_assert(sizeof(M) <= sizeof(MethodKey));
        MethodKey key{};
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }

    template <class T>
    static void CallMethod(void* object, const MethodKey& key, Args... args) {
        void (T::*method)(Args...) = nullptr;
        std::memcpy(&method, key.data(), sizeof(method));
        (static_cast<T*>(object)->*method)(args...);
    }

    // Copy on write: a snapshot held by a running Invoke is never changed under it.
    List& Mutable() {
        if (list.use_count() > 1) {
            // The copy keeps the room the owner reserved.
            auto copy = std::make_shared<List>();
            copy->reserve(list->capacity());
            copy->assign(list->begin(), list->end());
            list = std::move(copy);
        }
        return *list;
    }

    std::shared_ptr<List> list = std::make_shared<List>();
    uint64_t nextToken = 0;
};

}  // namespace legion
