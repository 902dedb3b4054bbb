/*
 * Walks down the hierarchy one path segment at a time, stopping at the first name that is not
 * found.
 */
#include "platform/animation/transform_path.h"

#include <string>

#include "platform/core/transform.h"

namespace legion {

Transform* FindDescendant(Transform& start, std::string_view path) {
    Transform* t = &start;
    size_t begin = 0;
    while (t && begin < path.size()) {
        size_t end = path.find('/', begin);
        if (end == std::string_view::npos) end = path.size();
        t = t->Find(std::string(path.substr(begin, end - begin)));
        // After the last segment this lies past the end, which ends the loop.
        begin = end + 1;
    }
    return t;
}

}  // namespace legion
