/*
 * Draws a frame with OpenGL: Render clears the target, DrawWorld draws the scene and DrawOverlay
 * puts the user interface on top. Opaque meshes are first gathered into instanced batches and a
 * shared list of bone matrices, then drawn by the lit programs. Sprites, lines, particles, images
 * and text all become quads that pile up in quadVertices until the texture changes or FlushQuads
 * is called. Meshes and textures are copied to the GPU on first use and again when their version
 * changes. Init has to succeed, with a current context, before anything is drawn.
 */
#include "app/device/gl_renderer.h"

#include "app/device/gl_api.h"

#include <algorithm>
#include <chrono>
#include <cstddef>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/camera.h"
#include "platform/render/camera_rig.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/render/directional_light.h"
#include "platform/engine/engine.h"
#include "platform/ui/image.h"
#include "platform/render/line_drawing.h"
#include "platform/core/log.h"
#include "platform/assets/material.h"
#include "platform/assets/mesh.h"
#include "platform/ui/overlay.h"
#include "platform/render/particle_effect.h"
#include "platform/render/render_world.h"
#include "platform/core/scene_object.h"
#include "platform/assets/sprite.h"
#include "platform/ui/text_label.h"
#include "platform/assets/texture.h"
#include "platform/ui/ui_placement.h"
#include "platform/ui/ui_rect.h"

namespace legion::app {

namespace {

// BoneMatrix in the vertex shader repeats this number as a literal 256, so the two have to change
// together. Bone 300 starts at texel (300 % 256) * 4 = 176 of row 1.
constexpr int kBonesPerRow = 256;  // matrices per row of the bone texture, four texels each

// Locations 0 to 3 and 11 to 13 are fed per vertex by Upload, 4 to 10 per instance by DrawOpaque;
// the numbers are repeated in both. A negative i_boneBase marks an instance without bones, which
// takes its own model matrix. With bones that matrix is ignored, so the bone matrices must
// themselves lead from mesh space to world space.
const char* kLitVertex = R"(
precision highp float;
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_bone;
layout(location = 4) in vec4 i_model0;
layout(location = 5) in vec4 i_model1;
layout(location = 6) in vec4 i_model2;
layout(location = 7) in vec4 i_model3;
layout(location = 8) in vec4 i_color;
layout(location = 9) in vec4 i_colorB;
layout(location = 10) in float i_boneBase;
#ifdef TEXTURED
layout(location = 11) in vec2 a_uv;
out vec2 v_uv;
#endif
#ifdef WEIGHTED
layout(location = 12) in vec4 a_joints;
layout(location = 13) in vec4 a_weights;
#endif
uniform mat4 u_viewProj;
uniform sampler2D u_bones;
out vec3 v_normal;
out vec4 v_color;
out vec3 v_world;
mat4 BoneMatrix(int index) {
    ivec2 at = ivec2((index % 256) * 4, index / 256);
    return mat4(texelFetch(u_bones, at, 0), texelFetch(u_bones, at + ivec2(1, 0), 0),
                texelFetch(u_bones, at + ivec2(2, 0), 0), texelFetch(u_bones, at + ivec2(3, 0), 0));
}
// The program is built in four forms, with TEXTURED and WEIGHTED defined or not, and each batch
// is drawn by the least it needs: a branch on the weights made every vertex of a mesh without
// them pay for the blend on a software rasteriser, and most of a level has neither.
mat4 Skin(int base) {
#ifdef WEIGHTED
    // A vertex of all zero weights follows its one bone, as primitive parts do.
    if (a_weights.x + a_weights.y + a_weights.z + a_weights.w > 0.0) {
        return BoneMatrix(base + int(a_joints.x + 0.5)) * a_weights.x + BoneMatrix(base + int(a_joints.y + 0.5)) * a_weights.y +
               BoneMatrix(base + int(a_joints.z + 0.5)) * a_weights.z + BoneMatrix(base + int(a_joints.w + 0.5)) * a_weights.w;
    }
#endif
    return BoneMatrix(base + int(a_bone + 0.5));
}
void main() {
    mat4 model = i_boneBase >= 0.0 ? Skin(int(i_boneBase)) : mat4(i_model0, i_model1, i_model2, i_model3);
#ifdef TEXTURED
    v_uv = a_uv;
#endif
    vec4 world = model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = mat3(model) * a_normal;
    // A plain mesh colours its parts marked bone 1 by material slot 1 (a flag's cloth).
    bool secondSlot = i_boneBase < 0.0 && a_bone > 0.5;
    v_color = a_color * (secondSlot ? i_colorB : i_color);
    gl_Position = u_viewProj * world;
}
)";

// Ambient light depends on how far the normal points up: 55% of u_ambient at n.y = -1, 77.5% at 0
// and all of it at 1. u_fog holds an on switch, the start and the end: with 10 and 60, a point 35
// away is half fogged. The floor of 0.0001 prevents a division by zero when start and end are
// equal.
const char* kLitFragment = R"(
precision mediump float;
in vec3 v_normal;
in vec4 v_color;
in vec3 v_world;
#ifdef TEXTURED
in vec2 v_uv;
uniform sampler2D u_texture;
#endif
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform vec3 u_cameraPos;
uniform vec4 u_fogColor;
uniform vec3 u_fog;
out vec4 o_color;
void main() {
    vec3 n = normalize(v_normal);
    float diffuse = max(dot(n, -u_lightDir), 0.0);
    vec3 ambient = mix(u_ambient * 0.55, u_ambient, 0.5 + 0.5 * n.y);
#ifdef TEXTURED
    vec4 base = texture(u_texture, v_uv) * v_color;
#else
    vec4 base = v_color;
#endif
    vec3 lit = base.rgb * (ambient + u_lightColor * diffuse);
    float d = distance(v_world, u_cameraPos);
    float f = u_fog.x > 0.5 ? clamp((d - u_fog.y) / max(u_fog.z - u_fog.y, 0.0001), 0.0, 1.0) : 0.0;
    o_color = vec4(mix(lit, u_fogColor.rgb, f), base.a);
}
)";

// Corners arrive already in the space that u_viewProj expects, world units for the scene and
// pixels for the overlay, so there is no model matrix.
const char* kQuadVertex = R"(
precision highp float;
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProj;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_world;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_world = a_position;
    gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

// Fog changes only the colour and leaves alpha as it is, so a distant quad keeps its shape when
// blended. With u_fog.x at 0 the camera position and fog colour have no effect, which lets
// DrawOverlay leave them unset.
const char* kQuadFragment = R"(
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_world;
uniform sampler2D u_texture;
uniform vec3 u_cameraPos;
uniform vec4 u_fogColor;
uniform vec3 u_fog;
out vec4 o_color;
void main() {
    vec4 c = texture(u_texture, v_uv) * v_color;
    float d = distance(v_world, u_cameraPos);
    float f = u_fog.x > 0.5 ? clamp((d - u_fog.y) / max(u_fog.z - u_fog.y, 0.0001), 0.0, 1.0) : 0.0;
    o_color = vec4(mix(c.rgb, u_fogColor.rgb, f), c.a);
}
)";

// A slot past the end falls back to the last material, so with a single material slots 0 and 1
// give the same colour. An empty list or a null entry gives white, which leaves the vertex colours
// unchanged when multiplied.
glm::vec4 SlotColor(const std::vector<std::shared_ptr<Material>>& materials, size_t slot) {
    if (materials.empty()) return glm::vec4(1.0f);
    const auto& m = materials[std::min(slot, materials.size() - 1)];
    return m ? m->GetColor("_Color") : glm::vec4(1.0f);
}

// The caller owns the returned name, and the new texture stays bound on the active unit. No
// mipmaps are made, so the minifying filter has to be one that needs none; the GL default would
// leave the texture incomplete.
unsigned MakeTexture(int width, int height, const void* rgba) {
    unsigned id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

// Which form of the lit program draws a mesh.
constexpr int kTexturedForm = 1;
// The form constants are bits that add up to an index into litShaders: a mesh with both texture
// coordinates and weights is form 3. Init tests the same bits to choose the defines.
constexpr int kWeightedForm = 2;
int FormOf(const Mesh& mesh) { return (mesh.HasTexCoords() ? kTexturedForm : 0) | (mesh.HasWeights() ? kWeightedForm : 0); }

// glUniform calls act on the program in use, so the shader has to be made current first. Fog is on
// only if both fogOn and the settings say so.
void SetFogUniforms(const GlShader& shader, const RenderSettings& settings, const glm::vec3& cameraPos, bool fogOn) {
    glUniform3fv(shader.Uniform("u_cameraPos"), 1, glm::value_ptr(cameraPos));
    glUniform4fv(shader.Uniform("u_fogColor"), 1, glm::value_ptr(settings.fogColor));
    glUniform3f(shader.Uniform("u_fog"), fogOn && settings.fog ? 1.0f : 0.0f, settings.fogStart, settings.fogEnd);
}

}  // namespace

GlRenderer::GlRenderer() = default;

// The context that made these objects has to be current here. GL ignores the name 0 when deleting,
// so names that were never generated need no test.
GlRenderer::~GlRenderer() {
    for (auto& [id, m] : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertexBuffer);
        glDeleteBuffers(1, &m.indexBuffer);
    }
    for (auto& [id, t] : textures) glDeleteTextures(1, &t.id);
    const unsigned owned[] = {whiteTexture, fontTexture, boneTexture};
    glDeleteTextures(3, owned);
    glDeleteBuffers(1, &instanceBuffer);
    glDeleteBuffers(1, &quadBuffer);
    glDeleteVertexArrays(1, &quadVao);
}

// Returns an empty text on success, else the reason why nothing can be drawn. A context must be
// current already, since the version query and the shader builds need one.
std::string GlRenderer::Init(const std::filesystem::path& fontFile) {
#ifndef __EMSCRIPTEN__
    // epoxy_gl_version gives ten times the major version plus the minor, so 3.3 is 33 and a result
    // of 21 is reported as 2.1.
    if (epoxy_gl_version() < 33) {
        return "OpenGL 3.3 is needed, this context offers " + std::to_string(epoxy_gl_version() / 10) + "." +
               std::to_string(epoxy_gl_version() % 10);
    }
#endif
    // Form 0 gets no define, 1 TEXTURED, 2 WEIGHTED and 3 both. Both stages get the same defines,
    // because v_uv has to exist in the two of them or in neither.
    for (int form = 0; form < 4; ++form) {
        const std::string defines =
            std::string(form & kTexturedForm ? "#define TEXTURED\n" : "") + (form & kWeightedForm ? "#define WEIGHTED\n" : "");
        const std::string vertex = defines + kLitVertex;
        const std::string fragment = defines + kLitFragment;
        if (std::string e = litShaders[form].Build("lit " + std::to_string(form), vertex.c_str(), fragment.c_str());
            !e.empty()) {
            return e;
        }
    }
    if (std::string e = quadShader.Build("quad", kQuadVertex, kQuadFragment); !e.empty()) return e;

    // One white pixel stands in wherever there is no texture: sampling it gives 1, so the vertex
    // colour passes through and plain quads can use the same shader.
    const uint8_t white[4] = {255, 255, 255, 255};
    whiteTexture = MakeTexture(1, 1, white);
    glGenTextures(1, &boneTexture);
    glBindTexture(GL_TEXTURE_2D, boneTexture);
    // The texels are matrix columns, which must not be blended with their neighbours, and nearest
    // filtering also needs no mipmaps. Storage comes later, in DrawOpaque, once a frame has bones.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenBuffers(1, &instanceBuffer);

    glGenVertexArrays(1, &quadVao);
    glGenBuffers(1, &quadBuffer);
    // The vertex array remembers quadBuffer and this layout, so FlushQuads only has to refill the
    // buffer and bind the array.
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          reinterpret_cast<void*>(offsetof(QuadVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, color)));
    glBindVertexArray(0);

    // A missing font is no failure of Init. DrawOverlayTree tests font.Loaded() before it draws a
    // label, so the rest of the overlay still shows.
    if (std::string e = font.Load(fontFile); !e.empty()) {
        Log::Warning(e + "; labels will not show");
    } else {
        // White glyphs whose alpha is their coverage, so text shares the quad shader.
        std::vector<uint8_t> rgba(font.Bitmap().size() * 4, 255);
        for (size_t i = 0; i < font.Bitmap().size(); ++i) rgba[i * 4 + 3] = font.Bitmap()[i];
        fontTexture = MakeTexture(font.BitmapWidth(), font.BitmapHeight(), rgba.data());
    }
    return {};
}

// Gives the GPU copy of a mesh, cached by its id. A changed version refills the same buffers under
// the same names. No vertex array is bound afterwards, so a caller has to bind g.vao itself.
GlRenderer::GpuMesh& GlRenderer::Upload(const Mesh& mesh) {
    GpuMesh& g = meshes[mesh.Id()];
    if (g.vao && g.version == mesh.Version()) return g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vertexBuffer);
        glGenBuffers(1, &g.indexBuffer);
    }
    // Interleaved: position 3, normal 3, colour 4, bone 1; then, only for meshes read from
    // vertex lists that have them, texture coordinates 2, joints 4, weights 4. The others
    // leave those arrays off: the forms of the program that draw them do not read them.
    const bool extended = mesh.HasTexCoords() || mesh.HasWeights();
    // The 21 floats are the basic 11 plus 2 + 4 + 4. A mesh with only texture coordinates or only
    // weights gets zeros for the other, so there are just two layouts to describe.
    const size_t width = extended ? 21 : 11;
    std::vector<float> data;
    data.reserve(mesh.VertexCount() * width);
    for (size_t i = 0; i < mesh.VertexCount(); ++i) {
        const glm::vec3& p = mesh.Positions()[i];
        const glm::vec3& n = mesh.Normals()[i];
        const glm::vec4& c = mesh.Colors()[i];
        data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a, static_cast<float>(mesh.BoneIndices()[i])});
        if (!extended) continue;
        const glm::vec2 uv = mesh.HasTexCoords() ? mesh.TexCoords()[i] : glm::vec2(0.0f);
        const glm::u16vec4 j = mesh.HasWeights() ? mesh.Joints()[i] : glm::u16vec4(0);
        const glm::vec4 w = mesh.HasWeights() ? mesh.Weights()[i] : glm::vec4(0.0f);
        data.insert(data.end(), {uv.x, uv.y, float(j.x), float(j.y), float(j.z), float(j.w), w.x, w.y, w.z, w.w});
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    const GLsizei stride = static_cast<GLsizei>(width * sizeof(float));
    // These two lists run in the order in which the floats were written above, and the locations
    // match kLitVertex. Adding up the sizes gives offsets 0, 3, 6, 10, 11, 13 and 17, in floats.
    const GLuint locations[] = {0, 1, 2, 3, 11, 12, 13};
    const int sizes[] = {3, 3, 4, 1, 2, 4, 4};
    const size_t used = extended ? 7 : 4;
    size_t offset = 0;
    for (size_t k = 0; k < 7; ++k) {
        const GLuint a = locations[k];
        if (k >= used) {
            // The vertex array keeps its switches between uploads. A mesh that had the extra data
            // before and has lost it would otherwise still read them with the old layout.
            glDisableVertexAttribArray(a);
            continue;
        }
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[k], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset * sizeof(float)));
        offset += static_cast<size_t>(sizes[k]);
    }
    // The index buffer binding is part of the vertex array, so this has to happen while g.vao is
    // bound; the draw call then finds its indices there.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Indices().size() * sizeof(uint32_t)),
                 mesh.Indices().data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // A divisor of 1 moves these on once per instance instead of once per vertex. Their pointers
    // are set in DrawOpaque, after the instance data is filled in.
    for (GLuint a = 4; a <= 10; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    g.indexCount = static_cast<int>(mesh.Indices().size());
    g.version = mesh.Version();
    return g;
}

// Gives the GL name of a texture, cached by its id. A new version deletes the old object and makes
// another, so the name can change and should be asked for again in each frame. A real upload also
// replaces what is bound on the active unit.
unsigned GlRenderer::Upload(const Texture& texture) {
    GpuTexture& g = textures[texture.Id()];
    if (g.id && g.version == texture.Version()) return g.id;
    if (g.id) glDeleteTextures(1, &g.id);
    // Rows arrive from the top; texture coordinates count from the bottom.
    const size_t row = static_cast<size_t>(texture.Width()) * 4;
    std::vector<uint8_t> flipped(texture.Pixels().size());
    // In a picture of 4 rows, row 0 is copied to row 3 and row 3 to row 0.
    for (int y = 0; y < texture.Height(); ++y) {
        std::copy_n(texture.Pixels().begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)), row,
                    flipped.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(texture.Height() - 1 - y)));
    }
    g.id = MakeTexture(texture.Width(), texture.Height(), flipped.data());
    g.version = texture.Version();
    return g.id;
}

void GlRenderer::Render(Engine& engine, int width, int height) {
    drawCalls = 0;
    glViewport(0, 0, width, height);
    const RenderSettings& settings = engine.Render().Settings();
    // With fog on, the background takes the fog colour, so meshes that are fully fogged melt into
    // it instead of standing out as silhouettes.
    const glm::vec4 sky = settings.fog ? settings.fogColor : glm::vec4(0.55f, 0.70f, 0.85f, 1.0f);
    glClearColor(sky.r, sky.g, sky.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawWorld(engine);
    DrawOverlay(engine, width, height);
}

void GlRenderer::DrawWorld(Engine& engine) {
    const RenderWorld& world = engine.Render();
    const glm::mat4 viewProjection = world.Projection() * world.View();

    const auto prepareStart = std::chrono::steady_clock::now();
    // This has to come before DrawOpaque, which reads the batches and bones it leaves. It also
    // uploads the mesh textures, and doing that later would push the bone texture off unit 0.
    BatchMeshes(world);
    prepareSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - prepareStart).count();
    DrawOpaque(world, viewProjection);

    // Blended things: lit by nothing, fogged like the rest, depth-tested but not written.
    BeginBlended(world, viewProjection);
    const glm::mat4 inverseView = glm::inverse(world.View());
    // Nothing here sorts by distance. Quads blend in the order they are queued, so lines go over
    // sprites and particles over both where they overlap.
    QueueSprites(world);
    QueueLines(world, inverseView);
    QueueParticles(world, inverseView);
    // Waiting quads are drawn with the uniforms current at the flush, so they have to go out
    // before DrawOverlay sets its pixel projection.
    FlushQuads();
    // glClear obeys the depth mask too: if writes stayed off, the next frame could not clear its
    // depth buffer.
    glDepthMask(GL_TRUE);
}

// Opaque meshes gathered into one batch per mesh and texture; skinned ones append their bones.
void GlRenderer::BatchMeshes(const RenderWorld& world) {
    // Batches stay in the map from frame to frame and only their instances are emptied, which
    // keeps the allocated memory. One that gets no instance this frame still holds an old mesh
    // pointer, which must not be followed.
    for (auto& [key, batch] : batches) batch.instances.clear();
    boneTexels.clear();
    world.ForEachMesh([&](const RenderWorld::MeshItem& item) {
        if (!item.visible || item.mesh.Indices().empty()) return;
        const Material* m = item.materials.empty() ? nullptr : item.materials[0].get();
        // Without texture coordinates a material's texture cannot be applied, so the mesh is
        // batched with the white one.
        const std::shared_ptr<Texture> texture = m && item.mesh.HasTexCoords() ? m->GetTexture() : nullptr;
        const unsigned tex = texture ? Upload(*texture) : whiteTexture;
        // The mesh id sits above the low 20 bits and the texture name fills them: mesh 3 with
        // texture 5 gives 3 * 1048576 + 5 = 3145733. Keys stay distinct while texture names are
        // below 2^20 and the shifted id fits its type.
        Batch& batch = batches[(item.mesh.Id() << 20) ^ tex];
        batch.mesh = &item.mesh;
        batch.texture = tex;
        float boneBase = -1.0f;
        if (!item.bones.empty()) {
            // The base counts matrices, not texels: with 80 texels already stored, this item's
            // first bone is number 20. Columns go in one by one, as the shader's mat4 constructor
            // takes them.
            boneBase = static_cast<float>(boneTexels.size() / 4);
            for (const glm::mat4& b : item.bones) boneTexels.insert(boneTexels.end(), {b[0], b[1], b[2], b[3]});
        }
        batch.instances.push_back({item.world, SlotColor(item.materials, 0), SlotColor(item.materials, 1), boneBase});
    });
}

// Lit and fogged meshes, one instanced draw per batch.
void GlRenderer::DrawOpaque(const RenderWorld& world, const glm::mat4& viewProjection) {
    const glm::vec3 cameraPos = world.MainCamera().Position();
    const RenderSettings& settings = world.Settings();
    // Every state is set again here because the overlay of the frame before leaves blending on.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    // The usual right-handed set-up has a projection of negative determinant. Ours shows +x on
    // the right while looking along +z, a mirror of it, which turns the meshes'
    // counter-clockwise front faces clockwise on screen.
    glFrontFace(glm::determinant(glm::mat3(viewProjection)) > 0.0f ? GL_CW : GL_CCW);
    // A scene without a light gets a fixed slanting one from above. The direction is the way the
    // light travels, hence the minus sign in the fragment shader.
    const DirectionalLight* light = world.Light();
    const glm::vec3 lightDir = light ? light->Direction() : glm::normalize(glm::vec3(0.4f, -1.0f, 0.6f));
    const glm::vec3 lightColor = light ? light->color * light->intensity : glm::vec3(0.8f);
    // Uniform values belong to one program, so each form that draws something needs its own set.
    // Bones are read from unit 0 and the mesh texture from unit 1.
    auto useLit = [&](const GlShader& shader) {
        shader.Use();
        glUniformMatrix4fv(shader.Uniform("u_viewProj"), 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform3fv(shader.Uniform("u_lightDir"), 1, glm::value_ptr(lightDir));
        glUniform3fv(shader.Uniform("u_lightColor"), 1, glm::value_ptr(lightColor));
        glUniform3fv(shader.Uniform("u_ambient"), 1, glm::value_ptr(glm::vec3(settings.ambientColor)));
        SetFogUniforms(shader, settings, cameraPos, true);
        glUniform1i(shader.Uniform("u_bones"), 0);
        glUniform1i(shader.Uniform("u_texture"), 1);
    };

    const int bones = static_cast<int>(boneTexels.size() / 4);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, boneTexture);
    if (bones > 0) {
        // Rows are rounded up: 300 bones need (300 + 255) / 256 = 2. glTexImage2D reads the full
        // rectangle, so the list is padded with zeros from 1200 to 2048 texels to keep it from
        // reading past the end.
        const int rows = (bones + kBonesPerRow - 1) / kBonesPerRow;
        boneTexels.resize(static_cast<size_t>(rows) * kBonesPerRow * 4, glm::vec4(0.0f));
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kBonesPerRow * 4, rows, 0, GL_RGBA, GL_FLOAT, boneTexels.data());
    }

    // Batch by batch within each form of the program, the plain one first.
    for (int form = 0; form < 4; ++form) {
        const GlShader& shader = litShaders[form];
        bool inUse = false;
        for (auto& [key, batch] : batches) {
            // The test for instances has to come first, since an unused batch may point to a mesh
            // that no longer exists.
            if (batch.instances.empty() || FormOf(*batch.mesh) != form) continue;
            if (!inUse) {
                useLit(shader);
                inUse = true;
            }
            GpuMesh& g = Upload(*batch.mesh);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, batch.texture);
            // Unit 0 is made active again so that later binds leave the mesh texture on unit 1
            // alone.
            glActiveTexture(GL_TEXTURE0);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
            // One buffer serves all the batches. Each glBufferData gives it new contents, and
            // draws already issued still see their own.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.instances.size() * sizeof(Instance)),
                         batch.instances.data(), GL_STREAM_DRAW);
            const GLsizei stride = sizeof(Instance);
            // A mat4 attribute takes up four locations, one for each column, so the model matrix
            // fills 4 to 7 in steps of 16 bytes.
            for (GLuint c = 0; c < 4; ++c) {
                glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, stride,
                                      reinterpret_cast<void*>(offsetof(Instance, model) + c * sizeof(glm::vec4)));
            }
            glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Instance, color)));
            glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Instance, colorB)));
            glVertexAttribPointer(10, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Instance, boneBase)));
            glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(batch.instances.size()));
            ++drawCalls;
        }
    }
    glBindVertexArray(0);
    // The quads that follow may be seen from either side and their winding is not controlled, so
    // culling would drop some of them.
    glDisable(GL_CULL_FACE);
}

// Sprites, lines and particles are quads of one shader, queued and drawn together.
void GlRenderer::BeginBlended(const RenderWorld& world, const glm::mat4& viewProjection) {
    const glm::vec3 cameraPos = world.MainCamera().Position();
    const RenderSettings& settings = world.Settings();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The depth test stays on from DrawOpaque, so opaque meshes still hide these quads. Without
    // depth writes the quads do not cut holes in one another.
    glDepthMask(GL_FALSE);
    quadShader.Use();
    quadViewProjection = viewProjection;
    glUniformMatrix4fv(quadShader.Uniform("u_viewProj"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    SetFogUniforms(quadShader, settings, cameraPos, true);
    glUniform1i(quadShader.Uniform("u_texture"), 0);
}

// Each sprite is a unit square around the origin that item.quad carries into the world. Corners go
// round from the lower left, the order QueueQuad expects, and uvRect holds the lower corner in xy
// and the upper in zw.
void GlRenderer::QueueSprites(const RenderWorld& world) {
    world.ForEachSprite([&](const RenderWorld::SpriteItem& item) {
        if (!item.visible) return;
        const unsigned tex = item.sprite.texture ? Upload(*item.sprite.texture) : whiteTexture;
        glm::vec3 corners[4];
        const glm::vec2 local[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
        for (int i = 0; i < 4; ++i) corners[i] = glm::vec3(item.quad * glm::vec4(local[i], 0.0f, 1.0f));
        const glm::vec4 tint = item.color * (item.material ? item.material->GetColor("_Color") : glm::vec4(1.0f));
        const glm::vec4& uv = item.sprite.uvRect;
        QueueQuad(tex, corners, {uv.x, uv.y}, {uv.z, uv.w}, tint);
    });
}

// Lines face the camera: each segment is a quad as wide as the line across the view.
void GlRenderer::QueueLines(const RenderWorld& world, const glm::mat4& inverseView) {
    const glm::vec3 camForward = -glm::vec3(inverseView[2]);
    world.ForEachLine([&](const LineDrawing& line) {
        const size_t n = line.points.size();
        // Four points make 4 segments in a loop, the last going back to point 0 through the
        // modulo, and 3 in an open line. The test for zero keeps the unsigned n - 1 from wrapping
        // round when there are no points.
        const size_t segments = line.loop ? n : (n > 0 ? n - 1 : 0);
        for (size_t i = 0; i < segments; ++i) {
            const glm::vec3 a = line.WorldPoint(i), b = line.WorldPoint((i + 1) % n);
            glm::vec3 side = glm::cross(b - a, camForward);
            // A segment of no length, or one seen exactly end on, has no sideways direction.
            // Normalising it would divide by zero, so it is left out.
            if (glm::dot(side, side) < 1e-12f) continue;
            side = glm::normalize(side) * (line.width * 0.5f);
            const glm::vec3 corners[4] = {a - side, b - side, b + side, a + side};
            // The whole segment takes the colour of its first point; there is no blend towards the
            // next.
            QueueQuad(whiteTexture, corners, {0, 0}, {1, 1}, line.PointColor(i));
        }
    });
}

// Particles are billboards in the camera's plane.
void GlRenderer::QueueParticles(const RenderWorld& world, const glm::mat4& inverseView) {
    // The first two columns of the inverse view are the camera's right and up axes in world space.
    const glm::vec3 camRight = glm::vec3(inverseView[0]);
    const glm::vec3 camUp = glm::vec3(inverseView[1]);
    world.ForEachParticleEffect([&](const RenderWorld::ParticleItem& item) {
        const Material* m = item.effect.material.get();
        const std::shared_ptr<Texture> texture = m ? m->GetTexture() : nullptr;
        const unsigned tex = texture ? Upload(*texture) : whiteTexture;
        for (const Particle& p : item.effect.Particles()) {
            // The effect's transform moves only the centre. Size is a full edge in world units, so
            // 2 reaches 1 to each side whatever the scale of item.world.
            const glm::vec3 centre = glm::vec3(item.world * glm::vec4(p.position, 1.0f));
            const glm::vec3 r = camRight * (p.size * 0.5f), u = camUp * (p.size * 0.5f);
            const glm::vec3 corners[4] = {centre - r - u, centre + r - u, centre + r + u, centre - r + u};
            QueueQuad(tex, corners, {0, 0}, {1, 1}, p.color);
        }
    });
}

// Adds one quad, its corners going round from the one that takes uvMin. One draw call can use only
// one texture, so a change first flushes what is waiting. That keeps the drawing order, which
// blending depends on, but quads with alternating textures cost a draw call each.
void GlRenderer::QueueQuad(unsigned texture, const glm::vec3 corners[4], const glm::vec2& uvMin, const glm::vec2& uvMax,
                           const glm::vec4& color) {
    if (texture != quadTexture) {
        FlushQuads();
        quadTexture = texture;
    }
    const glm::vec2 uvs[4] = {uvMin, {uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}};
    // Two triangles share the diagonal from corner 0 to corner 2; without an index buffer those
    // two corners are stored twice.
    for (int i : {0, 1, 2, 0, 2, 3}) quadVertices.push_back({corners[i], uvs[i], color});
}

// Draws with whatever program, uniforms and blend state are current, so callers flush before they
// change any of them. An empty queue costs no draw call.
void GlRenderer::FlushQuads() {
    if (quadVertices.empty()) return;
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadVertices.size() * sizeof(QuadVertex)), quadVertices.data(),
                 GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, quadTexture);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(quadVertices.size()));
    glBindVertexArray(0);
    ++drawCalls;
    quadVertices.clear();
}

void GlRenderer::DrawOverlay(Engine& engine, int width, int height) {
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    quadShader.Use();
    // One unit is one pixel, with the origin at the bottom left and y up: in a window of 800 by
    // 600, the point (400, 300) lands in the middle.
    const glm::mat4 pixels = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    glUniformMatrix4fv(quadShader.Uniform("u_viewProj"), 1, GL_FALSE, glm::value_ptr(pixels));
    glUniform3f(quadShader.Uniform("u_fog"), 0.0f, 0.0f, 1.0f);
    glUniform1i(quadShader.Uniform("u_texture"), 0);
    // With the depth test off, what is drawn later covers what came before, so the order of the
    // list decides which canvas is on top.
    for (const Ref<Canvas>& canvasRef : engine.GetOverlay().Canvases()) {
        const Canvas* canvas = canvasRef.Get();
        if (!canvas) continue;
        const SceneObject& root = canvas->GetSceneObject();
        const UiPlacement placement = canvas->Place();
        const float alpha = CanvasGroup::CombinedAlpha(root);
        // The canvas object itself draws nothing here. Its children start from its placement and
        // from the alpha combined at the root, and multiply in their own groups further down.
        for (const Transform* child : root.GetTransform().Children()) {
            DrawOverlayTree(child->GetSceneObject(), placement, alpha);
        }
    }
    FlushQuads();
    glEnable(GL_DEPTH_TEST);
}

// Draws an object's image, then its label, then its children, so children lie over their parent.
// Placement and alpha are handed down by value, so a change reaches the object's own subtree but
// not its siblings.
void GlRenderer::DrawOverlayTree(const SceneObject& object, const UiPlacement& parent, float alpha) {
    if (!object.ActiveSelf()) return;
    const UiRect* rect = object.GetComponent<UiRect>();
    // Without an enabled rect the object is only a grouping node, and its children are placed
    // directly in the parent's area.
    const UiPlacement placement = rect && rect->Enabled() ? rect->PlaceIn(parent) : parent;
    if (const CanvasGroup* group = object.GetComponent<CanvasGroup>(); group && group->Enabled()) alpha *= group->alpha;
    // Alpha is multiplied down the tree, so at zero the children are invisible too and the walk
    // can stop.
    if (alpha <= 0.0f) return;
    auto toScreen = [&placement](const glm::vec2& p) { return glm::vec3(placement.ToScreen(p), 0.0f); };

    const Image* image = object.GetComponent<Image>();
    if (image && image->Enabled() && rect) {
        glm::vec4 color = image->color;
        color.a *= alpha;
        if (color.a > 0.0f) {
            const glm::vec2 lo = placement.min, hi = placement.min + placement.size;
            const glm::vec3 corners[4] = {toScreen(lo), toScreen({hi.x, lo.y}), toScreen(hi), toScreen({lo.x, hi.y})};
            const Sprite* sprite = image->sprite.get();
            // An image without a sprite or texture becomes a plain rectangle in its own colour.
            const unsigned tex = sprite && sprite->texture ? Upload(*sprite->texture) : whiteTexture;
            const glm::vec4 uv = sprite ? sprite->uvRect : glm::vec4(0, 0, 1, 1);
            QueueQuad(tex, corners, {uv.x, uv.y}, {uv.z, uv.w}, color);
        }
    }

    const TextLabel* label = object.GetComponent<TextLabel>();
    if (label && label->Enabled() && rect && font.Loaded() && !label->text.empty()) {
        const float size = label->fontSize;
        const float textWidth = font.Width(label->text, size);
        const float ascent = font.Ascent(size), descent = font.Descent(size);
        // The alignment value counts through a grid of three columns, row by row from the top: 5
        // gives column 2 and row 1, right-aligned in the middle.
        const int column = static_cast<int>(label->alignment) % 3;
        const int row = static_cast<int>(label->alignment) / 3;
        const glm::vec2 lo = placement.min, box = placement.size;
        // With lo.x = 10, a box 200 wide and text 80 wide, x is 10, 70 or 130.
        const float x = column == 0 ? lo.x : column == 1 ? lo.x + (box.x - textWidth) * 0.5f : lo.x + box.x - textWidth;
        // Descent is negative below the baseline, so ascent - descent is the height of the line.
        // With a box 100 high from 0, ascent 30 and descent -10, the baseline is at 70, 40 or 10;
        // in the middle case the text spans 30 to 70.
        const float baseline = row == 0   ? lo.y + box.y - ascent
                               : row == 1 ? lo.y + (box.y - (ascent - descent)) * 0.5f - descent
                                          : lo.y - descent;
        const auto quads = font.Layout(label->text, size);
        // The quads are laid out once and reused for each copy. The colour is taken by value, so
        // the group alpha is applied once to each copy.
        auto emit = [&](const glm::vec2& shift, glm::vec4 color) {
            color.a *= alpha;
            if (color.a <= 0.0f) return;
            for (const FontAtlas::Quad& q : quads) {
                const glm::vec2 a = q.min + glm::vec2(x, baseline) + shift, b = q.max + glm::vec2(x, baseline) + shift;
                const glm::vec3 corners[4] = {toScreen(a), toScreen({b.x, a.y}), toScreen(b), toScreen({a.x, b.y})};
                QueueQuad(fontTexture, corners, q.uvMin, q.uvMax, color);
            }
        };
        // Eight shifted copies go in before the text itself, which then covers their middle. The
        // 0.7 is close to 1 / sqrt(2): with w = 2 a diagonal copy moves by 1.4 each way, about
        // 1.98 in all, nearly as far as the straight ones.
        if (label->outlineWidth > 0.0f) {
            const float w = label->outlineWidth;
            for (const glm::vec2 d :
                 {glm::vec2(-w, 0), glm::vec2(w, 0), glm::vec2(0, -w), glm::vec2(0, w), glm::vec2(-w, -w) * 0.7f,
                  glm::vec2(w, -w) * 0.7f, glm::vec2(-w, w) * 0.7f, glm::vec2(w, w) * 0.7f}) {
                // The outline fades with its text.
                emit(d, glm::vec4(glm::vec3(label->outlineColor), label->outlineColor.a * label->color.a));
            }
        }
        emit({0, 0}, label->color);
    }

    for (const Transform* child : object.GetTransform().Children()) DrawOverlayTree(child->GetSceneObject(), placement, alpha);
}

// Reads the framebuffer that is currently bound, four bytes to a pixel, so 10 by 4 pixels give 160
// bytes. GL returns the bottom row first, so a writer of top-down pictures has to turn the rows
// over.
std::vector<uint8_t> GlRenderer::ReadPixels(int width, int height) const {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

}  // namespace legion::app
