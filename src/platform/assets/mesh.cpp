/*
 * Loads meshes from JSON and holds their vertex data in parallel arrays. A file gives either one
 * primitive at its top level or a list of parts, and each part goes to the mesh builder or the
 * vertex list reader, both of which add to a mesh. AddVertex keeps the arrays in step, starting
 * the optional texture and weight streams only on demand, and grows the bounds as it goes.
 * Vertices must come before the triangles that name them. Changes to the data raise the version,
 * which tells a renderer to upload again.
 */
#include "platform/assets/mesh.h"

#include <atomic>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/assets/asset_load_context.h"
#include "platform/assets/asset_path.h"
#include "platform/assets/json_document.h"
#include "platform/assets/json_value_reader.h"
#include "platform/core/log.h"
#include "platform/assets/mesh_builder.h"
#include "platform/reflect/registration.h"
#include "platform/assets/mesh_vertex_list.h"

namespace legion {

namespace {

// Atomic, so meshes made on different threads still get different ids. The first mesh gets 1,
// which leaves 0 free to mean no mesh.
std::atomic<uint64_t> nextMeshId{1};
// BoneBounds returns a reference, so it needs an object that outlives the call for bones that have
// no bounds.
const Bounds kNoBounds;

// Round parts finer than this add triangles nobody sees on a phone.
constexpr int32_t kMaxSegments = 64;
// The highest value a uint16_t holds, which is the type of a vertex's bone index.
constexpr int32_t kMaxBone = 65535;

// Names are matched exactly, with case. The message in ReadShape spells out the same names by
// hand, so a new shape has to be added in both places.
const std::pair<const char*, PrimitiveShape> kShapes[] = {
    {"Box", PrimitiveShape::Box},           {"Sphere", PrimitiveShape::Sphere}, {"Capsule", PrimitiveShape::Capsule},
    {"Cylinder", PrimitiveShape::Cylinder}, {"Cone", PrimitiveShape::Cone},     {"Plane", PrimitiveShape::Plane},
    {"Quad", PrimitiveShape::Quad},
};

bool ReadShape(const JsonValueReader& read, const Json& j, const std::string& place, PrimitiveShape& out) {
    std::string name;
    if (!read.String(j, place, name)) return false;
    for (const auto& [shapeName, shape] : kShapes) {
        if (name == shapeName) {
            out = shape;
            return true;
        }
    }
    read.Sink().Add(place,
                    "expected one of \"Box\", \"Sphere\", \"Capsule\", \"Cylinder\", \"Cone\", \"Plane\", "
                    "\"Quad\", found " +
                        Quote(name));
    return false;
}

// Int has already refused anything that is no 32-bit integer; this adds the narrower range, both
// ends included. For segments, 64 passes and 65 is refused, and out changes only on success.
bool ReadBoundedInt(const JsonValueReader& read, const Json& j, const std::string& place, int32_t lowest, int32_t highest,
                    int& out) {
    int32_t v = 0;
    if (!read.Int(j, place, v)) return false;
    if (v < lowest || v > highest) {
        read.Sink().Add(place, "expected an integer from " + std::to_string(lowest) + " to " + std::to_string(highest) +
                                   ", found " + std::to_string(v));
        return false;
    }
    out = v;
    return true;
}

// The part keys of one object; "shape" is required, the rest keep MeshPart's defaults.
bool ReadPart(const JsonValueReader& read, const Json& j, const std::string& place, MeshPart& part) {
    using R = JsonValueReader;
    // Each read stands before "&& ok" so that it runs whatever failed earlier, and one load
    // reports every bad key. After a failure the part may be half filled, so callers must drop it.
    bool ok = true;
    if (const Json* shape = R::Member(j, "shape")) {
        ok = ReadShape(read, *shape, PlaceOf(place, "shape"), part.shape) && ok;
    } else {
        read.Sink().Add(place, "missing \"shape\"");
        ok = false;
    }
    if (const Json* v = R::Member(j, "offset")) ok = read.Floats(*v, PlaceOf(place, "offset"), 3, &part.offset.x) && ok;
    if (const Json* v = R::Member(j, "rotation")) {
        ok = read.Floats(*v, PlaceOf(place, "rotation"), 3, &part.rotation.x, " (Euler angles in degrees)") && ok;
    }
    if (const Json* v = R::Member(j, "size")) ok = read.Floats(*v, PlaceOf(place, "size"), 3, &part.size.x) && ok;
    if (const Json* v = R::Member(j, "color"))
        ok = read.Floats(*v, PlaceOf(place, "color"), 4, &part.color.x, " [r, g, b, a]") && ok;
    if (const Json* v = R::Member(j, "bone"))
        ok = ReadBoundedInt(read, *v, PlaceOf(place, "bone"), 0, kMaxBone, part.bone) && ok;
    if (const Json* v = R::Member(j, "segments")) {
        ok = ReadBoundedInt(read, *v, PlaceOf(place, "segments"), 3, kMaxSegments, part.segments) && ok;
    }
    return ok;
}

// "inverseBindMatrices": one column-major 4x4 matrix of 16 numbers per bone slot.
bool ReadInverseBinds(const JsonValueReader& read, const Json& list, Mesh& mesh) {
    // Bone slots run from 0 to 65535, so there may be one more matrix than the highest index.
    if (!list.is_array() || list.empty() || list.size() > static_cast<size_t>(kMaxBone) + 1) {
        read.Sink().Add("inverseBindMatrices",
                        "expected an array of 1 to 65536 matrices, found " +
                            (list.is_array() ? "an array of " + std::to_string(list.size()) : KindOf(list)));
        return false;
    }
    std::vector<glm::mat4> matrices(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        // glm stores matrices by column, so the 16 numbers land in file order from the first
        // element on. Counting from 0, number 13 goes to column 3, row 1, the y of the
        // translation.
        if (!read.Floats(list[i], PlaceOf("inverseBindMatrices", i), 16, &matrices[i][0][0], " (a column-major 4x4 matrix)")) {
            return false;
        }
    }
    // Set only after every matrix has been read, so a mesh has the whole list or none of it.
    mesh.SetInverseBindMatrices(std::move(matrices));
    return true;
}

// One element of "parts": a primitive, or a vertex list when it has "positions".
void ReadAnyPart(const JsonValueReader& read, const Json& j, const std::string& place, Mesh& mesh) {
    // A part with both "positions" and "shape" is read as a primitive, and its "positions" is then
    // reported as an unknown key. A value that is not an object also falls through, and the Object
    // call below reports it.
    if (j.is_object() && JsonValueReader::Member(j, "positions") && !JsonValueReader::Member(j, "shape")) {
        if (read.Object(j, place, {"positions", "normals", "texCoords", "colors", "joints", "weights", "triangles", "bone"},
                        "a part object"))
            ReadVertexList(read, j, place, mesh);
        return;
    }
    MeshPart part;
    if (read.Object(j, place, {"shape", "offset", "rotation", "size", "color", "bone", "segments"}, "a part object") &&
        ReadPart(read, j, place, part)) {
        // Reached only when every key read well. A bad part is left out, and the caller goes on
        // with the next one.
        MeshBuilder::AddPart(mesh, part);
    }
}

// {"name", "parts": [part, ...], "inverseBindMatrices"}, or a single primitive: {"name", "shape", "size", ...}.
std::shared_ptr<Mesh> LoadMesh(AssetLoadContext& context) {
    Json doc;
    if (!ParseAssetJson(context, doc)) return nullptr;
    ErrorSink sink(context.Path(), context.Errors());
    const JsonValueReader read(sink);
    const Json* parts = doc.is_object() ? JsonValueReader::Member(doc, "parts") : nullptr;
    const bool single = doc.is_object() && JsonValueReader::Member(doc, "shape");
    // Refused outright, because either reading would silently ignore half of the file.
    if (parts && single) {
        sink.Add("", "expected either \"parts\" or the keys of a single part, not both");
        return nullptr;
    }
    // The allowed keys depend on the form, so "inverseBindMatrices" is an unknown key beside a
    // single primitive. A document that is no object has null parts, so the second call reports
    // it.
    const bool isObject =
        parts ? read.Object(doc, "", {"name", "parts", "inverseBindMatrices"}, "a mesh object")
              : read.Object(doc, "", {"name", "shape", "offset", "rotation", "size", "color", "bone", "segments"},
                            "a mesh object");
    if (!isObject) return nullptr;
    std::string name = AssetNameOf(context.Path());
    // The result can be ignored: on a value of the wrong kind, name still holds the one taken from
    // the file.
    if (const Json* n = JsonValueReader::Member(doc, "name")) read.String(*n, "name", name);

    if (!parts) {
        if (!single) {
            sink.Add("", "missing \"parts\", or \"shape\" for a mesh of one primitive");
            return nullptr;
        }
        MeshBuilder builder;
        MeshPart part;
        if (ReadPart(read, doc, "", part)) builder.Add(part);
        return builder.Build(name);
    }
    if (!parts->is_array() || parts->empty()) {
        sink.Add("parts", "expected an array of at least one part, found " +
                              (parts->is_array() ? std::string("an empty array") : KindOf(*parts)));
        return nullptr;
    }
    auto mesh = std::make_shared<Mesh>(name);
    // Parts share one mesh and are added in file order, so the vertices of an earlier part have
    // the lower indices.
    for (size_t i = 0; i < parts->size(); ++i) ReadAnyPart(read, (*parts)[i], PlaceOf("parts", i), *mesh);
    if (const Json* binds = JsonValueReader::Member(doc, "inverseBindMatrices")) ReadInverseBinds(read, *binds, *mesh);
    return mesh;
}

}  // namespace

LEGION_REGISTER_ASSET_TYPE(Mesh, "mesh", ".mesh.json", LoadMesh);

Mesh::Mesh(std::string meshName) : id(nextMeshId.fetch_add(1)), name(std::move(meshName)) {}

// Fields not set here keep MeshVertex's defaults, and the other overload decides from them which
// optional streams the vertex needs.
uint32_t Mesh::AddVertex(const glm::vec3& position, const glm::vec3& normal, const glm::vec4& color, uint16_t bone) {
    MeshVertex v;
    v.position = position;
    v.normal = normal;
    v.color = color;
    v.bone = bone;
    return AddVertex(v);
}

uint32_t Mesh::AddVertex(const MeshVertex& v) {
    const size_t index = positions.size();
    // The optional streams start when a first vertex needs them, earlier vertices taking zeros.
    const bool blends = v.weights != glm::vec4(0.0f);
    // Must run before the position is pushed, because StartTexCoords sizes its array by the
    // position count. Afterwards it would pad for this vertex too, and the push below would leave
    // one entry too many.
    if (v.texCoord != glm::vec2(0.0f)) StartTexCoords();
    if (blends && !weighted) {
        // If the fourth vertex is the first to blend, index is 3: three zero entries are filled
        // in, and the pushes below bring both arrays to four, level with positions.
        weights.resize(index, glm::vec4(0.0f));
        joints.resize(index, glm::u16vec4(0));
        weighted = true;
    }
    positions.push_back(v.position);
    normals.push_back(v.normal);
    colors.push_back(v.color);
    boneIndices.push_back(v.bone);
    // Once a stream has started every later vertex adds to it, even with zeros, or the arrays
    // would drift out of step.
    if (textured) texCoords.push_back(v.texCoord);
    if (weighted) {
        weights.push_back(v.weights);
        joints.push_back(glm::u16vec4(v.joints[0], v.joints[1], v.joints[2], v.joints[3]));
    }
    bounds.Encapsulate(v.position);
    auto inBone = [&](uint16_t bone) {
        // Bone 5 on an empty list makes six entries, of which 0 to 4 keep their default bounds
        // until a vertex follows them.
        if (bone >= boneBounds.size()) boneBounds.resize(static_cast<size_t>(bone) + 1);
        boneBounds[bone].Encapsulate(v.position);
    };
    if (blends) {
        for (int i = 0; i < 4; ++i) {
            // Weights of (0.7, 0.3, 0, 0) on joints (2, 5, 0, 0) grow bones 2 and 5 only. Without
            // the test, the unused slots would stretch bone 0 as well.
            if (v.weights[i] > 0.0f) inBone(v.joints[i]);
        }
    } else {
        inBone(v.bone);
    }
    ++version;
    return static_cast<uint32_t>(index);
}

// Public because AddVertex starts the stream only at a nonzero coordinate: a mesh whose
// coordinates are all (0, 0) would otherwise count as having none.
void Mesh::StartTexCoords() {
    if (textured) return;
    texCoords.resize(positions.size(), glm::vec2(0.0f));
    textured = true;
}

void Mesh::SetInverseBindMatrices(std::vector<glm::mat4> matrices) {
    inverseBinds = std::move(matrices);
    // The matrices alone change where posed vertices end up, so this counts as a change although
    // no vertex moved.
    ++version;
}

void Mesh::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    const size_t count = positions.size();
    // Indices must name vertices already added: with three vertices, (0, 1, 3) is logged and
    // skipped, and the version stays as it was.
    if (a >= count || b >= count || c >= count) {
        Log::Error("mesh '" + name + "': triangle names a vertex it does not have; skipped");
        return;
    }
    // Indices go in three at a time and nowhere else, which is what lets TriangleCount divide by
    // three.
    indices.insert(indices.end(), {a, b, c});
    ++version;
}

void Mesh::Clear() {
    positions.clear();
    normals.clear();
    colors.clear();
    boneIndices.clear();
    indices.clear();
    texCoords.clear();
    // The flags must fall together with their arrays. Left true, they would make a plain mesh
    // built next store zeros and report texture coordinates or weights.
    textured = false;
    weighted = false;
    joints.clear();
    weights.clear();
    inverseBinds.clear();
    bounds = {};
    boneBounds.clear();
    // Counts on instead of going back to 0, since a reset could match a version a renderer has
    // already seen under the same id.
    ++version;
}

// The reference can point into a growing vector, so it must not be kept across AddVertex or Clear.
const Bounds& Mesh::BoneBounds(size_t bone) const { return bone < boneBounds.size() ? boneBounds[bone] : kNoBounds; }

}  // namespace legion
