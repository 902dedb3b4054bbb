#pragma once

// Shared by the mesh loader only.

#include <string>

#include "platform/assets/json_document.h"
#include "platform/assets/json_value_reader.h"
#include "platform/assets/mesh.h"

namespace legion {

// Reads a part given (keys: positions, normals, texCoords, colors, joints, weights, triangles, bone) as flat lists of numbers
// (see docs/level-format.md) and appends its vertices and triangles to mesh. Every problem is reported at its place; a part
// with any is left out.
bool ReadVertexList(const JsonValueReader& read, const Json& part, const std::string& place, Mesh& mesh);

}  // namespace legion
