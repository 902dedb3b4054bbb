/*
 * Loads materials from JSON and keeps their properties in small name-to-value lists. The loader
 * starts from a material with defaults and applies each member that reads well, so a bad colour or
 * texture adds an error without losing the rest. Textures come through the asset library, which
 * shares them between materials. The accessors all go through one lookup, and the setters replace
 * an existing entry before they append, which keeps property names unique in each list.
 */
#include "platform/assets/material.h"

#include <nlohmann/json.hpp>

#include "platform/assets/asset_library.h"
#include "platform/assets/asset_load_context.h"
#include "platform/assets/asset_path.h"
#include "platform/assets/json_document.h"
#include "platform/assets/json_value_reader.h"
#include "platform/reflect/registration.h"
#include "platform/assets/texture.h"

namespace legion {

namespace {

// Calls read(place, property, value) for each member of a {"<property>": value} object.
template <class Read>
void ForEachProperty(const JsonValueReader& reader, const Json& doc, const char* key, const char* what, Read read) {
    const Json* properties = JsonValueReader::Member(doc, key);
    // A missing section is not an error, since every section is optional.
    if (!properties) return;
    if (!properties->is_object()) {
        reader.Sink().Add(key,
                          std::string("expected an object of ") + what + " by property name, found " + KindOf(*properties));
        return;
    }
    for (const auto& item : properties->items()) {
        // Property names come from the file, so they are quoted in the place, never pasted raw.
        const std::string place = std::string(key) + "[" + Quote(item.key()) + "]";
        // One unusable entry is reported and skipped, and the remaining properties are still read.
        if (item.key().empty()) {
            reader.Sink().Add(key, "expected a property name, found an empty key");
            continue;
        }
        read(place, item.key(), item.value());
    }
}

std::shared_ptr<Texture> MaterialTexture(AssetLoadContext& context, const JsonValueReader& reader, const Json& value,
                                         const std::string& place) {
    std::string path;
    if (!reader.String(value, place, path)) return nullptr;
    // The path is checked before the library is asked for it, so text that is not a proper asset
    // path never reaches Load.
    if (const std::string bad = AssetPathProblem(path); !bad.empty()) {
        reader.Sink().Add(place, bad);
        return nullptr;
    }
    std::shared_ptr<const Texture> texture = context.Library().Load<Texture>(path, context.Errors());
    // Load writes its own errors to the same list. This one adds the place in the material that
    // named the texture, which the texture's errors cannot know.
    if (!texture) reader.Sink().Add(place, "could not load the texture " + Quote(path));
    // Textures are shared by every material that names the file.
    return std::const_pointer_cast<Texture>(texture);
}

// {"name", "colors": {"_Color": [r, g, b, a]}, "textures": {"_MainTex": path},
//  "textureOffsets": {"_MainTex": [u, v]}, "transparent": bool}
std::shared_ptr<Material> LoadMaterial(AssetLoadContext& context) {
    Json doc;
    if (!ParseAssetJson(context, doc)) return nullptr;
    ErrorSink sink(context.Path(), context.Errors());
    const JsonValueReader read(sink);
    // Together with unparsable text, this is the only failure that gives no material. From here on
    // problems are collected in the context's errors, so a caller must look there as well as at
    // the pointer.
    if (!read.Object(doc, "", {"name", "colors", "textures", "textureOffsets", "transparent"}, "a material object")) {
        return nullptr;
    }
    // The file's own name is set first and stays when "name" is absent or is not a string.
    auto material = std::make_shared<Material>(AssetNameOf(context.Path()));
    std::string name;
    if (const Json* n = JsonValueReader::Member(doc, "name"); n && read.String(*n, "name", name)) material->SetName(name);
    ForEachProperty(read, doc, "colors", "colours", [&](const std::string& place, const std::string& property, const Json& v) {
        glm::vec4 color(1.0f);
        // Floats fills four floats in a row from color.x, relying on the packed layout of glm
        // vectors. A bad third number in "_Color" is reported at colors["_Color"][2], and the
        // property is then left unset.
        if (read.Floats(v, place, 4, &color.x, " [r, g, b, a]")) material->SetColor(property, color);
    });
    ForEachProperty(read, doc, "textures", "texture paths",
                    [&](const std::string& place, const std::string& property, const Json& v) {
                        // A null texture is not stored, so a failed load looks the same as a
                        // property that was never given.
                        if (auto texture = MaterialTexture(context, read, v, place))
                            material->SetTexture(property, std::move(texture));
                    });
    ForEachProperty(read, doc, "textureOffsets", "offsets",
                    [&](const std::string& place, const std::string& property, const Json& v) {
                        glm::vec2 offset(0.0f);
                        if (read.Floats(v, place, 2, &offset.x, " [u, v]")) material->SetTextureOffset(property, offset);
                    });
    bool transparent = false;
    if (const Json* t = JsonValueReader::Member(doc, "transparent"); t && read.Bool(*t, "transparent", transparent)) {
        material->SetTransparent(transparent);
    }
    return material;
}

}  // namespace

// LoadMaterial is local to this file, so the rest of the program reaches it only through this
// registration.
LEGION_REGISTER_ASSET_TYPE(Material, "material", ".material.json", LoadMaterial);

namespace {
// A linear search that serves const and non-const lists alike: the return type follows the list,
// so const getters receive a pointer to const. The decltype is never evaluated, which makes
// front() harmless on an empty list. The pointer goes stale as soon as an entry is appended to
// that list.
template <class List>
auto FindProperty(List& list, const std::string& property) -> decltype(&list.front().second) {
    for (auto& entry : list) {
        if (entry.first == property) return &entry.second;
    }
    return nullptr;
}
}  // namespace

bool Material::HasColor(const std::string& property) const { return FindProperty(colors, property) != nullptr; }

glm::vec4 Material::GetColor(const std::string& property) const {
    const glm::vec4* c = FindProperty(colors, property);
    // White is also a legal stored value, so only HasColor can tell a missing property from a
    // white one.
    return c ? *c : glm::vec4(1.0f);
}

void Material::SetColor(const std::string& property, const glm::vec4& color) {
    if (glm::vec4* c = FindProperty(colors, property)) {
        *c = color;
    } else {
        // Appending keeps the list in the order in which properties were first set; a later change
        // keeps its position.
        colors.emplace_back(property, color);
    }
}

glm::vec2 Material::GetTextureOffset(const std::string& property) const {
    const glm::vec2* o = FindProperty(offsets, property);
    // An absent offset reads as no shift at all.
    return o ? *o : glm::vec2(0.0f);
}

void Material::SetTextureOffset(const std::string& property, const glm::vec2& offset) {
    if (glm::vec2* o = FindProperty(offsets, property)) {
        *o = offset;
    } else {
        offsets.emplace_back(property, offset);
    }
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& property) const {
    const std::shared_ptr<Texture>* t = FindProperty(textures, property);
    return t ? *t : nullptr;
}

void Material::SetTexture(const std::string& property, std::shared_ptr<Texture> texture) {
    // Passing null does not remove an entry. It stays in the list with a null pointer, so code
    // walking Textures() has to allow for that.
    if (std::shared_ptr<Texture>* t = FindProperty(textures, property)) {
        *t = std::move(texture);
    } else {
        textures.emplace_back(property, std::move(texture));
    }
}

}  // namespace legion
