/*
 * Turns a list of primitive parts into one mesh. AddPart picks a generator by shape: round shapes
 * describe themselves as rings that AddRevolved joins into a side surface, with AddDisc closing
 * flat ends, while boxes, planes and quads are put together from flat rectangles. The generators
 * work in part space around the origin and hand their points to a PartWriter, which turns, moves
 * and colours them and appends them to the mesh. Vertices must go in before the triangles that use
 * them, because the writer reads their positions back from the mesh.
 */
#include "platform/assets/mesh_builder.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/norm.hpp>

#include "platform/core/log.h"
#include "platform/core/transform.h"

namespace legion {

namespace {

constexpr float kPi = 3.14159265358979f;
// Smallest radius used as a divisor, so that a part flattened to zero still gets finite normals.
constexpr float kTiny = 1e-6f;

// Writes one part's vertices into the mesh, moved from part space into mesh space.
class PartWriter {
public:
    // The bone is clamped before it is narrowed to 16 bits: 70000 becomes 65535, where a bare cast
    // would wrap it to 4464.
    PartWriter(Mesh& target, const MeshPart& part)
        : mesh(target),
          rotation(Transform::FromEuler(part.rotation)),
          offset(part.offset),
          color(part.color),
          bone(static_cast<uint16_t>(std::clamp(part.bone, 0, 65535))) {}

    uint32_t Vertex(const glm::vec3& position, const glm::vec3& normal) {
        // A quad without area has a zero normal; normalizing that would give NaN, so up stands in.
        const glm::vec3 n = glm::length2(normal) > 0.0f ? glm::normalize(normal) : glm::vec3(0, 1, 0);
        return mesh.AddVertex(offset + rotation * position, rotation * n, color, bone);
    }

    // Zero-area triangles (at poles, apexes and in flattened parts) would only confuse normals.
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const auto& p = mesh.Positions();
        // The cross product's length is twice the area and is compared squared, so triangles under
        // about 5e-8 square units are dropped. Their vertices stay in the mesh.
        if (glm::length2(glm::cross(p[b] - p[a], p[c] - p[a])) < 1e-14f) return;
        mesh.AddTriangle(a, b, c);
    }

    // u and v are half edges, from the centre to the middle of two sides. The corners run
    // counter-clockwise seen from the side cross(u, v) points to, so swapping u and v turns the
    // face over. Vertices are not shared between quads, which keeps the edges of a box hard.
    void Quad(const glm::vec3& center, const glm::vec3& u, const glm::vec3& v) {
        const glm::vec3 normal = glm::cross(u, v);
        const uint32_t a = Vertex(center - u - v, normal);
        const uint32_t b = Vertex(center + u - v, normal);
        const uint32_t c = Vertex(center + u + v, normal);
        const uint32_t d = Vertex(center - u + v, normal);
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

private:
    Mesh& mesh;
    glm::quat rotation;
    glm::vec3 offset;
    glm::vec4 color;
    uint16_t bone;
};

// A ring of a shape turned around the y axis: its height, its radius as a share of the
// shape's horizontal radii, and its normal as (horizontal, vertical) gradient components.
struct Ring {
    float y;
    float k;
    float normalH;
    float normalY;
};

void AddRevolved(PartWriter& out, const std::vector<Ring>& rings, int slices, float rx, float rz) {
    const float gx = std::max(rx, kTiny);
    const float gz = std::max(rz, kTiny);
    std::vector<uint32_t> ids;
    ids.reserve(rings.size() * static_cast<size_t>(slices + 1));
    for (const Ring& ring : rings) {
        for (int j = 0; j <= slices; ++j) {
            // The seam column is repeated so that a renderer can give it texture coordinates.
            const float angle = 2.0f * kPi * static_cast<float>(j % slices) / static_cast<float>(slices);
            const float c = std::cos(angle);
            const float s = std::sin(angle);
            const glm::vec3 position(ring.k * rx * c, ring.y, ring.k * rz * s);
            // Dividing by the radii gives the gradient of the ellipse. With rx 2, rz 1 and normalH
            // 1, at 45 degrees the normal's horizontal part is (0.35, 0.71) while the position is
            // (1.41, 0.71) times k.
            const glm::vec3 normal(ring.normalH * c / gx, ring.normalY, ring.normalH * s / gz);
            ids.push_back(out.Vertex(position, normal));
        }
    }
    const size_t row = static_cast<size_t>(slices) + 1;
    for (size_t i = 0; i + 1 < rings.size(); ++i) {
        for (size_t j = 0; j < static_cast<size_t>(slices); ++j) {
            const uint32_t a = ids[i * row + j];
            const uint32_t b = ids[i * row + j + 1];
            const uint32_t c = ids[(i + 1) * row + j];
            const uint32_t d = ids[(i + 1) * row + j + 1];
            // This winding faces outward as long as the rings come in order of rising y; a list
            // from top to bottom would turn the surface inside out.
            out.Triangle(a, c, b);
            out.Triangle(b, c, d);
        }
    }
}

void AddDisc(PartWriter& out, float y, bool facingUp, int slices, float rx, float rz) {
    const glm::vec3 normal(0.0f, facingUp ? 1.0f : -1.0f, 0.0f);
    const uint32_t center = out.Vertex({0.0f, y, 0.0f}, normal);
    std::vector<uint32_t> ring;
    ring.reserve(static_cast<size_t>(slices));
    for (int j = 0; j < slices; ++j) {
        const float angle = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(slices);
        // The rim has its own vertices with the disc's vertical normal; sharing the side's would
        // round off the edge.
        ring.push_back(out.Vertex({rx * std::cos(angle), y, rz * std::sin(angle)}, normal));
    }
    for (size_t j = 0; j < ring.size(); ++j) {
        const uint32_t p = ring[j];
        // No seam column here, so the last rim vertex wraps to the first: 12 slices give 13
        // vertices and 12 triangles.
        const uint32_t q = ring[(j + 1) % ring.size()];
        if (facingUp) {
            out.Triangle(center, q, p);
        } else {
            out.Triangle(center, p, q);
        }
    }
}

void AddBox(PartWriter& out, const glm::vec3& size) {
    const glm::vec3 h = size * 0.5f;
    const glm::vec3 x(h.x, 0, 0), y(0, h.y, 0), z(0, 0, h.z);
    // Each face: centre, then u and v with cross(u, v) along the face's outward normal.
    out.Quad(x, y, z);
    out.Quad(-x, z, y);
    out.Quad(y, z, x);
    out.Quad(-y, x, z);
    out.Quad(z, x, y);
    out.Quad(-z, y, x);
}

void AddSphere(PartWriter& out, const glm::vec3& size, int slices) {
    const glm::vec3 r = size * 0.5f;
    // Twelve slices give 6 stacks, so 7 rings, 30 degrees of latitude apart from pole to pole.
    const int stacks = std::max(2, slices / 2);
    std::vector<Ring> rings;
    for (int i = 0; i <= stacks; ++i) {
        const float lat = -0.5f * kPi + kPi * static_cast<float>(i) / static_cast<float>(stacks);
        rings.push_back({r.y * std::sin(lat), std::cos(lat), std::cos(lat), std::sin(lat) / std::max(r.y, kTiny)});
    }
    AddRevolved(out, rings, slices, r.x, r.z);
}

void AddCapsule(PartWriter& out, const glm::vec3& size, int slices) {
    const float rx = size.x * 0.5f;
    const float rz = size.z * 0.5f;
    // The caps' height is limited by the half height, so a short capsule has no straight part.
    // Size (1, 2, 1) gives cap 0.5 and straight 0.5; size (1, 0.6, 1) gives cap 0.3 and straight
    // 0.
    const float cap = std::min({rx, rz, size.y * 0.5f});
    const float straight = size.y * 0.5f - cap;
    const int stacks = std::max(2, slices / 4);
    std::vector<Ring> rings;
    for (int half = 0; half < 2; ++half) {
        const float center = half == 0 ? -straight : straight;
        for (int i = 0; i <= stacks; ++i) {
            // The lower half runs from -90 to 0 degrees, the upper from 0 to 90. Both include the
            // equator, and the band between those two rings is the straight side.
            const float lat = 0.5f * kPi * (static_cast<float>(i) / static_cast<float>(stacks) - (half == 0 ? 1.0f : 0.0f));
            rings.push_back({center + cap * std::sin(lat), std::cos(lat), std::cos(lat), std::sin(lat) / std::max(cap, kTiny)});
        }
    }
    AddRevolved(out, rings, slices, rx, rz);
}

void AddCylinder(PartWriter& out, const glm::vec3& size, int slices) {
    const float rx = size.x * 0.5f;
    const float rz = size.z * 0.5f;
    const float h = size.y * 0.5f;
    AddRevolved(out, {{-h, 1.0f, 1.0f, 0.0f}, {h, 1.0f, 1.0f, 0.0f}}, slices, rx, rz);
    AddDisc(out, h, true, slices, rx, rz);
    AddDisc(out, -h, false, slices, rx, rz);
}

// The apex is a full ring of radius zero, so its vertices share a place but keep the normal of
// their own direction. For size (1, 2, 1) the normal is 2 / 0.5 = 4 outward to 1 up, square to a
// side that falls 2 over 0.5.
void AddCone(PartWriter& out, const glm::vec3& size, int slices) {
    const float rx = size.x * 0.5f;
    const float rz = size.z * 0.5f;
    const float h = size.y * 0.5f;
    // The side's gradient: radius falls by one per height, so the normal leans up by 1 / height.
    AddRevolved(out, {{-h, 1.0f, size.y, 1.0f}, {h, 0.0f, size.y, 1.0f}}, slices, rx, rz);
    AddDisc(out, -h, false, slices, rx, rz);
}

}  // namespace

MeshBuilder& MeshBuilder::Add(const MeshPart& part) {
    parts.push_back(part);
    return *this;
}

std::shared_ptr<Mesh> MeshBuilder::Build(std::string name) const {
    auto mesh = std::make_shared<Mesh>(std::move(name));
    // Parts are appended in the order they were added, and the builder keeps them, so a further
    // call builds another mesh.
    for (const MeshPart& part : parts) AddPart(*mesh, part);
    return mesh;
}

std::shared_ptr<Mesh> MeshBuilder::Primitive(PrimitiveShape shape, const glm::vec3& size, const glm::vec4& color) {
    MeshPart part;
    part.shape = shape;
    part.size = size;
    part.color = color;
    return MeshBuilder().Add(part).Build("Primitive");
}

void MeshBuilder::AddPart(Mesh& mesh, const MeshPart& part) {
    if (part.bone < 0 || part.bone > 65535) {
        Log::Warning("mesh '" + mesh.Name() + "': part bone index " + std::to_string(part.bone) +
                     " is out of range; bound to the nearest valid bone");
    }
    // A negative size would flip the winding, so it is built as its positive counterpart.
    const glm::vec3 size = glm::abs(part.size);
    const int slices = std::max(3, part.segments);
    PartWriter out(mesh, part);
    switch (part.shape) {
        case PrimitiveShape::Box: AddBox(out, size); break;
        case PrimitiveShape::Sphere: AddSphere(out, size, slices); break;
        case PrimitiveShape::Capsule: AddCapsule(out, size, slices); break;
        case PrimitiveShape::Cylinder: AddCylinder(out, size, slices); break;
        case PrimitiveShape::Cone: AddCone(out, size, slices); break;
        // The z half edge comes before x so that the normal is +y; in the next case y before x
        // gives -z.
        case PrimitiveShape::Plane: out.Quad(glm::vec3(0.0f), {0, 0, size.z * 0.5f}, {size.x * 0.5f, 0, 0}); break;
        case PrimitiveShape::Quad: out.Quad(glm::vec3(0.0f), {0, size.y * 0.5f, 0}, {size.x * 0.5f, 0, 0}); break;
    }
}

}  // namespace legion
