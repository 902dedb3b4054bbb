/*
 * Turns one glTF model into the engine's own asset files: pictures, materials, meshes, clips and a
 * prefab that ties them together. ImportGltf loads the model with tinygltf and hands it to an
 * Importer, whose Run names the nodes and fixes their parents, writes the materials, walks the
 * node tree writing meshes as it meets them, then writes the clips and last the prefab. That order
 * matters, because nodes refer to material paths and clips to node names settled earlier. Errors
 * and notes collect in one ImportResult: an error keeps the prefab from being written, a note does
 * not.
 */
#include "import/gltf_importer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>
#include <nlohmann/json.hpp>
#include <tiny_gltf.h>

#include "app/device/png_file.h"
#include "platform/core/transform.h"

namespace legion::import {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// The most joints one skin may have. Run refuses a larger skin before a file is written, and its
// message spells the number out, so change both together.
constexpr int kMaxJoints = 65536;

// Six significant digits: what a phone's floats show, and files a third of the size.
double Short(double v) {
    // The value goes through text and back so that the JSON writer, which prints the shortest form
    // of a double, prints the short one: the float 0.1 widens to 0.10000000149, is cut to "0.1"
    // and is written as 0.1.
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    const double r = std::strtod(text, nullptr);
    return r == 0.0 ? 0.0 : r;  // no "-0"
}

// Shortens each of the count floats at v into one flat JSON list; the caller vouches that so many
// are there.
Json Numbers(const float* v, int count) {
    Json a = Json::array();
    for (int i = 0; i < count; ++i) a.push_back(Short(v[i]));
    return a;
}

// glTF is right-handed with the model's front along +z and its left along +x; the engine is
// left-handed with +x on the right. Mirroring x takes one to the other.
glm::vec3 Mirror(const glm::vec3& v) { return {-v.x, v.y, v.z}; }
// A mirror flips the sense of a turn as well as its axis, so the x part stays and y and z change
// sign. A turn about x is unchanged, while one about y or z goes the other way. The constructor
// takes w first.
glm::quat Mirror(const glm::quat& q) { return glm::quat(q.w, q.x, -q.y, -q.z); }
glm::mat4 Mirror(const glm::mat4& m) {
    // The scale is its own inverse, so multiplying on both sides restates the same transform in
    // mirrored axes. A matrix that moves by (2, 0, 0) becomes one that moves by (-2, 0, 0), and a
    // pure scale stays as it was.
    const glm::mat4 s = glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1));
    return s * m * s;
}

// A file name from a glTF name: letters, digits, '_' and '-' only.
std::string FileName(const std::string& name, const std::string& fallback) {
    std::string out;
    // Each unfit byte becomes one '_', so "Wood Floor" gives "Wood_Floor". The cast is needed
    // because isalnum is undefined for a negative char.
    for (char c : name) out += (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') ? c : '_';
    // A name left with nothing but underscores tells nobody anything, so it gives way to the
    // fallback just as an empty one does.
    if (out.empty() || out.find_first_not_of('_') == std::string::npos) out = fallback;
    return out;
}

// An object name: anything but the '/' that clip paths separate names with.
std::string ObjectName(const std::string& name, const std::string& fallback) {
    std::string out = name.empty() ? fallback : name;
    std::replace(out.begin(), out.end(), '/', '_');
    return out;
}

// Hands out names not used before in one set, adding ".1", ".2", ...
class UniqueNames {
public:
    // Asking for "Arm" three times gives "Arm", "Arm.1" and "Arm.2". The name handed out is
    // recorded too, so a later request for "Arm.1" gets "Arm.1.1".
    std::string Take(const std::string& wanted) {
        std::string name = wanted;
        for (int i = 1; used.count(name); ++i) name = wanted + "." + std::to_string(i);
        used.insert(name);
        return name;
    }

private:
    std::set<std::string> used;
};

// True for a number, string, bool or null, and for a list holding only those, the empty list
// included. An object is not plain, even an empty one; Format deals with objects itself.
bool Plain(const Json& value) {
    return !value.is_structured() ||
           (value.is_array() && std::none_of(value.begin(), value.end(), [](const Json& v) { return v.is_structured(); }));
}

// JSON indented by structure, with lists of plain values, and objects of nothing else (a key),
// kept on one line: a mesh's thousands of numbers would otherwise take a line each.
void Format(const Json& value, int depth, std::string& out) {
    const std::string indent(static_cast<size_t>(depth) * 2 + 2, ' ');
    const std::string closing(static_cast<size_t>(depth) * 2, ' ');
    // A mesh part holds nothing but plain lists, so it counts as flat and lands on a single line
    // as a whole, just like a clip's key.
    const bool flat = value.is_object() && std::all_of(value.begin(), value.end(), [](const Json& v) { return Plain(v); });
    if (value.is_object() && !value.empty() && !flat) {
        out += "{\n";
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            // Going through Json for the key puts it in quotes and escapes it. Members come out in
            // the order they were added, since ordered_json keeps that order.
            out += (first ? "" : ",\n") + indent + Json(key).dump() + ": ";
            Format(member, depth + 1, out);
            first = false;
        }
        out += "\n" + closing + "}";
        return;
    }
    // A list reaches this branch when at least one item is a list or an object, so bind matrices
    // get one line each and tracks are spread out.
    if (value.is_array() && !value.empty() && !Plain(value)) {
        out += "[\n";
        for (size_t i = 0; i < value.size(); ++i) {
            out += (i ? ",\n" : "") + indent;
            Format(value[i], depth + 1, out);
        }
        out += "\n" + closing + "]";
        return;
    }
    // Everything else ends here on one line: plain values, plain lists, flat objects, and empty
    // objects or lists as {} or [].
    out += value.dump();
}

std::string Formatted(const Json& doc) {
    std::string out;
    Format(doc, 0, out);
    return out;
}

// The c-th component of an item as a number; false for a component type glTF does not have.
bool ComponentValue(int type, const uint8_t* item, int c, double& out) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float f;
            // Copied byte by byte because nothing promises that an item in the buffer is aligned
            // for its type. A double holds each of the types read here exactly, 32-bit integers
            // included.
            std::memcpy(&f, item + c * 4, 4);
            out = f;
            return true;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: out = item[c]; return true;
        case TINYGLTF_COMPONENT_TYPE_BYTE: out = static_cast<int8_t>(item[c]); return true;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t v;
            std::memcpy(&v, item + c * 2, 2);
            out = v;
            return true;
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            int16_t v;
            std::memcpy(&v, item + c * 2, 2);
            out = v;
            return true;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            uint32_t v;
            std::memcpy(&v, item + c * 4, 4);
            out = v;
            return true;
        }
        // tinygltf also knows the sizes of signed 32-bit and double components, so such accessors
        // get past CheckedAccessor and are turned away here.
        default: return false;
    }
}

// What the largest value of a normalised integer component stands for 1.
double NormalisedScale(int type) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 255.0;
        case TINYGLTF_COMPONENT_TYPE_BYTE: return 127.0;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 65535.0;
        case TINYGLTF_COMPONENT_TYPE_SHORT: return 32767.0;
        // Float data marked as normalised is divided by 1 and so keeps its scale.
        default: return 1.0;
    }
}

// One import of one loaded model. It holds references to the model and the result, so both must
// outlive it, and its name sets and path lists only grow, so an object serves for a single Run.
class Importer {
public:
    Importer(const tinygltf::Model& gltfModel, fs::path assetRoot, std::string folderPath, std::string source,
             ImportResult& out)
        : model(gltfModel), assets(std::move(assetRoot)), folder(std::move(folderPath)), file(std::move(source)), result(out) {}

    void Run();

private:
    // Recording an error does not stop anything by itself. Callers return or skip, and Run looks
    // at the list between its stages.
    void Error(const std::string& what) { result.errors.push_back(file + ": " + what); }
    void Note(const std::string& what) { result.notes.push_back(file + ": not brought over: " + what); }

    std::string AssetPath(const std::string& name) const { return folder + "/" + name; }
    bool Write(const std::string& assetPath, const std::string& bytes);
    bool WriteJson(const std::string& assetPath, const Json& doc) { return Write(assetPath, Formatted(doc) + "\n"); }

    // Accessor data as floats (normalised integers scaled to 0..1 or -1..1), `width` to an
    // item; false, reported, when the accessor does not fit its buffer.
    bool ReadFloats(int accessor, int width, std::vector<float>& out, const std::string& what);
    bool ReadUints(int accessor, int width, std::vector<uint32_t>& out, const std::string& what);
    // Every component of every item of the accessor, converted by convert(accessor, value, out).
    template <class T, class Convert>
    bool ReadItems(int accessor, int width, std::vector<T>& out, const std::string& what, Convert convert);
    // Finds the accessor's first byte and its step from item to item, after testing that the items
    // lie within the buffer. Returns null with an error or a note recorded, and then leaves data
    // and stride untouched.
    const tinygltf::Accessor* CheckedAccessor(int accessor, int width, const std::string& what, const uint8_t** data,
                                              size_t* stride);

    void NoteUnsupported();
    std::string ImportImage(int texture);
    void ImportMaterials();
    std::string ImportPrimitive(int meshIndex, int primIndex, int skin);
    void ImportAnimations();
    void PlanNodes();
    Json NodeObject(int node);
    glm::mat4 InverseBind(int skin, size_t joint);

    const tinygltf::Model& model;
    fs::path assets;
    std::string folder;
    std::string file;
    ImportResult& result;
    std::string base;

    // One set serves pictures, materials, meshes and clips alike, whatever their extensions: a
    // mesh "Body" after a material "Body" is written as "Body.1.mesh.json".
    UniqueNames fileNames;
    // An empty string marks a material that could not be written, so positions still match the
    // glTF indices.
    std::vector<std::string> materialPaths;  // by glTF material
    std::map<int, std::string> imagePaths;   // by glTF image
    // Settled for all nodes before the tree is built, so that a renderer can refer to a bone that
    // comes later in the tree.
    std::vector<std::string> nodeIds;        // "n0", "n1", ... by glTF node
    std::vector<std::string> nodeNames;      // unique among siblings
    std::vector<int> parents;                // -1 for a root
    // Holds only clips that reached the disk, in file order; the first becomes the one the prefab
    // plays.
    std::vector<std::string> clipPaths;
};

bool Importer::Write(const std::string& assetPath, const std::string& bytes) {
    const fs::path target = assets / assetPath;
    std::error_code ec;
    // The error code is not looked at here, because a folder that could not be made shows up as a
    // failed open just below.
    fs::create_directories(target.parent_path(), ec);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Closing first flushes what is buffered, so the one test after it covers a failed open, a
    // failed write and a full disk.
    out.close();
    if (!out) {
        Error("cannot write " + target.string());
        return false;
    }
    result.written.push_back(assetPath);
    return true;
}

const tinygltf::Accessor* Importer::CheckedAccessor(int index, int width, const std::string& what, const uint8_t** data,
                                                    size_t* stride) {
    if (index < 0 || static_cast<size_t>(index) >= model.accessors.size()) {
        Error(what + ": accessor " + std::to_string(index) + " does not exist");
        return nullptr;
    }
    const tinygltf::Accessor& a = model.accessors[static_cast<size_t>(index)];
    // A sparse accessor is only noted, yet the caller still gets null: the primitive or clip that
    // needs it is left out without an error, and the rest of the import goes on.
    if (a.sparse.isSparse) {
        Note(what + ": a sparse accessor");
        return nullptr;
    }
    if (tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)) != width) {
        Error(what + ": expected " + std::to_string(width) + " components an item, found " +
              std::to_string(tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type))));
        return nullptr;
    }
    if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= model.bufferViews.size()) {
        Error(what + ": accessor " + std::to_string(index) + " has no buffer view");
        return nullptr;
    }
    const tinygltf::BufferView& view = model.bufferViews[static_cast<size_t>(a.bufferView)];
    if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= model.buffers.size()) {
        Error(what + ": buffer view " + std::to_string(a.bufferView) + " names no buffer");
        return nullptr;
    }
    const std::vector<unsigned char>& buffer = model.buffers[static_cast<size_t>(view.buffer)].data;
    const int componentSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    // With no stride in the view, tinygltf gives the packed size of an item. It gives -1 for a
    // stride that does not fit the component type, which the next test catches.
    const int byteStride = a.ByteStride(view);
    if (componentSize <= 0 || byteStride <= 0) {
        Error(what + ": accessor " + std::to_string(index) + " has an unknown component type or stride");
        return nullptr;
    }
    const size_t itemBytes = static_cast<size_t>(componentSize) * static_cast<size_t>(width);
    const size_t start = static_cast<size_t>(view.byteOffset) + static_cast<size_t>(a.byteOffset);
    // The last item needs only its own bytes, not a full stride. Three float positions at a stride
    // of 32 span 2 * 32 + 12 = 76 bytes, not 96. An accessor of no items spans nothing.
    const size_t span = a.count == 0 ? 0 : (a.count - 1) * static_cast<size_t>(byteStride) + itemBytes;
    // The items must fit their view as well as the buffer, or an accessor could read on into the
    // data of a neighbouring view.
    if (view.byteOffset + view.byteLength > buffer.size() || a.byteOffset + span > view.byteLength ||
        start + span > buffer.size()) {
        Error(what + ": accessor " + std::to_string(index) + " reaches past the end of its buffer");
        return nullptr;
    }
    *data = buffer.data() + start;
    *stride = static_cast<size_t>(byteStride);
    return &a;
}

// On success out holds the item count times width floats. On failure it may be partly filled and
// the caller must drop it.
bool Importer::ReadFloats(int index, int width, std::vector<float>& out, const std::string& what) {
    return ReadItems(index, width, out, what, [&](const tinygltf::Accessor& a, double v, float& to) {
        if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
            Error(what + ": expected float, byte or short components");
            return false;
        }
        // A signed type reaches one step further down than up: a byte of -128 divided by 127 is
        // about -1.008, so it is held at -1. An unsigned byte of 51 becomes 0.2.
        to = static_cast<float>(a.normalized ? std::max(v / NormalisedScale(a.componentType), -1.0) : v);
        // Catches NaN and infinity at the door, so the comparisons made later on weights and key
        // times can rely on ordinary numbers.
        if (!std::isfinite(to)) {
            Error(what + ": an item is not a finite number");
            return false;
        }
        return true;
    });
}

// Used for joints and indices, where a signed or float component would have no meaning. The values
// arrive as doubles that hold an unsigned 32-bit number exactly, so casting back loses nothing.
bool Importer::ReadUints(int index, int width, std::vector<uint32_t>& out, const std::string& what) {
    return ReadItems(index, width, out, what, [&](const tinygltf::Accessor& a, double v, uint32_t& to) {
        if (a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
            a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
            a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
            Error(what + ": expected unsigned integer components");
            return false;
        }
        to = static_cast<uint32_t>(v);
        return true;
    });
}

// The shared loop behind ReadFloats and ReadUints. It stops at the first item convert refuses, and
// convert must have reported why. The template may stand below its callers because it is
// instantiated within this same source.
template <class T, class Convert>
bool Importer::ReadItems(int index, int width, std::vector<T>& out, const std::string& what, Convert convert) {
    const uint8_t* data = nullptr;
    size_t stride = 0;
    const tinygltf::Accessor* a = CheckedAccessor(index, width, what, &data, &stride);
    if (!a) return false;
    out.resize(a->count * static_cast<size_t>(width));
    for (size_t i = 0; i < a->count; ++i) {
        for (int c = 0; c < width; ++c) {
            double v = 0.0;
            if (!ComponentValue(a->componentType, data + i * stride, c, v)) {
                Error(what + ": an unknown component type");
                return false;
            }
            // Items are packed tightly in out whatever the stride of the source: component c of
            // item i goes to i * width + c.
            if (!convert(*a, v, out[i * static_cast<size_t>(width) + static_cast<size_t>(c)])) return false;
        }
    }
    return true;
}

void Importer::NoteUnsupported() {
    // Each extension listed by the file is noted, whether or not the model would look different
    // without it.
    for (const std::string& e : model.extensionsUsed) Note("the extension " + e);
    if (!model.cameras.empty()) Note(std::to_string(model.cameras.size()) + " camera(s)");
    if (!model.lights.empty()) Note(std::to_string(model.lights.size()) + " light(s)");
    for (size_t m = 0; m < model.meshes.size(); ++m) {
        const tinygltf::Mesh& mesh = model.meshes[m];
        // Counted for each primitive, so a mesh of two primitives with targets gives two notes
        // under the same name.
        for (const tinygltf::Primitive& p : mesh.primitives) {
            if (!p.targets.empty()) {
                Note(std::to_string(p.targets.size()) + " morph target(s) of mesh \"" + mesh.name + "\"");
            }
        }
    }
    for (const tinygltf::Material& m : model.materials) {
        const std::string of = " of material \"" + m.name + "\"";
        if (m.normalTexture.index >= 0) Note("the normal map" + of);
        if (m.occlusionTexture.index >= 0) Note("the occlusion map" + of);
        if (m.emissiveTexture.index >= 0) Note("the emissive map" + of);
        if (m.pbrMetallicRoughness.metallicRoughnessTexture.index >= 0) Note("the metal and roughness map" + of);
        if (m.pbrMetallicRoughness.baseColorTexture.texCoord != 0) Note("the second texture coordinates" + of);
    }
    if (model.scenes.size() > 1) Note(std::to_string(model.scenes.size() - 1) + " scene(s) besides the first");
}

// Gives the asset path of the texture's picture, writing the PNG the first time. An empty path
// means no picture: silently when the material names no texture, otherwise with a note or an
// error.
std::string Importer::ImportImage(int textureIndex) {
    if (textureIndex < 0 || static_cast<size_t>(textureIndex) >= model.textures.size()) return {};
    const int source = model.textures[static_cast<size_t>(textureIndex)].source;
    if (source < 0 || static_cast<size_t>(source) >= model.images.size()) {
        Note("texture " + std::to_string(textureIndex) + ", which has no picture the importer can read");
        return {};
    }
    // Kept by image and not by texture, so two textures that share one image share one file.
    if (const auto found = imagePaths.find(source); found != imagePaths.end()) return found->second;
    const tinygltf::Image& image = model.images[static_cast<size_t>(source)];
    // tinygltf decodes pictures to 8-bit RGBA unless told to keep their channels.
    if (image.width <= 0 || image.height <= 0 || image.width > 4096 || image.height > 4096 || image.component != 4 ||
        image.bits != 8 || image.image.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        // Refused before a file name is taken, so a picture left out does not push a later one to
        // ".1". The size test above also covers a picture that was never decoded, and a 2x2 one
        // must hold exactly 16 bytes.
        Note("picture \"" + image.name + "\" (" + std::to_string(image.width) + "x" + std::to_string(image.height) +
             ", expected 8-bit RGBA of at most 4096 a side)");
        return {};
    }
    std::string path = AssetPath(fileNames.Take(FileName(image.name, base + "_picture")) + ".png");
    const std::vector<uint8_t> rgba(image.image.begin(), image.image.end());
    std::error_code ec;
    // The PNG does not go through Write, so its folder has to be made here and its path added to
    // the written list below.
    fs::create_directories((assets / path).parent_path(), ec);
    // WritePng answers with the text of what went wrong, and an empty text means success.
    if (std::string e = app::WritePng(assets / path, image.width, image.height, rgba); !e.empty()) {
        Error(e);
        return {};
    }
    result.written.push_back(path);
    imagePaths[source] = path;
    return path;
}

void Importer::ImportMaterials() {
    for (size_t i = 0; i < model.materials.size(); ++i) {
        const tinygltf::Material& m = model.materials[i];
        Json doc;
        // The material keeps its glTF name inside the document; only the file name is cleaned and
        // made unique.
        doc["name"] = m.name.empty() ? base + " material " + std::to_string(i) : m.name;
        const std::vector<double>& c = m.pbrMetallicRoughness.baseColorFactor;
        if (c.size() == 4) doc["colors"]["_Color"] = {Short(c[0]), Short(c[1]), Short(c[2]), Short(c[3])};
        const std::string texture = ImportImage(m.pbrMetallicRoughness.baseColorTexture.index);
        if (!texture.empty()) doc["textures"]["_MainTex"] = texture;
        if (m.alphaMode == "BLEND") doc["transparent"] = true;
        // A cut-off is not carried over and "transparent" is left out, so such a material differs
        // from an opaque one only by this note.
        if (m.alphaMode == "MASK") Note("the alpha cut-off of material \"" + m.name + "\" (drawn opaque)");
        const std::string path = AssetPath(fileNames.Take(FileName(m.name, base + "_material")) + ".material.json");
        // One entry is added per material whether or not the write worked. Skipping a failed one
        // would shift the later entries onto the wrong glTF indices.
        materialPaths.push_back(WriteJson(path, doc) ? path : std::string());
    }
}

// The bind matrix of one joint, still in glTF axes; the caller mirrors it. Falls back to the
// identity, which is what glTF means by a skin without matrices, and also when the list cannot be
// read or is too short.
glm::mat4 Importer::InverseBind(int skin, size_t joint) {
    const tinygltf::Skin& s = model.skins[static_cast<size_t>(skin)];
    if (s.inverseBindMatrices < 0) return glm::mat4(1.0f);
    std::vector<float> m;
    if (!ReadFloats(s.inverseBindMatrices, 16, m, "skin \"" + s.name + "\" inverse bind matrices")) return glm::mat4(1.0f);
    if (m.size() < (joint + 1) * 16) return glm::mat4(1.0f);
    // glTF and glm both store matrices column by column, so the sixteen floats are taken as they
    // lie. Joint 2 starts at float 32.
    return glm::make_mat4(m.data() + joint * 16);
}

// Writes one primitive as a mesh file of its own and returns its asset path, or an empty path when
// it is left out. Nothing is kept from call to call: a mesh used by two nodes is written once for
// each, since the skin, whose bind matrices go into the file, comes from the node.
std::string Importer::ImportPrimitive(int meshIndex, int primIndex, int skin) {
    const tinygltf::Mesh& mesh = model.meshes[static_cast<size_t>(meshIndex)];
    const tinygltf::Primitive& p = mesh.primitives[static_cast<size_t>(primIndex)];
    const std::string what = "mesh \"" + mesh.name + "\" primitive " + std::to_string(primIndex);
    // tinygltf leaves the mode at -1 when none was set, and glTF's default is triangles.
    if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) {
        Note(what + " (drawn as points, lines, strips or fans; only triangle lists are read)");
        return {};
    }
    auto attribute = [&p](const char* name) {
        const auto it = p.attributes.find(name);
        return it == p.attributes.end() ? -1 : it->second;
    };
    for (const auto& [name, index] : p.attributes) {
        (void)index;
        if (name != "POSITION" && name != "NORMAL" && name != "TEXCOORD_0" && name != "COLOR_0" && name != "JOINTS_0" &&
            name != "WEIGHTS_0") {
            Note(what + ": the vertex attribute " + name);
        }
    }
    std::vector<float> positions, normals, uvs, colors, weights;
    std::vector<uint32_t> joints, indices;
    if (attribute("POSITION") < 0) {
        Error(what + ": no POSITION");
        return {};
    }
    if (!ReadFloats(attribute("POSITION"), 3, positions, what + " POSITION")) return {};
    const size_t count = positions.size() / 3;
    // A primitive without vertices is dropped without a word, as there is nothing to draw.
    if (count == 0) return {};
    // All vertex lists run in step with the positions: 24 positions call for 72 normal floats and
    // 48 texture coordinate floats.
    auto sameCount = [&](const std::vector<float>& v, size_t width, const char* name) {
        if (v.size() == count * width) return true;
        Error(what + ": " + name + " has another count of items than POSITION");
        return false;
    };
    if (attribute("NORMAL") >= 0 &&
        !(ReadFloats(attribute("NORMAL"), 3, normals, what + " NORMAL") && sameCount(normals, 3, "NORMAL")))
        return {};
    if (attribute("TEXCOORD_0") >= 0 &&
        !(ReadFloats(attribute("TEXCOORD_0"), 2, uvs, what + " TEXCOORD_0") && sameCount(uvs, 2, "TEXCOORD_0"))) {
        return {};
    }
    if (attribute("COLOR_0") >= 0) {
        const int index = attribute("COLOR_0");
        // The type is looked up to choose the width, so the index is tested first. A bad index
        // falls through to ReadFloats, which reports it.
        const bool rgb = index < static_cast<int>(model.accessors.size()) &&
                         model.accessors[static_cast<size_t>(index)].type == TINYGLTF_TYPE_VEC3;
        std::vector<float> read;
        if (!ReadFloats(index, rgb ? 3 : 4, read, what + " COLOR_0") || !sameCount(read, rgb ? 3 : 4, "COLOR_0")) return {};
        if (rgb) {
            // Colours without alpha get an alpha of 1, so the mesh file holds four numbers a
            // vertex in either case.
            for (size_t v = 0; v < count; ++v)
                colors.insert(colors.end(), {read[v * 3], read[v * 3 + 1], read[v * 3 + 2], 1.0f});
        } else {
            colors = std::move(read);
        }
    }
    const bool skinned = skin >= 0 && attribute("JOINTS_0") >= 0 && attribute("WEIGHTS_0") >= 0;
    if (skin >= 0 && !skinned) Note(what + ": its skin, since it has no JOINTS_0 and WEIGHTS_0");
    if (attribute("JOINTS_1") >= 0) Note(what + ": influences past the fourth joint of a vertex");
    if (skinned) {
        if (!ReadUints(attribute("JOINTS_0"), 4, joints, what + " JOINTS_0") ||
            !ReadFloats(attribute("WEIGHTS_0"), 4, weights, what + " WEIGHTS_0") || !sameCount(weights, 4, "WEIGHTS_0") ||
            joints.size() != count * 4) {
            if (joints.size() != count * 4) Error(what + ": JOINTS_0 has another count of items than POSITION");
            return {};
        }
        const size_t jointCount = model.skins[static_cast<size_t>(skin)].joints.size();
        for (size_t v = 0; v < count; ++v) {
            float sum = 0.0f;
            for (size_t k = 0; k < 4; ++k) {
                // An unused slot may carry any joint number, so it is cleared before the range
                // test can trip over it. Joints (3, 7, 99, 99) with weights (0.6, 0.4, 0, 0)
                // become joints (3, 7, 0, 0), even in a skin of ten joints.
                if (weights[v * 4 + k] <= 0.0f) {
                    weights[v * 4 + k] = 0.0f;
                    joints[v * 4 + k] = 0;
                } else if (joints[v * 4 + k] >= jointCount) {
                    Error(what + ": vertex " + std::to_string(v) + " names joint " + std::to_string(joints[v * 4 + k]) +
                          " of a skin of " + std::to_string(jointCount));
                    return {};
                }
                sum += weights[v * 4 + k];
            }
            // With no positive weight the loop has set all four joints to 0, so a full weight in
            // the first slot ties the vertex to the skin's first joint.
            if (!(sum > 0.0f)) {  // a vertex no joint moves stays with the first
                weights[v * 4] = 1.0f;
            }
        }
    }
    if (p.indices >= 0) {
        if (!ReadUints(p.indices, 1, indices, what + " indices")) return {};
        // The triangles are written with these numbers as they stand, so each must name a vertex
        // that exists.
        for (uint32_t i : indices) {
            if (i >= count) {
                Error(what + ": an index past its " + std::to_string(count) + " vertices");
                return {};
            }
        }
    } else {
        // Without an index list the vertices are taken three by three in their own order.
        for (uint32_t i = 0; i < count; ++i) indices.push_back(i);
    }
    if (indices.size() % 3 != 0 || indices.empty()) {
        Error(what + ": expected whole triangles, found " + std::to_string(indices.size()) + " indices");
        return {};
    }

    Json part;
    // ordered_json keeps its members in a vector, so adding a key can move the others. This
    // reference, and those like it below, must not be used once the next key goes into the same
    // object.
    Json& pos = part["positions"] = Json::array();
    for (size_t v = 0; v < count; ++v) {
        const glm::vec3 m = Mirror(glm::vec3(positions[v * 3], positions[v * 3 + 1], positions[v * 3 + 2]));
        pos.insert(pos.end(), {Short(m.x), Short(m.y), Short(m.z)});
    }
    if (!normals.empty()) {
        Json& n = part["normals"] = Json::array();
        // A mirror in x acts on a normal just as on a position. Short also turns the -0 that
        // negating a zero gives into 0.
        for (size_t v = 0; v < count; ++v)
            n.insert(n.end(), {Short(-normals[v * 3]), Short(normals[v * 3 + 1]), Short(normals[v * 3 + 2])});
    }
    if (!uvs.empty()) {
        // glTF counts v from the top of the picture, the engine from the bottom.
        Json& t = part["texCoords"] = Json::array();
        // A v of 0.25, a quarter down from the top, becomes 0.75, three quarters up from the
        // bottom.
        for (size_t v = 0; v < count; ++v) t.insert(t.end(), {Short(uvs[v * 2]), Short(1.0 - uvs[v * 2 + 1])});
    }
    if (!colors.empty()) part["colors"] = Numbers(colors.data(), static_cast<int>(colors.size()));
    if (skinned) {
        part["joints"] = joints;
        part["weights"] = Numbers(weights.data(), static_cast<int>(weights.size()));
    }
    // Mirroring turns the winding, so each triangle is written the other way round.
    Json& tris = part["triangles"] = Json::array();
    // The first corner stays and the other two swap: (0, 1, 2) is written as (0, 2, 1). Without
    // this the mirrored faces would point inwards.
    for (size_t t = 0; t < indices.size(); t += 3) tris.insert(tris.end(), {indices[t], indices[t + 2], indices[t + 1]});

    Json doc;
    doc["name"] = mesh.name.empty() ? base + " mesh " + std::to_string(meshIndex) : mesh.name;
    // Each primitive has its own file, so the list holds a single part.
    doc["parts"] = Json::array({part});
    if (skinned) {
        const tinygltf::Skin& s = model.skins[static_cast<size_t>(skin)];
        Json& binds = doc["inverseBindMatrices"] = Json::array();
        for (size_t j = 0; j < s.joints.size(); ++j) {
            // Vertices and bones are mirrored, so the bind matrices must be mirrored as well, or
            // the skin would be torn apart in its rest pose. Their order is that of the skin's
            // joints, which the vertices' joint numbers count in.
            const glm::mat4 m = Mirror(InverseBind(skin, j));
            binds.push_back(Numbers(glm::value_ptr(m), 16));
        }
    }
    std::string name = FileName(mesh.name, base + "_mesh");
    // Primitives of one mesh are told apart by number, as in "Body_0" and "Body_1"; a mesh of one
    // primitive keeps the bare name.
    if (mesh.primitives.size() > 1) name += "_" + std::to_string(primIndex);
    const std::string path = AssetPath(fileNames.Take(name) + ".mesh.json");
    return WriteJson(path, doc) ? path : std::string();
}

// Writes one clip per animation. It needs the parents and unique names from PlanNodes to build its
// paths. An animation with an error is dropped and the next one still read, so one run reports the
// faults of them all.
void Importer::ImportAnimations() {
    UniqueNames clipNames;
    for (size_t a = 0; a < model.animations.size(); ++a) {
        const tinygltf::Animation& anim = model.animations[a];
        const std::string what = "animation \"" + anim.name + "\"";
        // Tracks by node, channels filled in as the file lists them.
        std::map<int, Json> tracks;
        float length = 0.0f;
        bool ok = true;
        for (const tinygltf::AnimationChannel& ch : anim.channels) {
            // Tested before the node and sampler, since these values do not come in threes or
            // fours and would fail the width test below.
            if (ch.target_path == "weights") {
                Note(what + ": its morph target weights");
                continue;
            }
            if (ch.target_node < 0 || static_cast<size_t>(ch.target_node) >= model.nodes.size() || ch.sampler < 0 ||
                static_cast<size_t>(ch.sampler) >= anim.samplers.size()) {
                Error(what + ": a channel names no node or no sampler");
                ok = false;
                break;
            }
            const tinygltf::AnimationSampler& s = anim.samplers[static_cast<size_t>(ch.sampler)];
            const bool rotation = ch.target_path == "rotation";
            const int width = rotation ? 4 : 3;
            std::vector<float> times, values;
            if (!ReadFloats(s.input, 1, times, what + " times") || !ReadFloats(s.output, width, values, what + " values")) {
                ok = false;
                break;
            }
            const bool cubic = s.interpolation == "CUBICSPLINE";
            const bool step = s.interpolation == "STEP";
            if (cubic) Note(what + ": the tangents of its cubic spline keys (played as straight lines between keys)");
            const size_t stride = cubic ? 3 : 1;  // in-tangent, value, out-tangent
            // Ten cubic rotation keys need 10 * 4 * 3 = 120 floats; the same keys played linearly
            // need 40.
            if (values.size() != times.size() * static_cast<size_t>(width) * stride) {
                Error(what + ": a sampler has " + std::to_string(times.size()) + " times and another count of values");
                ok = false;
                break;
            }
            Json keys = Json::array();
            // Starts below the smallest time allowed, so the first key can be at 0. Two keys at
            // the same time are let through.
            float last = -1.0f;
            for (size_t k = 0; k < times.size(); ++k) {
                const float t = times[k];
                if (t < 0.0f || t < last) {
                    Error(what + ": key times must be 0 or more and in order");
                    ok = false;
                    break;
                }
                // For cubic keys the value lies between its two tangents. Key 2 of a cubic
                // translation starts at float (2 * 3 + 1) * 3 = 21.
                const float* v = values.data() + (k * stride + (cubic ? 1 : 0)) * static_cast<size_t>(width);
                auto key = [&](float time, const float* value) {
                    Json j;
                    j["time"] = Short(time);
                    if (rotation) {
                        // glTF stores x, y, z, w while the constructor takes w first. Normalising
                        // makes up for the length lost when rotations are stored as small
                        // integers.
                        const glm::quat q = Mirror(glm::normalize(glm::quat(value[3], value[0], value[1], value[2])));
                        j["quaternion"] = {Short(q.x), Short(q.y), Short(q.z), Short(q.w)};
                    } else if (ch.target_path == "translation") {
                        const glm::vec3 m = Mirror(glm::vec3(value[0], value[1], value[2]));
                        j["value"] = {Short(m.x), Short(m.y), Short(m.z)};
                    } else {
                        // A scale is the same on both sides of the mirror, so it passes unchanged.
                        j["value"] = {Short(value[0]), Short(value[1]), Short(value[2])};
                    }
                    keys.push_back(j);
                };
                // A step holds its value up to the next key: the clip gets a key just before it.
                if (step && k > 0) key(std::max(last, t - 0.0001f), values.data() + (k - 1) * static_cast<size_t>(width));
                key(t, v);
                last = t;
            }
            // The break inside the key loop leaves only that loop; this one leaves the channels.
            if (!ok) break;
            // The clip lasts until the latest key of its channels. A channel without keys leaves
            // last at -1, which changes nothing here.
            length = std::max(length, last);
            const char* channel = rotation                          ? "rotation"
                                  : ch.target_path == "translation" ? "position"
                                  : ch.target_path == "scale"       ? "scale"
                                                                    : nullptr;
            if (!channel) {
                Note(what + ": a channel of \"" + ch.target_path + "\"");
                continue;
            }
            // A second channel for the same node and property replaces the first.
            tracks[ch.target_node][channel] = keys;
        }
        if (!ok) continue;
        if (tracks.empty()) {
            Note(what + ", which moves nothing the importer brings over");
            continue;
        }
        Json clip;
        clip["name"] = anim.name.empty() ? base + " clip " + std::to_string(a) : anim.name;
        // A pose of a single key at time 0 would have no length at all, so a clip lasts at least a
        // thirtieth of a second.
        clip["length"] = Short(std::max(length, 1.0f / 30.0f));
        clip["wrap"] = "loop";
        Json& list = clip["tracks"] = Json::array();
        for (auto& [node, channels] : tracks) {
            // The path from the template's root, which plays the clip, down to the node.
            std::string path;
            // Climbs from the node to its topmost parent, putting each name in front: Hand under
            // Arm under Hips gives "Hips/Arm/Hand". The prefab's own root is not part of the path.
            // The climb ends because PlanNodes has refused cycles.
            for (int n = node; n >= 0; n = parents[static_cast<size_t>(n)]) {
                path = path.empty() ? nodeNames[static_cast<size_t>(n)] : nodeNames[static_cast<size_t>(n)] + "/" + path;
            }
            Json track;
            track["path"] = path;
            // The fixed order makes the output independent of the order of channels in the file.
            for (const char* channel : {"position", "rotation", "scale"}) {
                if (channels.contains(channel)) track[channel] = channels[channel];
            }
            list.push_back(track);
        }
        // Repeated names are numbered before they are cleaned, so a second "Walk" becomes "Walk.1"
        // and then the file "Walk_1.clip.json". The name inside the clip stays "Walk".
        const std::string path = AssetPath(fileNames.Take(FileName(clipNames.Take(anim.name), base + "_clip")) + ".clip.json");
        if (WriteJson(path, clip)) clipPaths.push_back(path);
    }
}

// Fills in ids, parents and names for all nodes. On an error it returns early with these only
// partly done, so Run must stop before they are used.
void Importer::PlanNodes() {
    const size_t count = model.nodes.size();
    parents.assign(count, -1);
    nodeIds.resize(count);
    nodeNames.resize(count);
    for (size_t n = 0; n < count; ++n) {
        nodeIds[n] = "n";
        nodeIds[n] += std::to_string(n);  // appended: GCC 12 misreads a sum of the two as overlapping
        for (int child : model.nodes[n].children) {
            // Each node may be claimed once. This refuses a node with two parents, one listed
            // twice by the same parent, and one that lists itself.
            if (child < 0 || static_cast<size_t>(child) >= count || parents[static_cast<size_t>(child)] != -1 ||
                static_cast<size_t>(child) == n) {
                Error("node " + std::string(std::to_string(n)) + " names a child that does not exist or has another parent");
                return;
            }
            parents[static_cast<size_t>(child)] = static_cast<int>(n);
        }
    }
    // A cycle would leave a node whose chain of parents never ends.
    for (size_t n = 0; n < count; ++n) {
        size_t steps = 0;
        // Among three nodes a proper chain has at most two steps up, so a climb that passes the
        // node count is going round in circles. The limit also ends the climb itself.
        for (int p = parents[n]; p >= 0 && steps <= count; p = parents[static_cast<size_t>(p)]) ++steps;
        if (steps > count) {
            Error("the nodes' children form a cycle");
            return;
        }
    }
    // Clip paths walk by name, so siblings need names of their own.
    std::map<int, UniqueNames> siblings;
    for (size_t n = 0; n < count; ++n) {
        std::string fallback = "node ";
        fallback += std::to_string(n);
        const std::string wanted = ObjectName(model.nodes[n].name, fallback);
        nodeNames[n] = siblings[parents[n]].Take(wanted);
        if (nodeNames[n] != wanted)
            Note("the name \"" + wanted + "\" a second time below one parent (renamed \"" + nodeNames[n] + "\")");
    }
}

// Builds the prefab object for a node and everything below it, writing the node's mesh files on
// the way. Names, ids and material paths must be settled before the first call.
Json Importer::NodeObject(int index) {
    const tinygltf::Node& node = model.nodes[static_cast<size_t>(index)];
    Json o;
    o["id"] = nodeIds[static_cast<size_t>(index)];
    o["name"] = nodeNames[static_cast<size_t>(index)];
    glm::vec3 t(0.0f), s(1.0f);
    glm::quat r(1.0f, 0.0f, 0.0f, 0.0f);
    if (node.matrix.size() == 16) {
        glm::mat4 m(1.0f);
        // Both sides are column-major, so the sixteen numbers copy straight across.
        for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(node.matrix[static_cast<size_t>(i)]);
        glm::vec3 skew;
        glm::vec4 perspective;
        // The prefab holds only position, rotation and scale, so any skew or perspective in the
        // matrix is taken apart here and not carried on.
        glm::decompose(m, s, r, t, skew, perspective);
    } else {
        if (node.translation.size() == 3) t = glm::vec3(node.translation[0], node.translation[1], node.translation[2]);
        if (node.rotation.size() == 4) {
            r = glm::normalize(glm::quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                                         static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2])));
        }
        if (node.scale.size() == 3) s = glm::vec3(node.scale[0], node.scale[1], node.scale[2]);
    }
    t = Mirror(t);
    r = Mirror(r);
    // The angles are taken after mirroring, so that they describe the rotation in the engine's
    // axes. The scale needs no mirroring.
    const glm::vec3 euler = Transform::ToEuler(r);
    Json transform;
    // Parts at their default are left out, and a node with nothing but defaults gets no
    // "transform" at all.
    if (t != glm::vec3(0.0f)) transform["position"] = Numbers(&t.x, 3);
    if (r != glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) transform["rotation"] = Numbers(&euler.x, 3);
    if (s != glm::vec3(1.0f)) transform["scale"] = Numbers(&s.x, 3);
    if (!transform.empty()) o["transform"] = transform;
    if (node.camera >= 0) Note("the camera on node \"" + node.name + "\"");

    Json children = Json::array();
    if (node.mesh >= 0 && static_cast<size_t>(node.mesh) < model.meshes.size()) {
        const tinygltf::Mesh& mesh = model.meshes[static_cast<size_t>(node.mesh)];
        // A skin index that names no skin is treated as no skin.
        const int skin = node.skin >= 0 && static_cast<size_t>(node.skin) < model.skins.size() ? node.skin : -1;
        for (size_t p = 0; p < mesh.primitives.size(); ++p) {
            const std::string meshPath = ImportPrimitive(node.mesh, static_cast<int>(p), skin);
            // ImportPrimitive has already said why a primitive was left out, so the node simply
            // goes without it.
            if (meshPath.empty()) continue;
            Json renderer;
            const bool skinned = skin >= 0 && mesh.primitives[p].attributes.count("JOINTS_0");
            renderer["type"] = skinned ? "SkinnedMeshRenderer" : "MeshRenderer";
            renderer["fields"]["mesh"] = meshPath;
            const int material = mesh.primitives[p].material;
            // An empty path stands for a material that failed to write, and then the field is left
            // out as for a primitive without a material.
            if (material >= 0 && static_cast<size_t>(material) < materialPaths.size() &&
                !materialPaths[static_cast<size_t>(material)].empty()) {
                renderer["fields"]["materials"] = {materialPaths[static_cast<size_t>(material)]};
            }
            if (skinned) {
                Json bones = Json::array();
                for (int joint : model.skins[static_cast<size_t>(skin)].joints) {
                    if (joint < 0 || static_cast<size_t>(joint) >= model.nodes.size()) {
                        // A null holds the place of a joint that names no node. Dropping it would
                        // shift the later bones away from the joint numbers stored in the
                        // vertices.
                        bones.push_back(nullptr);
                    } else {
                        bones.push_back({{"ref", nodeIds[static_cast<size_t>(joint)]}});
                    }
                }
                renderer["fields"]["bones"] = bones;
            }
            // A renderer draws one mesh, so a second primitive goes on a child of its own.
            if (p == 0) {
                o["components"].push_back(renderer);
            } else {
                children.push_back({{"name", nodeNames[static_cast<size_t>(index)] + " part " + std::to_string(p)},
                                    {"components", Json::array({renderer})}});
            }
        }
    }
    // The node's own children follow any extra primitive parts. The recursion ends because
    // PlanNodes lets neither cycles nor shared children through.
    for (int child : node.children) children.push_back(NodeObject(child));
    if (!children.empty()) o["children"] = children;
    return o;
}

void Importer::Run() {
    // The last part of the folder names the prefab and stands in for missing names: "models/my
    // robot" gives "my_robot".
    base = FileName(fs::path(folder).filename().string(), "model");
    NoteUnsupported();
    for (const tinygltf::Skin& s : model.skins) {
        if (s.joints.size() > static_cast<size_t>(kMaxJoints)) {
            Error("skin \"" + s.name + "\" has more than 65536 joints");
            return;
        }
    }
    PlanNodes();
    // Up to here nothing has been written, so a broken skin or node tree leaves the asset folder
    // as it was.
    if (!result.errors.empty()) return;
    ImportMaterials();

    std::vector<int> roots;
    if (!model.scenes.empty()) {
        // Uses the file's default scene when it names a real one, otherwise the first.
        const size_t scene = model.defaultScene >= 0 && static_cast<size_t>(model.defaultScene) < model.scenes.size()
                                 ? static_cast<size_t>(model.defaultScene)
                                 : 0;
        for (int n : model.scenes[scene].nodes) {
            // A scene entry that already has a parent is passed over, as that parent brings it in;
            // adding it here too would put the same node and id in the tree twice.
            if (n >= 0 && static_cast<size_t>(n) < model.nodes.size() && parents[static_cast<size_t>(n)] == -1)
                roots.push_back(n);
        }
    } else {
        // Without scenes, every node that has no parent counts as a root.
        for (size_t n = 0; n < model.nodes.size(); ++n) {
            if (parents[n] == -1) roots.push_back(static_cast<int>(n));
        }
    }
    Json root;
    // Cannot clash with a node's id, since those are "n" followed by a number.
    root["id"] = "root";
    root["name"] = base;
    Json children = Json::array();
    for (int n : roots) children.push_back(NodeObject(n));
    if (!children.empty()) root["children"] = children;
    // An error among the nodes ends the import before any clip is written. Files already written
    // stay on disk and in the written list.
    if (!result.errors.empty()) return;
    ImportAnimations();
    if (!clipPaths.empty()) {
        // The first clip plays from the start; the others are there for a controller to name.
        root["components"] = Json::array({{{"type", "ClipPlayer"}, {"fields", {{"clip", clipPaths.front()}}}}});
    }
    if (!result.errors.empty()) return;
    // Written last, once everything it names is on disk, and templatePath is set only if that
    // write worked. A caller can so tell a complete import from a partial one.
    const std::string path = AssetPath(base + ".prefab.json");
    if (WriteJson(path, Json{{"root", root}})) result.templatePath = path;
}

}  // namespace

// Imports one model into the given folder below the assets root. It returns what was written along
// with errors and notes, and does not throw for a bad folder or an unreadable model but reports
// them in the result.
ImportResult ImportGltf(const fs::path& modelFile, const fs::path& assets, const std::string& folder) {
    ImportResult result;
    const std::string file = modelFile.string();
    // The empty test comes first because front and back need at least one character. A trailing
    // '/' is refused as it would leave Run no last part to name the prefab after, and ".." is
    // refused anywhere in the text, even within a name.
    if (folder.empty() || folder.front() == '/' || folder.find("..") != std::string::npos || folder.back() == '/') {
        result.errors.push_back(file + ": the folder \"" + folder + "\" is not a plain asset path");
        return result;
    }
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string err, warn;
    // Exactly ".glb" picks the binary loader; any other extension is read as JSON text.
    const bool binary = modelFile.extension() == ".glb";
    const bool loaded =
        binary ? loader.LoadBinaryFromFile(&model, &err, &warn, file) : loader.LoadASCIIFromFile(&model, &err, &warn, file);
    // Kept before the load is judged, so the loader's warnings reach the caller even when the file
    // turns out unreadable.
    if (!warn.empty()) result.notes.push_back(file + ": " + warn);
    if (!loaded) {
        result.errors.push_back(file + ": not a readable glTF 2.0 file" + (err.empty() ? std::string() : " (" + err + ")"));
        return result;
    }
    // The importer lives only for this statement, while the model and result it refers to last
    // until the function returns.
    Importer(model, assets, folder, file, result).Run();
    return result;
}

}  // namespace legion::import
