#pragma once

#include <concepts>
#include <string>
#include <utility>
#include <vector>

namespace legion {

struct FieldInfo;

// The authoring marker of a serialised field: the methods for which the tools show buttons
// beside it. Registration sets it with type.Field(...).MethodButtons({...}); tools read it back
// from the field's registry entry with ForField.
class MethodButtonAttribute {
public:
    template <class... Names>
    requires(std::constructible_from<std::string, Names>&&...) explicit MethodButtonAttribute(Names&&... names)
        : methodNames{std::string(std::forward<Names>(names))...} {}

    // The marker a registered field carries; empty when it has none.
    static MethodButtonAttribute ForField(const FieldInfo& field);

    const std::vector<std::string>& MethodNames() const { return methodNames; }

private:
    explicit MethodButtonAttribute(std::vector<std::string> names) : methodNames(std::move(names)) {}
    std::vector<std::string> methodNames;
};

}  // namespace legion
