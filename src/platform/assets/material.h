#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace legion {

class Texture;

// Drawing parameters shared by renderers: named colours (such as "_Color"), textures and
// their offsets by property (the main one is "_MainTex"), and whether it blends. Renderers
// hold materials through shared pointers; a component that recolours one object asks its
// renderer for a copy first, so other objects keep theirs.
class Material {
public:
    explicit Material(std::string materialName = "Material") : name(std::move(materialName)) {}

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }

    bool HasColor(const std::string& property) const;
    glm::vec4 GetColor(const std::string& property = "_Color") const;  // white when absent
    void SetColor(const std::string& property, const glm::vec4& color);
    void SetColor(const glm::vec4& color) { SetColor("_Color", color); }

    glm::vec2 GetTextureOffset(const std::string& property = "_MainTex") const;
    void SetTextureOffset(const std::string& property, const glm::vec2& offset);

    std::shared_ptr<Texture> GetTexture(const std::string& property = "_MainTex") const;  // null when absent
    void SetTexture(const std::string& property, std::shared_ptr<Texture> texture);
    void SetTexture(std::shared_ptr<Texture> texture) { SetTexture("_MainTex", std::move(texture)); }

    // Transparent materials are drawn after the opaque ones, back to front, blended by alpha.
    bool IsTransparent() const { return transparent; }
    void SetTransparent(bool value) { transparent = value; }

    // Everything set, for the renderer.
    const std::vector<std::pair<std::string, glm::vec4>>& Colors() const { return colors; }
    const std::vector<std::pair<std::string, glm::vec2>>& TextureOffsets() const { return offsets; }
    const std::vector<std::pair<std::string, std::shared_ptr<Texture>>>& Textures() const { return textures; }

    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

private:
    std::string name;
    std::vector<std::pair<std::string, glm::vec4>> colors;
    std::vector<std::pair<std::string, glm::vec2>> offsets;
    std::vector<std::pair<std::string, std::shared_ptr<Texture>>> textures;
    bool transparent = false;
};

}  // namespace legion
