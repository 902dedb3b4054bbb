#include "platform/reflect/call_list.h"

#include <utility>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/reflect/type_registry.h"

namespace legion {

namespace {

Component* FirstOfType(const SceneObject& object, const TypeInfo& type) {
    for (const auto& c : object.Components()) {
        if (!c->IsDestroyRequested() && type.isInstance(*c)) return c.get();
    }
    return nullptr;
}

}  // namespace

std::string CallList::Problem(std::string_view component, std::string_view method, ArgumentKind argument) {
    const TypeInfo* type = TypeRegistry::Shared().FindComponent(component);
    if (!type) return "unknown component type \"" + std::string(component) + "\"";
    const MethodInfo* m = type->FindMethod(method);
    if (!m) return type->name + " has no method \"" + std::string(method) + "\" that content can call";
    if (m->parameter != argument) {
        return type->name + "." + m->name + " takes " + DescribeArgumentKind(m->parameter) + ", the call gives " +
               DescribeArgumentKind(argument);
    }
    return {};
}

bool CallList::Add(WiredCall call) {
    const std::string problem = Problem(call.component, call.method, call.argument.kind);
    if (!problem.empty()) {
        Log::Error("wired call not added: " + problem);
        return false;
    }
    calls.push_back(std::move(call));
    return true;
}

void CallList::Invoke() const {
    // A copy, because a call may change the list that holds it.
    const std::vector<WiredCall> now = calls;
    TypeRegistry& registry = TypeRegistry::Shared();
    for (const WiredCall& call : now) {
        SceneObject* target = call.target.Get();
        if (!target) continue;
        const TypeInfo* type = registry.FindComponent(call.component);
        const MethodInfo* method = type ? type->FindMethod(call.method) : nullptr;
        if (!method) continue;
        Component* component = FirstOfType(*target, *type);
        if (!component) {
            Log::Warning("wired call " + call.component + "." + call.method + " skipped: object \"" + target->Name() +
                         "\" has no " + call.component);
            continue;
        }
        method->call(type->componentSelf(*component), call.argument);
    }
}

int CallMethodByName(SceneObject& object, std::string_view method, const CallArgument& argument) {
    TypeRegistry& registry = TypeRegistry::Shared();
    const Ref<SceneObject> owner(&object);
    // Walked by index, allocating nothing, and re-read after every call: a method may destroy the
    // object outright. Components a method adds come after the ones there at the start and wait.
    const size_t present = object.Components().size();
    int count = 0;
    for (size_t i = 0; i < present; ++i) {
        const SceneObject* o = owner.Get();
        if (!o || i >= o->Components().size()) break;
        Component& c = *o->Components()[i];
        if (c.IsDestroyRequested()) continue;
        const TypeInfo* type = registry.FindComponentOf(c);
        const MethodInfo* m = type ? type->FindMethod(method) : nullptr;
        // A method that takes nothing ignores what the caller passes; any other kind must match.
        if (!m || (m->parameter != ArgumentKind::None && m->parameter != argument.kind)) continue;
        m->call(type->componentSelf(c), argument);
        ++count;
    }
    return count;
}

}  // namespace legion
