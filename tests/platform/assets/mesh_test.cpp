/*
 * Checks the geometry that the mesh builder makes and the bounds computed from it. A table of
 * primitive shapes runs through three shared tests, for size, for normals against winding, and for
 * the direction normals face, so a new shape needs only a new row. Separate tests then cover the
 * box's vertex layout, meshes joined from several parts bound to bones, mesh ids, triangles with
 * bad indices, and the transforming of bounds.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/norm.hpp>

#include "platform/core/bounds.h"
#include "platform/assets/mesh_builder.h"

namespace legion {
namespace {

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct PrimitiveCase {
    const char* name;
    PrimitiveShape shape;
    glm::vec3 size;
    glm::vec3 expectedSize;      // flat shapes have no depth
    glm::vec3 flatNormal{0.0f};  // the one side a flat shape faces; zero for solids
};

void PrintTo(const PrimitiveCase& c, std::ostream* os) { *os << c.name; }

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveTest, BoundsMatchTheSizeAroundTheOrigin) {
    const PrimitiveCase& c = GetParam();
    const auto mesh = MeshBuilder::Primitive(c.shape, c.size);
    // An empty mesh would have no meaningful bounds, so the test ends here if nothing was built.
    ASSERT_GT(mesh->TriangleCount(), 0u);
    ExpectNear(mesh->GetBounds().Center(), glm::vec3(0.0f));
    ExpectNear(mesh->GetBounds().Size(), c.expectedSize);
}

// The cross product of two edges gives the side a triangle faces by its winding. The stored
// normals need only lie on that same side, not match it, because on a rounded shape they lean away
// from the flat face.
TEST_P(PrimitiveTest, NormalsAreUnitAndAgreeWithWinding) {
    const PrimitiveCase& c = GetParam();
    const auto mesh = MeshBuilder::Primitive(c.shape, c.size);
    const auto& p = mesh->Positions();
    const auto& n = mesh->Normals();
    for (const glm::vec3& normal : n) EXPECT_NEAR(glm::length(normal), 1.0f, 1e-4f);
    const auto& idx = mesh->Indices();
    for (size_t t = 0; t < idx.size(); t += 3) {
        const glm::vec3 face = glm::cross(p[idx[t + 1]] - p[idx[t]], p[idx[t + 2]] - p[idx[t]]);
        // Must come before the normalize below: a triangle without area has a zero cross product,
        // which cannot be normalized.
        ASSERT_GT(glm::length2(face), 0.0f) << "degenerate triangle " << t / 3;
        for (int k = 0; k < 3; ++k) {
            EXPECT_GT(glm::dot(glm::normalize(face), n[idx[t + k]]), 0.0f) << "triangle " << t / 3 << " vertex " << k;
        }
    }
}

TEST_P(PrimitiveTest, NormalsFaceOutwards) {
    const PrimitiveCase& c = GetParam();
    const auto mesh = MeshBuilder::Primitive(c.shape, c.size);
    for (size_t i = 0; i < mesh->VertexCount(); ++i) {
        const glm::vec3& n = mesh->Normals()[i];
        // Flat shapes pass through the origin, so the dot product used for solids would be 0
        // whichever way they faced. Their normal is compared directly instead.
        if (c.flatNormal != glm::vec3(0.0f)) {
            ExpectNear(n, c.flatNormal);
        } else {
            // Every solid is convex around its centre, so no normal may face it.
            EXPECT_GE(glm::dot(mesh->Positions()[i], n), 0.0f) << "vertex " << i;
        }
    }
}

// The odd sizes are deliberate edge cases: a capsule lower than it is wide, and a sphere and
// cylinder scaled unevenly. Plane ignores the 9 given for y and Quad the 9 given for z, so the
// expected size there is 0.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PrimitiveTest,
    ::testing::Values(PrimitiveCase{"Box", PrimitiveShape::Box, {1, 2, 3}, {1, 2, 3}},
                      PrimitiveCase{"Sphere", PrimitiveShape::Sphere, {1, 1, 1}, {1, 1, 1}},
                      PrimitiveCase{"FlattenedSphere", PrimitiveShape::Sphere, {2, 0.5f, 1}, {2, 0.5f, 1}},
                      PrimitiveCase{"Capsule", PrimitiveShape::Capsule, {0.5f, 2, 0.5f}, {0.5f, 2, 0.5f}},
                      PrimitiveCase{"ShortCapsule", PrimitiveShape::Capsule, {1, 0.5f, 1}, {1, 0.5f, 1}},
                      PrimitiveCase{"Cylinder", PrimitiveShape::Cylinder, {1, 0.2f, 1}, {1, 0.2f, 1}},
                      PrimitiveCase{"EllipticCylinder", PrimitiveShape::Cylinder, {1, 2, 0.3f}, {1, 2, 0.3f}},
                      PrimitiveCase{"Cone", PrimitiveShape::Cone, {1, 3, 1}, {1, 3, 1}},
                      PrimitiveCase{"Plane", PrimitiveShape::Plane, {4, 9, 2}, {4, 0, 2}, {0, 1, 0}},
                      PrimitiveCase{"Quad", PrimitiveShape::Quad, {2, 3, 9}, {2, 3, 0}, {0, 0, -1}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(MeshTest, BoxHasSixFlatFaces) {
    const auto box = MeshBuilder::Primitive(PrimitiveShape::Box, {2, 2, 2});
    // Each corner is shared by three faces with different normals, so vertices cannot be shared: 6
    // faces of 4 make 24, and 2 triangles a face make 12.
    EXPECT_EQ(box->VertexCount(), 24u);
    EXPECT_EQ(box->TriangleCount(), 12u);
    for (size_t i = 0; i < box->VertexCount(); ++i) {
        const glm::vec3& n = box->Normals()[i];
        // On a box of half size 1 every vertex lies on the face its normal names.
        EXPECT_NEAR(glm::dot(box->Positions()[i], n), 1.0f, 1e-5f);
    }
}

TEST(MeshTest, PartsAreTurnedMovedColouredAndBound) {
    MeshPart shaft;
    shaft.shape = PrimitiveShape::Cylinder;
    shaft.size = {0.1f, 2.0f, 0.1f};
    shaft.rotation = {90, 0, 0};  // lies along z
    shaft.offset = {0, 1, 0};
    shaft.color = {0.5f, 0.3f, 0.1f, 1};
    shaft.bone = 2;
    MeshPart tip;
    tip.shape = PrimitiveShape::Cone;
    tip.size = {0.2f, 0.4f, 0.2f};
    tip.rotation = {90, 0, 0};
    tip.offset = {0, 1, 1.2f};
    tip.bone = 0;
    const auto pilum = MeshBuilder().Add(shaft).Add(tip).Build("pilum");

    EXPECT_EQ(pilum->Name(), "pilum");
    // The count is the highest bone index used plus one, so bone 1 counts although no part is
    // bound to it. Its bounds are empty, as are those of bone 7, which is past the end.
    EXPECT_EQ(pilum->BoneCount(), 3u);
    ExpectNear(pilum->BoneBounds(2).Size(), {0.1f, 0.1f, 2.0f});
    ExpectNear(pilum->BoneBounds(2).Center(), {0, 1, 0});
    ExpectNear(pilum->BoneBounds(0).Center(), {0, 1, 1.2f});
    EXPECT_TRUE(pilum->BoneBounds(1).IsEmpty());
    EXPECT_TRUE(pilum->BoneBounds(7).IsEmpty());
    // The tip sets every maximum: x is 0.2 / 2, y is 1 + 0.1, and z is 1.2 plus half of its length
    // 0.4, which the turn has laid along z. The shaft ends at z = 1.
    ExpectNear(pilum->GetBounds().Max(), {0.1f, 1.1f, 1.4f});
    for (size_t i = 0; i < pilum->VertexCount(); ++i) {
        if (pilum->BoneIndices()[i] == 2) {
            EXPECT_EQ(pilum->Colors()[i], shaft.color);
        }
    }
}

TEST(MeshTest, EveryMeshHasItsOwnId) {
    const auto a = MeshBuilder::Primitive(PrimitiveShape::Box);
    const auto b = MeshBuilder::Primitive(PrimitiveShape::Box);
    EXPECT_NE(a->Id(), b->Id());
}

TEST(MeshTest, TriangleNamingAMissingVertexIsSkipped) {
    Mesh mesh("broken");
    mesh.AddVertex({0, 0, 0}, {0, 1, 0}, glm::vec4(1), 0);
    // Only vertex 0 exists, so index 5 points past the end. The triangle must be dropped whole, or
    // the index list would refer to a vertex that is not there.
    mesh.AddTriangle(0, 0, 5);
    EXPECT_EQ(mesh.TriangleCount(), 0u);
}

TEST(BoundsTest, TransformedBoxEnclosesTheTurnedCorners) {
    const Bounds unit({-1, -1, -1}, {1, 1, 1});
    glm::mat4 m(1.0f);
    m = glm::rotate(m, glm::radians(45.0f), glm::vec3(0, 1, 0));
    // The matrix on the right applies first, so the box turns about its own centre and then moves
    // by 5. A corner at x = 1, z = 1 lies sqrt(2) from the axis, which becomes the half width in x
    // and z, while y stays at 1.
    const Bounds turned = unit.Transformed(glm::translate(glm::mat4(1.0f), {5, 0, 0}) * m);
    const float r = std::sqrt(2.0f);
    ExpectNear(turned.Min(), {5 - r, -1, -r});
    ExpectNear(turned.Max(), {5 + r, 1, r});
    // Empty bounds have no corners to transform and must stay empty.
    EXPECT_TRUE(Bounds().Transformed(m).IsEmpty());
}

}  // namespace
}  // namespace legion
