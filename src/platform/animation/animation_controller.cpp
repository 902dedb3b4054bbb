/*
 * Looks up parameters, states and layers by name through one shared linear search that gives an
 * index into the list searched; where names repeat, the first match wins.
 */
#include "platform/animation/animation_controller.h"

namespace legion {

namespace {

template <class Item>
int IndexByName(const std::vector<Item>& items, const std::string& name) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

int AnimationController::FindParameter(const std::string& parameterName) const {
    return IndexByName(parameters, parameterName);
}

int AnimationController::FindState(int layer, const std::string& stateName) const {
    // A bad layer index yields the same -1 as an unknown state name.
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    return IndexByName(layers[static_cast<size_t>(layer)].states, stateName);
}

int AnimationController::FindLayer(const std::string& layerName) const { return IndexByName(layers, layerName); }

}  // namespace legion
