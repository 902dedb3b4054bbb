// Renders a small scene through the real window code with SDL's offscreen driver and checks the
// picture: a red box on a ground plane under grey fog, a blob sprite and a text label.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/device/gl_renderer.h"
#include "app/device/window.h"
#include "platform/render/camera.h"
#include "platform/render/camera_rig.h"
#include "platform/ui/canvas.h"
#include "platform/engine/engine.h"
#include "platform/assets/material.h"
#include "platform/assets/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/overlay.h"
#include "platform/render/render_world.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/assets/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/text_label.h"
#include "platform/assets/texture.h"
#include "platform/ui/ui_rect.h"
#include "platform/render/virtual_camera.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace legion::app {
namespace {

// The software OpenGL driver keeps a few allocations to the end of the process; they are the
// driver's, not ours, so the leak checker looks away while a context exists.
struct DriverLeaksIgnored {
#if defined(__SANITIZE_ADDRESS__)
    // The leak checker ignores what this thread allocates between this call and the matching
    // enable, so the two must stay paired.
    DriverLeaksIgnored() { __lsan_disable(); }
    ~DriverLeaksIgnored() { __lsan_enable(); }
#endif
};

constexpr int kWidth = 270;
constexpr int kHeight = 480;

struct Picture {
    std::vector<uint8_t> rgba;  // bottom-up rows
    // Row 0 is the bottom of the picture. Pixel (1, 2) starts at byte (2 * 270 + 1) * 4 = 2164.
    // Coordinates are not checked, so callers must stay inside the picture.
    glm::vec3 At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
        return glm::vec3(rgba[i], rgba[i + 1], rgba[i + 2]) / 255.0f;
    }
};

class OffscreenSmokeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be set before the window opens, because SDL picks its video driver when video
        // starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        const std::string error = window.Open({kWidth, kHeight, false, false});
        // A skip in SetUp also keeps the test body from running, so a machine without OpenGL does
        // not count as a failure.
        if (!error.empty()) GTEST_SKIP() << "no OpenGL context here: " << error;
        ASSERT_EQ(renderer.Init(), "");
    }

    SceneObject& Solid(const std::string& name, PrimitiveShape shape, const glm::vec3& size, const glm::vec4& color) {
        SceneObject& o = scene.CreateObject(name);
        auto& r = o.AddComponent<MeshRenderer>();
        // The size goes into the mesh itself and the transform's scale is left alone, so callers
        // only need to set a position.
        r.mesh = MeshBuilder::Primitive(shape, size);
        auto material = std::make_shared<Material>();
        material->SetColor(color);
        r.materials.push_back(material);
        return o;
    }

    Picture Render() {
        // The engine's screen takes the size that is drawn, so that positions from WorldToScreen
        // can be used as picture pixels.
        engine.GetScreen().SetSize(window.DrawableWidth(), window.DrawableHeight());
        // Steps are a fixed 1/60 s, not measured time. Each frame is drawn, but only the last one
        // is read back.
        for (int i = 0; i < 3; ++i) {
            engine.Tick(1.0f / 60.0f);
            renderer.Render(engine, window.DrawableWidth(), window.DrawableHeight());
        }
        return {renderer.ReadPixels(kWidth, kHeight)};
    }

    DriverLeaksIgnored driverLeaks;  // first in, last out
    // Members are destroyed in reverse order: the engine goes first, then the renderer, while the
    // window it draws to still exists.
    Window window;
    GlRenderer renderer;
    Engine engine;
    // Must stay below engine, which its initializer uses.
    Scene& scene = engine.CreateScene("Smoke");
};

TEST_F(OffscreenSmokeTest, DrawsTheBoxTheFogTheSpriteAndTheLabel) {
    // Picture::At steps through rows of kWidth pixels, so a drawable of another width would make
    // each sample below land in the wrong place.
    ASSERT_EQ(window.DrawableWidth(), kWidth);
    SceneObject& camera = scene.CreateObject("camera");
    camera.GetTransform().SetPosition({0, 3, -8});
    camera.GetTransform().LookAt({0, 0.5f, 4});
    camera.AddComponent<VirtualCamera>();

    Solid("ground", PrimitiveShape::Plane, {40, 1, 200}, {0.2f, 0.6f, 0.2f, 1});
    SceneObject& box = Solid("box", PrimitiveShape::Box, {2, 2, 2}, {1, 0, 0, 1});
    // Raised by half its height, the box stands on the ground plane at y 0.
    box.GetTransform().SetPosition({0, 1, 0});

    SceneObject& blob = scene.CreateObject("blob");
    // Slightly above y 0, so the sprite does not lie in the same plane as the ground.
    blob.GetTransform().SetPosition({-2.5f, 0.05f, 0});
    auto& sprite = blob.AddComponent<SpriteRenderer>();
    sprite.sprite = std::make_shared<Sprite>(Texture::Solid("blob", 4, {0, 0, 1, 1}));
    sprite.size = {1.5f, 1.5f};

    engine.Render().Settings().fog = true;
    engine.Render().Settings().fogColor = {0.5f, 0.5f, 0.5f, 1};
    // The camera is at (0, 3, -8). The near ground sample at z -4 is 5 units away, where the fog
    // only starts; the far one at z 60 is about 68 away, well past its end.
    engine.Render().Settings().fogStart = 5;
    engine.Render().Settings().fogEnd = 40;

    SceneObject& canvasObject = scene.CreateObject("canvas");
    canvasObject.AddComponent<Canvas>();
    SceneObject& labelObject = canvasObject.CreateChild("label");
    auto& rect = labelObject.AddComponent<UiRect>();
    // Anchor and pivot are both the top centre, so the label hangs down from the upper edge of the
    // screen, where the yellow count looks for it.
    rect.anchorMin = rect.anchorMax = {0.5f, 1.0f};
    rect.pivot = {0.5f, 1.0f};
    rect.size = {1000, 200};
    auto& label = labelObject.AddComponent<TextLabel>();
    label.text = "LEGION";
    label.fontSize = 160;
    label.color = {1, 1, 0, 1};

    const Picture picture = Render();

    // Not a flat picture.
    const glm::vec3 first = picture.At(0, 0);
    bool varied = false;
    // Testing every seventh pixel is enough, and the search stops at the first one that differs
    // from the corner.
    for (int y = 0; y < kHeight && !varied; y += 7)
        for (int x = 0; x < kWidth && !varied; x += 7) varied = glm::distance(picture.At(x, y), first) > 0.1f;
    EXPECT_TRUE(varied);

    // The box's colour near where its centre projects.
    const glm::vec3 boxOnScreen = engine.Cameras().Main().WorldToScreen({0, 1, 0});
    // Screen positions and picture rows both count from the bottom, so y needs no flip.
    const glm::vec3 boxPixel = picture.At(static_cast<int>(boxOnScreen.x), static_cast<int>(boxOnScreen.y));
    EXPECT_GT(boxPixel.r, 0.4f);
    EXPECT_LT(boxPixel.g, 0.25f);

    // The far ground is tinted by the fog: greyer than the near ground.
    const glm::vec3 near = engine.Cameras().Main().WorldToScreen({0, 0, -4});
    const glm::vec3 far = engine.Cameras().Main().WorldToScreen({0, 0, 60});
    const glm::vec3 nearPixel = picture.At(static_cast<int>(near.x), static_cast<int>(near.y));
    const glm::vec3 farPixel = picture.At(static_cast<int>(far.x), static_cast<int>(far.y));
    // The ground's own colour has 0.6 green against 0.2 red, while the grey fog has equal parts.
    // The gap between the two therefore shrinks as fog takes over, whatever the brightness.
    EXPECT_GT(nearPixel.g - nearPixel.r, 0.2f);
    EXPECT_LT(farPixel.g - farPixel.r, 0.5f * (nearPixel.g - nearPixel.r));

    // The sprite's blue near its place.
    const glm::vec3 blobOnScreen = engine.Cameras().Main().WorldToScreen({-2.5f, 0.05f, 0});
    const glm::vec3 blobPixel = picture.At(static_cast<int>(blobOnScreen.x), static_cast<int>(blobOnScreen.y));
    // The ground around the sprite has more green than blue, so this fails if the sprite is not
    // drawn here.
    EXPECT_GT(blobPixel.b, blobPixel.g);

    // The label's yellow pixels in the top strip.
    int yellow = 0;
    // Rows count upwards, so the top strip is rows 420 to 479.
    for (int y = kHeight - 60; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const glm::vec3 c = picture.At(x, y);
            if (c.r > 0.8f && c.g > 0.8f && c.b < 0.3f) ++yellow;
        }
    EXPECT_GT(yellow, 100);
    EXPECT_GT(renderer.DrawCalls(), 0);
}

}  // namespace
}  // namespace legion::app
