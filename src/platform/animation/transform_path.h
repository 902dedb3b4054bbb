#pragma once

#include <string_view>

namespace legion {

class Transform;

// The descendant reached by child names separated by '/' ("hips/spine/head"); "" is start
// itself. Null when a name along the way is missing.
Transform* FindDescendant(Transform& start, std::string_view path);

}  // namespace legion
