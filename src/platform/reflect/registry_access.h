#pragma once

namespace legion {

template <class T>
class ComponentType;
template <class T>
class RecordType;
template <class T>
class DataAssetType;

}  // namespace legion

// Inside a class body: lets its registration in the class's .cpp name private fields and methods.
#define LEGION_REGISTRY_ACCESS(T)                            \
    friend void LegionDescribe(::legion::ComponentType<T>&); \
    friend void LegionDescribe(::legion::RecordType<T>&);    \
    friend void LegionDescribe(::legion::DataAssetType<T>&)
