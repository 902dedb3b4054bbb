/*
 * Keeps one shared binding per distinct value: entries owned by the list alone are dropped first,
 * then the newcomer is compared with the rest.
 */
#include "platform/animation/bone_binding.h"

#include <algorithm>

namespace legion {

std::shared_ptr<const BoneBinding> BoneBindings::Share(BoneBinding&& made) {
    held.erase(std::remove_if(held.begin(), held.end(), [](const auto& b) { return b.use_count() == 1; }), held.end());
    for (const auto& b : held) {
        if (*b == made) return b;
    }
    held.push_back(std::make_shared<const BoneBinding>(std::move(made)));
    return held.back();
}

}  // namespace legion
