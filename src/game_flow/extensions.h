#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/core/random.h"

namespace legion {

// Small helpers on the game's lists and colours.
class Extensions {
public:
    Extensions() = delete;

    // Shuffles in place with the shared generator, one draw per entry but the last, so lists of
    // fewer than two entries leave the generator as it was.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        const int count = static_cast<int>(list.size());
        for (int i = 0; i + 1 < count; ++i) {
            const int j = Random::Shared().Range(i, count);
            using std::swap;
            swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
        }
    }

    static glm::vec4 WithAlpha(const glm::vec4& c, float a);
};

}  // namespace legion
