/*
 * Keeps a material's colours, texture offsets and textures as lists of name and value pairs,
 * searched from the front by exact name. Getters and setters share one lookup: a setter overwrites
 * the entry it finds or appends a new one, and a getter falls back to a default when the name is
 * absent.
 */
#include "platform/material.h"

#include "platform/texture.h"

namespace legion {

namespace {
// Points into the list's own storage, so the result holds only until the list next grows; a const
// list yields a const pointer.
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
    // An unset colour reads as opaque white; HasColor tells that from a white that was set.
    return c ? *c : glm::vec4(1.0f);
}

void Material::SetColor(const std::string& property, const glm::vec4& color) {
    if (glm::vec4* c = FindProperty(colors, property)) {
        *c = color;
    } else {
        colors.emplace_back(property, color);
    }
}

glm::vec2 Material::GetTextureOffset(const std::string& property) const {
    const glm::vec2* o = FindProperty(offsets, property);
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
    // Null means either a name never set or one set to null.
    return t ? *t : nullptr;
}

void Material::SetTexture(const std::string& property, std::shared_ptr<Texture> texture) {
    if (std::shared_ptr<Texture>* t = FindProperty(textures, property)) {
        *t = std::move(texture);
    } else {
        textures.emplace_back(property, std::move(texture));
    }
}

}  // namespace legion
