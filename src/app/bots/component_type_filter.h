#pragma once

#include <typeinfo>
#include <vector>

#include "platform/core/component.h"

namespace legion::app {

// Tells which components are a T for one walk over many of them. Whether a component is a T
// depends on its concrete type alone, so dynamic_cast, which compares type names, runs once
// per concrete type met rather than once per component.
template <class T>
class ComponentTypeFilter {
public:
    T* Cast(Component& component) {
        const std::type_info* type = &typeid(component);
        for (const Known& k : known) {
            if (k.type == type) return k.isT ? static_cast<T*>(&component) : nullptr;
        }
        T* t = dynamic_cast<T*>(&component);
        known.push_back({type, t != nullptr});
        return t;
    }

private:
    struct Known {
        const std::type_info* type;
        bool isT;
    };
    std::vector<Known> known;
};

}  // namespace legion::app
