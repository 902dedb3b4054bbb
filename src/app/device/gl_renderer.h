#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "app/device/font_atlas.h"
#include "app/device/gl_shader.h"

namespace legion {
class Engine;
class Mesh;
class RenderWorld;
class SceneObject;
class Texture;
struct UiPlacement;
}  // namespace legion

namespace legion::app {

// Draws the engine's scenes and overlay with OpenGL 3.3 core, keeping to what OpenGL ES 3.0
// also accepts. It only reads the engine's drawing data; nothing in the game draws.
//
// World: opaque meshes instanced by mesh and texture (skinned ones read their bones from a
// float texture, so they batch too), then blended sprites, lines and particles. Overlay:
// images and text in window pixels, batched until the texture changes.
class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Needs a current context. Returns an empty text on success, else what failed.
    std::string Init();
    void Render(Engine& engine, int width, int height);

    // The last frame's pixels, RGBA rows bottom-up.
    std::vector<uint8_t> ReadPixels(int width, int height) const;

    int DrawCalls() const { return drawCalls; }
    // Seconds the last frame spent walking the engine's data and building batches, without the
    // driver's own work (which a software driver makes large).
    double PrepareSeconds() const { return prepareSeconds; }

private:
    struct GpuMesh {
        unsigned vao = 0, vertexBuffer = 0, indexBuffer = 0;
        int indexCount = 0;
        uint64_t version = 0;
    };
    struct GpuTexture {
        unsigned id = 0;
        uint64_t version = 0;
    };
    // Per instance: model matrix, two slot colours, first bone row (-1: not skinned).
    struct Instance {
        glm::mat4 model;
        glm::vec4 color;
        glm::vec4 colorB;
        float boneBase;
    };
    struct Batch {
        const Mesh* mesh = nullptr;
        unsigned texture = 0;
        std::vector<Instance> instances;
    };
    // A 2D or billboard vertex: position, texture coordinate, colour.
    struct QuadVertex {
        glm::vec3 position;
        glm::vec2 uv;
        glm::vec4 color;
    };

    // The world in four passes: opaque meshes, then blended sprites, lines and particles.
    void DrawWorld(Engine& engine);
    void BatchMeshes(const RenderWorld& world);
    void DrawOpaque(const RenderWorld& world, const glm::mat4& viewProjection);
    void BeginBlended(const RenderWorld& world, const glm::mat4& viewProjection);
    void QueueSprites(const RenderWorld& world);
    void QueueLines(const RenderWorld& world, const glm::mat4& inverseView);
    void QueueParticles(const RenderWorld& world, const glm::mat4& inverseView);
    void DrawOverlay(Engine& engine, int width, int height);
    void DrawOverlayTree(const SceneObject& object, const UiPlacement& parent, float alpha);
    void QueueQuad(unsigned texture, const glm::vec3 corners[4], const glm::vec2& uvMin, const glm::vec2& uvMax,
                   const glm::vec4& color);
    void FlushQuads();
    GpuMesh& Upload(const Mesh& mesh);
    unsigned Upload(const Texture& texture);

    GlShader litShaders[4];  // plain, textured, weighted, both: see FormOf
    GlShader quadShader;
    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::unordered_map<uint64_t, GpuTexture> textures;
    std::unordered_map<uint64_t, Batch> batches;  // reused every frame
    std::vector<glm::vec4> boneTexels;
    std::vector<QuadVertex> quadVertices;
    unsigned quadTexture = 0;
    unsigned instanceBuffer = 0;
    unsigned boneTexture = 0;
    unsigned quadVao = 0, quadBuffer = 0;
    unsigned whiteTexture = 0;
    unsigned fontTexture = 0;
    FontAtlas font;
    glm::mat4 quadViewProjection{1.0f};
    int drawCalls = 0;
    double prepareSeconds = 0.0;
};

}  // namespace legion::app
