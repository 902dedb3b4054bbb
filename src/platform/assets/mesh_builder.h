#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/mesh.h"
#include "platform/assets/mesh_part.h"

namespace legion {

// Builds meshes out of primitive parts: a shield is a flattened cylinder and a boss, a
// footman a set of boxes and spheres bound to his bones.
class MeshBuilder {
public:
    MeshBuilder& Add(const MeshPart& part);
    std::shared_ptr<Mesh> Build(std::string name) const;

    // A mesh of one primitive of the given size, centred on the origin.
    static std::shared_ptr<Mesh> Primitive(PrimitiveShape shape, const glm::vec3& size = glm::vec3(1.0f),
                                           const glm::vec4& color = glm::vec4(1.0f));
    // Appends one part's vertices and triangles to mesh.
    static void AddPart(Mesh& mesh, const MeshPart& part);

private:
    std::vector<MeshPart> parts;
};

}  // namespace legion
