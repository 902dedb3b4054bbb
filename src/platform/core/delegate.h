#pragma once

#include <concepts>
#include <memory>

#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace legion {

// A callback that can be kept in a list and compared: a method of an engine object. Two
// delegates are equal when they call the same method on the same object, the rule Event uses
// for its subscriptions, so a delegate subscribed to an event can later be taken off it again.
// The target is held by handle: once it is destroyed, calling the delegate does nothing.
template <class... Args>
class Delegate {
public:
    Delegate() = default;

    // target may be of a type derived from the method's class; such a delegate equals one made
    // from the same object seen as the base.
    template <class T, class M>
    requires std::derived_from<T, M> && std::derived_from<M, Object> Delegate(T& target, void (M::*method)(Args...))
        : binding(std::make_shared<const MethodBinding<M>>(static_cast<M&>(target), method)) {}

    // An empty delegate calls nothing and equals only another empty one.
    bool Empty() const { return binding == nullptr; }
    bool TargetAlive() const { return binding && binding->TargetAlive(); }

    void Invoke(Args... args) const {
        if (binding) binding->Call(args...);
    }

    // The same subscription Event::Add(target, method) makes. A delegate whose target is gone
    // changes nothing: the event would skip such a subscription anyway.
    void SubscribeTo(Event<Args...>& event) const {
        if (binding) binding->AddTo(event);
    }
    // Takes the most recent equal subscription off the event, direct ones included.
    void UnsubscribeFrom(Event<Args...>& event) const {
        if (binding) binding->RemoveFrom(event);
    }

    bool operator==(const Delegate& other) const {
        if (!binding || !other.binding) return binding == other.binding;
        return binding->Equals(*other.binding);
    }

private:
    class Binding {
    public:
        virtual ~Binding() = default;
        virtual bool TargetAlive() const = 0;
        virtual void Call(Args... args) const = 0;
        virtual void AddTo(Event<Args...>& event) const = 0;
        virtual void RemoveFrom(Event<Args...>& event) const = 0;
        virtual bool Equals(const Binding& other) const = 0;
    };

    template <class M>
    class MethodBinding final : public Binding {
    public:
        MethodBinding(M& targetRef, void (M::*methodPtr)(Args...)) : target(targetRef), method(methodPtr) {}

        bool TargetAlive() const override { return target.IsAlive(); }
        void Call(Args... args) const override {
            if (M* t = target.Get()) (t->*method)(args...);
        }
        void AddTo(Event<Args...>& event) const override {
            if (M* t = target.Get()) event.Add(t, method);
        }
        void RemoveFrom(Event<Args...>& event) const override {
            if (M* t = target.Get()) event.Remove(t, method);
        }
        bool Equals(const Binding& other) const override {
            const auto* same = dynamic_cast<const MethodBinding*>(&other);
            return same && same->target == target && same->method == method;
        }

    private:
        Ref<M> target;
        void (M::*method)(Args...);
    };

    // Shared and immutable, so copies are cheap and never allocate.
    std::shared_ptr<const Binding> binding;
};

}  // namespace legion
