/*
 * Reads one mesh part written as flat JSON lists, checks it and appends it to a mesh. SizedList
 * checks a list's shape, ReadNumbers and ReadIndices check and convert its elements, and
 * ReadVertexList gathers the results in local vectors. The positions come first, because their
 * count sets the length of the other vertex lists and the limit for triangle indices. The mesh is
 * not touched until the checks have passed, so a refused part leaves nothing behind in it.
 */
#include "platform/assets/mesh_vertex_list.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

namespace legion {

namespace {

// More than a phone should draw of one part; it also bounds what a damaged file can ask for.
constexpr size_t kMaxVertices = 1 << 20;
// Vertices store bones as uint16_t, so a higher index would be cut by the casts below.
constexpr int32_t kMaxBone = 65535;

// The list under key, when it is an array of `width` values an item and of `items` items (any
// count when items is 0); else null, reported at `at`.
const Json* SizedList(const JsonValueReader& read, const Json& part, const char* key, const std::string& at, size_t width,
                      size_t items, const char* values, const char* item) {
    // The key must be present: callers test for it first, and the pointer is used here without a
    // null check.
    const Json* list = JsonValueReader::Member(part, key);
    if (!list->is_array()) {
        read.Sink().Add(at, std::string("expected an array of ") + values + ", found " + KindOf(*list));
        return nullptr;
    }
    // With width 3, ten values are refused whatever items is; with items 4, exactly 12 are wanted.
    // When items is 0 an empty list passes, so the caller must check for that.
    if (list->size() % width != 0 || (items != 0 && list->size() != items * width)) {
        const std::string wanted = items != 0 ? std::to_string(items * width) : "a multiple of " + std::to_string(width);
        const std::string unit = width == 1 ? "" : " (" + std::to_string(width) + " to a " + item + ")";
        read.Sink().Add(at, "expected " + wanted + " " + values + unit + ", found " + std::to_string(list->size()));
        return nullptr;
    }
    return list;
}

// A flat list of numbers, `width` to an item, of `items` items (any count when items is 0).
// Only the first bad element is reported, so a broken list of thousands gives one line.
bool ReadNumbers(const JsonValueReader& read, const Json& part, const char* key, const std::string& place, size_t width,
                 size_t items, std::vector<float>& out) {
    const std::string at = PlaceOf(place, key);
    const Json* list = SizedList(read, part, key, at, width, items, "numbers", "vertex");
    if (!list) return false;
    out.clear();
    out.reserve(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& n = (*list)[i];
        // A value that is no number becomes NAN, so that the finite test below refuses it with the
        // same message.
        const double value = n.is_number() ? n.get<double>() : NAN;
        // The bound lies just under the largest float, about 3.4e38, so the cast below cannot
        // overflow to infinity.
        if (!std::isfinite(value) || std::fabs(value) > 3.0e38) {
            read.Sink().Add(PlaceOf(at, i), "expected a finite number, found " + JsonValueReader::Described(n));
            return false;
        }
        out.push_back(static_cast<float>(value));
    }
    return true;
}

// A list of whole numbers below limit; with items, exactly width times that many.
bool ReadIndices(const JsonValueReader& read, const Json& part, const char* key, const std::string& place, size_t width,
                 size_t items, uint64_t limit, std::vector<uint32_t>& out) {
    const std::string at = PlaceOf(place, key);
    const Json* list = SizedList(read, part, key, at, width, items, "integers", width == 3 ? "triangle" : "vertex");
    if (!list) return false;
    out.clear();
    out.reserve(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& n = (*list)[i];
        // The JSON library keeps -1 as a signed and 2.0 as a floating-point number, so both are
        // refused here. The limit itself is excluded: with 4 vertices, indices 0 to 3 pass. It
        // must be above zero, or limit - 1 in the message would wrap.
        if (!n.is_number_unsigned() || n.get<uint64_t>() >= limit) {
            read.Sink().Add(PlaceOf(at, i), "expected an integer from 0 to " + std::to_string(limit - 1) + ", found " +
                                                (n.is_number() ? n.dump() : JsonValueReader::Described(n)));
            return false;
        }
        out.push_back(static_cast<uint32_t>(n.get<uint64_t>()));
    }
    return true;
}

// Each face's normal, weighted by its area, summed at its corners: what a hand-written list
// without normals gets.
std::vector<float> SmoothNormals(const std::vector<float>& p, const std::vector<uint32_t>& triangles) {
    // The sums belong to indices, not places: vertices at the same position under different
    // indices are not smoothed together. The triangles must have been checked against the vertex
    // count, as nothing here tests the indices.
    std::vector<glm::vec3> sum(p.size() / 3, glm::vec3(0.0f));
    auto at = [&p](uint32_t i) { return glm::vec3(p[i * 3], p[i * 3 + 1], p[i * 3 + 2]); };
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        // Left unnormalized on purpose of the weighting: the length is twice the area, so a face
        // of area 2 adds a vector of length 4 and one of area 1 a vector of length 2.
        const glm::vec3 face = glm::cross(at(b) - at(a), at(c) - at(a));
        for (uint32_t v : {a, b, c}) sum[v] += face;
    }
    std::vector<float> out;
    out.reserve(p.size());
    for (const glm::vec3& n : sum) {
        const float length = glm::length(n);
        // The sum is zero for a vertex without triangles or with faces that cancel out, and its
        // length may overflow to infinity; up is used in these cases.
        const glm::vec3 unit = length > 0.0f && std::isfinite(length) ? n / length : glm::vec3(0, 1, 0);
        out.insert(out.end(), {unit.x, unit.y, unit.z});
    }
    return out;
}

}  // namespace

bool ReadVertexList(const JsonValueReader& read, const Json& part, const std::string& place, Mesh& mesh) {
    using R = JsonValueReader;
    std::vector<float> positions;
    if (!R::Member(part, "positions")) {
        read.Sink().Add(place, "missing \"positions\"");
        return false;
    }
    if (!ReadNumbers(read, part, "positions", place, 3, 0, positions)) return false;
    const size_t count = positions.size() / 3;
    // Zero is refused here before count serves as an index limit and as items, where 0 would mean
    // any length.
    if (count == 0 || count > kMaxVertices) {
        read.Sink().Add(PlaceOf(place, "positions"),
                        "expected from 1 to " + std::to_string(kMaxVertices) + " vertices, found " + std::to_string(count));
        return false;
    }
    std::vector<uint32_t> triangles;
    if (!R::Member(part, "triangles")) {
        read.Sink().Add(place, "missing \"triangles\"");
        return false;
    }
    // From here on problems are gathered in ok instead of returning at once, so one load can
    // report several of them.
    bool ok = ReadIndices(read, part, "triangles", place, 3, 0, count, triangles);
    if (ok && triangles.empty()) {
        read.Sink().Add(PlaceOf(place, "triangles"), "expected at least one triangle");
        ok = false;
    }
    std::vector<float> normals, texCoords, colors, weights;
    std::vector<uint32_t> joints;
    // The read stands before && ok so that it still runs, and reports, after an earlier list has
    // failed.
    if (R::Member(part, "normals")) ok = ReadNumbers(read, part, "normals", place, 3, count, normals) && ok;
    if (R::Member(part, "texCoords")) ok = ReadNumbers(read, part, "texCoords", place, 2, count, texCoords) && ok;
    if (R::Member(part, "colors")) ok = ReadNumbers(read, part, "colors", place, 4, count, colors) && ok;
    const bool hasJoints = R::Member(part, "joints") != nullptr;
    if (hasJoints != (R::Member(part, "weights") != nullptr)) {
        read.Sink().Add(place, "\"joints\" and \"weights\" come together");
        ok = false;
    } else if (hasJoints) {
        ok = ReadIndices(read, part, "joints", place, 4, count, kMaxBone + 1, joints) && ok;
        ok = ReadNumbers(read, part, "weights", place, 4, count, weights) && ok;
    }
    int32_t bone = 0;
    if (const Json* b = R::Member(part, "bone")) {
        if (!read.Int(*b, PlaceOf(place, "bone"), bone)) {
            ok = false;
        } else if (bone < 0 || bone > kMaxBone) {
            read.Sink().Add(PlaceOf(place, "bone"), "expected an integer from 0 to 65535, found " + std::to_string(bone));
            ok = false;
        }
    }
    // The code below indexes the lists by vertex without further tests, which holds only when
    // their sizes have been checked.
    if (!ok) return false;
    for (size_t v = 0; v < weights.size() / 4; ++v) {
        float sum = 0.0f;
        for (size_t i = 0; i < 4; ++i) {
            // A negative weight sets sum to -1, and nothing is added after that. Thus 0.5, -0.1,
            // 0.6, 0 is refused although it adds up to 1.
            if (weights[v * 4 + i] < 0.0f) sum = -1.0f;
            if (sum >= 0.0f) sum += weights[v * 4 + i];
        }
        if (!(sum > 0.0f)) {
            // The place names the vertex's first weight: for vertex 2 that is element 8.
            read.Sink().Add(PlaceOf(PlaceOf(place, "weights"), v * 4),
                            "expected four weights of 0 or more, not all 0, for vertex " + std::to_string(v));
            return false;
        }
    }
    if (normals.empty()) normals = SmoothNormals(positions, triangles);

    if (!texCoords.empty()) mesh.StartTexCoords();
    // The part's indices start at 0, but the mesh may already hold other parts. With 24 vertices
    // there, index 2 becomes 26. The count must be taken before the loop adds to it.
    const uint32_t first = static_cast<uint32_t>(mesh.VertexCount());
    for (size_t v = 0; v < count; ++v) {
        MeshVertex vertex;
        vertex.position = {positions[v * 3], positions[v * 3 + 1], positions[v * 3 + 2]};
        vertex.normal = {normals[v * 3], normals[v * 3 + 1], normals[v * 3 + 2]};
        if (!colors.empty()) vertex.color = {colors[v * 4], colors[v * 4 + 1], colors[v * 4 + 2], colors[v * 4 + 3]};
        if (!texCoords.empty()) vertex.texCoord = {texCoords[v * 2], texCoords[v * 2 + 1]};
        vertex.bone = static_cast<uint16_t>(bone);
        if (!weights.empty()) {
            glm::vec4 w(weights[v * 4], weights[v * 4 + 1], weights[v * 4 + 2], weights[v * 4 + 3]);
            // Weights need not sum to one in the list: 2, 1, 1, 0 becomes 0.5, 0.25, 0.25, 0. The
            // sum was found to be above zero earlier, so this does not divide by zero.
            w /= w.x + w.y + w.z + w.w;
            for (int i = 0; i < 4; ++i) {
                // A joint of no weight moves nothing; naming it slot 0 keeps the bounds of the
                // joint it named from growing.
                vertex.joints[i] = w[i] > 0.0f ? static_cast<uint16_t>(joints[v * 4 + i]) : 0;
            }
            vertex.weights = w;
            // For a weighted vertex the first joint replaces the part's own bone; it is 0 when the
            // first weight is 0.
            vertex.bone = vertex.joints[0];
        }
        mesh.AddVertex(vertex);
    }
    // SizedList made sure the length is a multiple of three, so t + 2 stays inside the list.
    for (size_t t = 0; t < triangles.size(); t += 3) {
        mesh.AddTriangle(first + triangles[t], first + triangles[t + 1], first + triangles[t + 2]);
    }
    return true;
}

}  // namespace legion
