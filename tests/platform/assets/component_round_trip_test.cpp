// Every component type the engine registers, written with values unlike its defaults into a
// scene file, loaded, checked member by member, written back by the scene writer, loaded again and
// checked again. A field registered under the wrong name or on the wrong member, a field type the
// reader or the writer gets wrong, and an asset that does not survive by path all show here.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/device/png_file.h"
#include "platform/animation/animation_controller.h"
#include "platform/animation/animator.h"
#include "platform/assets/asset_library.h"
#include "platform/animation/bezier_path.h"
#include "platform/ui/button.h"
#include "platform/reflect/call_relay.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/animation/clip_player.h"
#include "platform/render/directional_light.h"
#include "platform/engine/engine.h"
#include "platform/ui/image.h"
#include "platform/render/line_drawing.h"
#include "platform/assets/material.h"
#include "platform/assets/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/animation/motion_clip.h"
#include "platform/render/particle_effect.h"
#include "platform/animation/path_point.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_collision_box.h"
#include "platform/physics/physics_collision_capsule.h"
#include "platform/physics/physics_collision_sphere.h"
#include "platform/physics/physics_cone_twist_joint.h"
#include "platform/ui/position_constraint.h"
#include "platform/ui/press_binding.h"
#include "platform/core/scene.h"
#include "platform/assets/scene_director.h"
#include "platform/core/scene_object.h"
#include "platform/assets/scene_writer.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/assets/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/text_label.h"
#include "platform/ui/touch_area.h"
#include "platform/reflect/type_registry.h"
#include "platform/ui/ui_rect.h"
#include "platform/render/virtual_camera.h"
#include "support/physics_journal.h"
#include "support/temp_assets.h"

namespace legion {
namespace {

// What a check sees: the loaded scene, its objects by name and the assets by path.
struct Loaded {
    Scene& scene;
    AssetLibrary& assets;

    // Finds root objects by name. The subject's child "bone" is not one of them, so the skinned
    // mesh row gets it through the subject's transform.
    SceneObject& Object(const std::string& name) const {
        SceneObject* o = scene.FindRoot(name);
        // ASSERT cannot be used in a function that returns a value. gtest catches the exception
        // and reports it as a failure of the running test.
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    // A reference to a transform is written as the id of its object, so checks compare with the
    // address of that object's transform.
    Transform* TransformOf(const std::string& name) const { return &Object(name).GetTransform(); }
    template <class T>
    std::shared_ptr<const T> Asset(const std::string& path) const {
        // Checks compare this result with a field as shared pointers, which means by address. They
        // hold only if the library gives the same instance for a path that is already loaded.
        return assets.Load<T>(path);
    }
};

// One row, with the component's C++ type erased so that rows for different types fit one parameter
// type. Case() builds it from a typed check.
struct RoundTripCase {
    // The registered name. It is pasted into the JSON, looked up in the type registry and used as
    // the test's name, so it must be unique within its group and have no characters that gtest
    // refuses.
    std::string type;
    // Must be a complete JSON object, "{}" when there is nothing to set.
    std::string fields;  // the component's "fields" object
    // Called twice, on the scene as first loaded and on the one written back, so it may rely only
    // on what the file says and not on a particular scene.
    std::function<void(const Component&, const Loaded&)> check;
    // The joint row uses this for a PhysicsBody beside the joint. Empty means no more components.
    std::string alsoOnSubject;  // more components for the subject, as JSON list items
};

void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.type; }

// T must be named by the caller: it cannot be deduced from a lambda that first has to become a
// std::function. The string and T are given separately, and the cast below makes sure that they
// agree.
template <class T>
RoundTripCase Case(std::string type, std::string fields, std::function<void(const T&, const Loaded&)> check,
                   std::string alsoOnSubject = "") {
    // The typed check is captured by value, because the row lives on after this call returns.
    return {std::move(type), std::move(fields),
            [check](const Component& c, const Loaded& loaded) {
                const T* typed = dynamic_cast<const T*>(&c);
                // Null means that the registered name makes some other class than T. ASSERT leaves
                // only this lambda, so the test body goes on to write the scene back.
                ASSERT_NE(typed, nullptr);
                check(*typed, loaded);
            },
            std::move(alsoOnSubject)};
}

// Assets of every kind, and objects to refer to: "Anchor", "Body" (with a body) and "Relay" (with a
// call relay and an image, for wired calls).
class RoundTripTest : public ::testing::TestWithParam<RoundTripCase> {
protected:
    // Runs for each row, before the test body. The files cover the asset paths that the rows name,
    // so renaming one here means renaming it there.
    RoundTripTest() {
        // Sixteen bytes: four for each pixel of a 2 by 2 picture, matching the width and height
        // passed below.
        const std::vector<uint8_t> pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 0};
        // The PNG writer takes the full path on disk, while the text files below are written by a
        // path relative to the temporary folder.
        const std::string written = app::WritePng(files.FilePath("textures/t.png"), 2, 2, pixels);
        // EXPECT, because gtest's ASSERT macros cannot be used in a constructor. A failed write is
        // recorded and the test body still runs.
        EXPECT_EQ(written, "");
        files.Write("sprites/s.sprite.json", R"({"texture": "textures/t.png", "uvRect": [0, 0, 0.5, 0.5]})");
        files.Write("materials/a.material.json", R"({"colors": {"_Color": [1, 0, 0, 1]}})");
        // Two materials, so that a list holding both can show whether its order is kept.
        files.Write("materials/b.material.json", R"({"textures": {"_MainTex": "textures/t.png"}, "transparent": true})");
        files.Write("meshes/m.mesh.json", R"({"shape": "Box", "size": [1, 2, 1]})");
        // The track's path "bone" is the name of the child that SceneText gives the subject.
        files.Write("animation/k.clip.json",
                    R"({"length": 1, "tracks": [{"path": "bone", "rotation": [{"time": 0, "euler": [0, 0, 0]}]}]})");
        // The clip is named without its folder, unlike the sprite's texture, which is given from
        // the asset root. Both files lie in animation/.
        files.Write("animation/c.controller.json", R"({"layers": [{"states": [{"name": "A", "clip": "k.clip.json"}]}]})");
        engine.Director().Assets().SetRoot(files.Root());
    }

    // Builds the scene around the row's component, which comes first in the subject's list. The
    // three helper objects keep the same ids and names in each row; references in the fields use
    // the lower-case ids, while checks look root objects up by name.
    std::string SceneText(const RoundTripCase& c) const {
        // JSON allows no trailing comma, so the separator is added only when something follows it.
        std::string also = c.alsoOnSubject.empty() ? "" : ", " + c.alsoOnSubject;
        return R"({"objects": [
            {"id": "anchor", "name": "Anchor", "transform": {"position": [1, 2, 3]}},
            {"id": "body", "name": "Body", "components": [{"type": "PhysicsBody"}, {"type": "CollisionBox"}]},
            {"id": "relay", "name": "Relay", "components": [{"type": "CallRelay"}, {"type": "Image"}]},
            {"id": "subject", "name": "Subject",
             "components": [{"type": ")" +
               c.type + R"(", "fields": )" + c.fields + "}" + also + R"(],
             "children": [{"id": "bone", "name": "bone"}]}
        ]})";
    }

    // The subject's component of the case's type in a scene.
    static const Component& Subject(const Scene& scene, const std::string& type) {
        const SceneObject* subject = scene.FindRoot("Subject");
        if (!subject) throw std::runtime_error("no subject");
        const TypeInfo* info = TypeRegistry::Shared().FindComponent(type);
        for (const auto& c : subject->Components()) {
            // An unregistered name gives a null info; then nothing matches and the throw below
            // reports it. With several matches the first wins.
            if (info && info->isInstance(*c)) return *c;
        }
        throw std::runtime_error("no " + type + " on the subject");
    }

    test::TempAssets files;
    Engine engine;
};

TEST_P(RoundTripTest, FieldsComeBackAsWritten) {
    const RoundTripCase& c = GetParam();
    AssetLibrary& assets = engine.Director().Assets();
    files.Write("scenes/first.scene.json", SceneText(c));
    AssetErrors errors;
    Scene* first = engine.Director().LoadNow("first", &errors);
    // Listed before the ASSERT, which would end the test without saying why the load was refused.
    for (const AssetError& e : errors) ADD_FAILURE() << e.ToString();
    ASSERT_NE(first, nullptr);
    {
        // The trace ends with this block, so a failure in the second check does not carry this
        // label.
        SCOPED_TRACE("as loaded from the file");
        c.check(Subject(*first, c.type), Loaded{*first, assets});
    }

    // The text comes from the live objects and not from the first file, so the second load sees
    // only what the writer could read back from the components.
    files.Write("scenes/second.scene.json", WriteSceneFile(*first, assets));
    Scene* second = engine.Director().LoadNow("second", &errors);
    for (const AssetError& e : errors) ADD_FAILURE() << e.ToString();
    ASSERT_NE(second, nullptr);
    SCOPED_TRACE("as written back and loaded again");
    // Loaded is built on the second scene, so references have to lead to that scene's own objects.
    // One that still pointed into the first scene would differ by address and fail.
    c.check(Subject(*second, c.type), Loaded{*second, assets});
}

// One wired call without an argument, as a JSON list. Rows join it to their text with an explicit
// std::string, since two character pointers cannot be added.
const char* kCalls = R"([{"target": {"ref": "relay"}, "component": "CallRelay", "method": "Fire"}])";

// ASSERT returns from this helper only, so the caller's remaining checks still run after a wrong
// size.
void ExpectCallsToRelay(const CallList& calls, const Loaded& loaded) {
    ASSERT_EQ(calls.Size(), 1u);
    // A call keeps the object as its target and the component as a name. Relay is written with two
    // components, which is why the name is needed.
    EXPECT_EQ(calls.Calls()[0].target.Get(), &loaded.Object("Relay"));
    EXPECT_EQ(calls.Calls()[0].component, "CallRelay");
    EXPECT_EQ(calls.Calls()[0].method, "Fire");
}

// The word Physics starts the names of these tests, and must differ from the other groups of the
// same suite. The fractions used, such as 0.5 and 0.25, are exact in binary, so vectors can be
// compared with plain equality.
INSTANTIATE_TEST_SUITE_P(
    Physics, RoundTripTest,
    ::testing::Values(Case<CollisionSphere>("CollisionSphere", R"({"trigger": true, "center": [0.5, 1, 0], "radius": 2})",
                                            [](const CollisionSphere& s, const Loaded&) {
                                                EXPECT_TRUE(s.IsTrigger());
                                                EXPECT_EQ(s.Center(), glm::vec3(0.5f, 1, 0));
                                                EXPECT_FLOAT_EQ(s.Radius(), 2.0f);
                                            }),
                      Case<CollisionBox>("CollisionBox", R"({"center": [0, 0.5, 0], "size": [1, 2, 3]})",
                                         [](const CollisionBox& b, const Loaded&) {
                                             // The fields leave "trigger" out, so this checks the
                                             // value that a box has by default, after each load.
                                             EXPECT_FALSE(b.IsTrigger());
                                             EXPECT_EQ(b.Center(), glm::vec3(0, 0.5f, 0));
                                             EXPECT_EQ(b.Size(), glm::vec3(1, 2, 3));
                                         }),
                      Case<CollisionCapsule>("CollisionCapsule",
                                             R"({"trigger": true, "radius": 0.25, "height": 3, "axis": "Z"})",
                                             [](const CollisionCapsule& c, const Loaded&) {
                                                 EXPECT_TRUE(c.IsTrigger());
                                                 EXPECT_FLOAT_EQ(c.Radius(), 0.25f);
                                                 EXPECT_FLOAT_EQ(c.Height(), 3.0f);
                                                 // Enums are written by name: the text "Z" has to
                                                 // become Axis::Z on both loads.
                                                 EXPECT_EQ(c.Along(), Axis::Z);
                                             }),
                      Case<PhysicsBody>("PhysicsBody",
                                        R"({"kinematic": true, "mass": 3, "affectedByGravity": false, "linearDamping": 0.25,
                              "angularDamping": 0.5, "freezePosition": [true, false, true], "freezeRotation": [false, true, false],
                              "solverIterations": 4, "restBeforeSleep": 0.5})",
                                        [](const PhysicsBody& b, const Loaded&) {
                                            EXPECT_TRUE(b.IsKinematic());
                                            EXPECT_FLOAT_EQ(b.Mass(), 3.0f);
                                            EXPECT_FALSE(b.AffectedByGravity());
                                            EXPECT_FLOAT_EQ(b.LinearDamping(), 0.25f);
                                            EXPECT_FLOAT_EQ(b.AngularDamping(), 0.5f);
                                            EXPECT_EQ(b.FreezePosition(), glm::bvec3(true, false, true));
                                            // The exact opposite of freezePosition, so two fields
                                            // registered on each other's members would fail both
                                            // checks.
                                            EXPECT_EQ(b.FreezeRotation(), glm::bvec3(false, true, false));
                                            EXPECT_EQ(b.SolverIterations(), 4);
                                            EXPECT_FLOAT_EQ(b.RestBeforeSleep(), 0.5f);
                                        }),
                      Case<ConeTwistJoint>(
                          "ConeTwistJoint",
                          R"({"connectedBody": {"ref": "body"}, "anchor": [0, 1, 0], "twistAxis": [0, 0, 1],
                                 "swingAxis": [1, 0, 0], "swingLimit": 30, "swingLimit2": 15, "twistLimit": 10,
                                 "collideConnected": true})",
                          [](const ConeTwistJoint& j, const Loaded& loaded) {
                              // The file names the object, but the field holds its PhysicsBody
                              // component.
                              EXPECT_EQ(j.connectedBody.Get(), loaded.Object("Body").GetComponent<PhysicsBody>());
                              EXPECT_EQ(j.anchor, glm::vec3(0, 1, 0));
                              EXPECT_EQ(j.twistAxis, glm::vec3(0, 0, 1));
                              EXPECT_EQ(j.swingAxis, glm::vec3(1, 0, 0));
                              EXPECT_FLOAT_EQ(j.swingLimit, 30.0f);
                              EXPECT_FLOAT_EQ(j.swingLimit2, 15.0f);
                              // The limits 30, 15 and 10 all differ, so a mix-up among the three
                              // shows.
                              EXPECT_FLOAT_EQ(j.twistLimit, 10.0f);
                              EXPECT_TRUE(j.collideConnected);
                          },
                          R"({"type": "PhysicsBody"})")),
    [](const auto& p) { return p.param.type; });

INSTANTIATE_TEST_SUITE_P(
    Drawing, RoundTripTest,
    ::testing::Values(
        Case<MeshRenderer>(
            "MeshRenderer",
            R"({"mesh": "meshes/m.mesh.json", "materials": ["materials/a.material.json", null, "materials/b.material.json"]})",
            [](const MeshRenderer& r, const Loaded& loaded) {
                EXPECT_EQ(r.mesh, loaded.Asset<Mesh>("meshes/m.mesh.json"));
                // ASSERT guards the indexing below; a shorter list would be read past its end.
                ASSERT_EQ(r.materials.size(), 3u);
                EXPECT_EQ(r.materials[0], loaded.Asset<Material>("materials/a.material.json"));
                // An empty slot keeps its place. If the writer dropped it, material b would move
                // to index 1 and the size would be 2.
                EXPECT_EQ(r.materials[1], nullptr);
                EXPECT_EQ(r.materials[2], loaded.Asset<Material>("materials/b.material.json"));
            }),
        Case<SkinnedMeshRenderer>("SkinnedMeshRenderer",
                                  R"({"mesh": "meshes/m.mesh.json", "bones": [{"ref": "bone"}, null, {"ref": "anchor"}],
                                      "materials": ["materials/a.material.json"]})",
                                  [](const SkinnedMeshRenderer& r, const Loaded& loaded) {
                                      EXPECT_EQ(r.mesh, loaded.Asset<Mesh>("meshes/m.mesh.json"));
                                      ASSERT_EQ(r.bones.size(), 3u);
                                      // The bones cover a child of the subject, an empty slot and
                                      // an object outside the subject, so references within and
                                      // across roots both have to come back.
                                      EXPECT_EQ(r.bones[0].Get(), loaded.Object("Subject").GetTransform().Find("bone"));
                                      EXPECT_EQ(r.bones[1].Get(), nullptr);
                                      EXPECT_EQ(r.bones[2].Get(), loaded.TransformOf("Anchor"));
                                      ASSERT_EQ(r.materials.size(), 1u);
                                  }),
        Case<SpriteRenderer>("SpriteRenderer",
                             R"({"sprite": "sprites/s.sprite.json", "color": [0.5, 0.25, 1, 0.5], "size": [2, 0.5],
                                 "facing": "Camera", "materials": ["materials/b.material.json"]})",
                             [](const SpriteRenderer& r, const Loaded& loaded) {
                                 EXPECT_EQ(r.sprite, loaded.Asset<Sprite>("sprites/s.sprite.json"));
                                 EXPECT_EQ(r.color, glm::vec4(0.5f, 0.25f, 1, 0.5f));
                                 EXPECT_EQ(r.size, glm::vec2(2, 0.5f));
                                 EXPECT_EQ(r.facing, SpriteFacing::Camera);
                                 ASSERT_EQ(r.materials.size(), 1u);
                             }),
        Case<LineDrawing>("LineDrawing",
                          R"({"points": [[0, 0, 0], [1, 2, 3]], "pointColors": [[1, 0, 0, 1], [0, 1, 0, 0.5]],
                              "color": [0.5, 0.5, 1, 1], "width": 0.25, "worldSpace": false, "loop": true})",
                          [](const LineDrawing& l, const Loaded&) {
                              // The outer parentheses keep the commas between the braces from
                              // being taken as macro arguments.
                              EXPECT_EQ(l.points, (std::vector<glm::vec3>{{0, 0, 0}, {1, 2, 3}}));
                              EXPECT_EQ(l.pointColors, (std::vector<glm::vec4>{{1, 0, 0, 1}, {0, 1, 0, 0.5f}}));
                              EXPECT_EQ(l.color, glm::vec4(0.5f, 0.5f, 1, 1));
                              EXPECT_FLOAT_EQ(l.width, 0.25f);
                              EXPECT_FALSE(l.worldSpace);
                              EXPECT_TRUE(l.loop);
                          }),
        Case<DirectionalLight>("DirectionalLight", R"({"color": [1, 0.5, 0.25], "intensity": 2})",
                               [](const DirectionalLight& d, const Loaded&) {
                                   EXPECT_EQ(d.color, glm::vec3(1, 0.5f, 0.25f));
                                   EXPECT_FLOAT_EQ(d.intensity, 2.0f);
                               }),
        Case<ParticleEffect>(
            "ParticleEffect",
            R"({"playOnEnable": false, "looping": false, "duration": 2, "rate": 20, "burstCount": 7, "burstTime": 0.5,
                "maxParticles": 300, "startLifetime": 1.5, "lifetimeJitter": 0.25, "startSpeed": 3, "speedJitter": 0.125,
                "startSize": 0.5, "startColor": [1, 0, 0, 1], "startColorAlt": [0, 0, 1, 1], "direction": [1, 0, 0],
                "spreadAngle": 40, "emitRadius": 0.75, "gravity": [0, -2, 0], "colorOverLifeStart": [1, 1, 1, 0.5],
                "colorOverLifeEnd": [1, 1, 1, 0], "sizeOverLifeStart": 0.5, "sizeOverLifeEnd": 2, "worldSpace": false,
                "seed": 42, "destroyWhenDone": true, "material": "materials/b.material.json"})",
            [](const ParticleEffect& p, const Loaded& loaded) {
                EXPECT_FALSE(p.playOnEnable);
                EXPECT_FALSE(p.looping);
                EXPECT_FLOAT_EQ(p.duration, 2.0f);
                EXPECT_FLOAT_EQ(p.rate, 20.0f);
                // The integers 7, 300 and 42 differ, so burstCount, maxParticles and seed cannot
                // stand in for one another unnoticed.
                EXPECT_EQ(p.burstCount, 7);
                EXPECT_FLOAT_EQ(p.burstTime, 0.5f);
                EXPECT_EQ(p.maxParticles, 300);
                EXPECT_FLOAT_EQ(p.startLifetime, 1.5f);
                EXPECT_FLOAT_EQ(p.lifetimeJitter, 0.25f);
                EXPECT_FLOAT_EQ(p.startSpeed, 3.0f);
                EXPECT_FLOAT_EQ(p.speedJitter, 0.125f);
                EXPECT_FLOAT_EQ(p.startSize, 0.5f);
                EXPECT_EQ(p.startColor, glm::vec4(1, 0, 0, 1));
                EXPECT_EQ(p.startColorAlt, glm::vec4(0, 0, 1, 1));
                EXPECT_EQ(p.direction, glm::vec3(1, 0, 0));
                EXPECT_FLOAT_EQ(p.spreadAngle, 40.0f);
                EXPECT_FLOAT_EQ(p.emitRadius, 0.75f);
                EXPECT_EQ(p.gravity, glm::vec3(0, -2, 0));
                EXPECT_EQ(p.colorOverLifeStart, glm::vec4(1, 1, 1, 0.5f));
                // Differs from the start colour in alpha alone, 0 against 0.5.
                EXPECT_EQ(p.colorOverLifeEnd, glm::vec4(1, 1, 1, 0));
                EXPECT_FLOAT_EQ(p.sizeOverLifeStart, 0.5f);
                EXPECT_FLOAT_EQ(p.sizeOverLifeEnd, 2.0f);
                EXPECT_FALSE(p.worldSpace);
                EXPECT_EQ(p.seed, 42);
                EXPECT_TRUE(p.destroyWhenDone);
                EXPECT_EQ(p.material, loaded.Asset<Material>("materials/b.material.json"));
            }),
        Case<VirtualCamera>("VirtualCamera",
                            R"({"priority": 20, "follow": {"ref": "anchor"}, "followOffset": [0, 2, -4],
                                "followDamping": 0.5, "lookAt": {"ref": "body"}, "fieldOfView": 45})",
                            [](const VirtualCamera& v, const Loaded& loaded) {
                                EXPECT_EQ(v.priority, 20);
                                EXPECT_EQ(v.follow.Get(), loaded.TransformOf("Anchor"));
                                EXPECT_EQ(v.followOffset, glm::vec3(0, 2, -4));
                                EXPECT_FLOAT_EQ(v.followDamping, 0.5f);
                                // Follow and look-at lead to different objects, so swapping the
                                // two would show.
                                EXPECT_EQ(v.lookAt.Get(), loaded.TransformOf("Body"));
                                EXPECT_FLOAT_EQ(v.fieldOfView, 45.0f);
                            })),
    [](const auto& p) { return p.param.type; });

// BezierPath sets no fields, so its row shows that the type itself survives the trip and that an
// empty "fields" object is accepted.
INSTANTIATE_TEST_SUITE_P(
    Animation, RoundTripTest,
    ::testing::Values(
        Case<Animator>("Animator", R"({"controller": "animation/c.controller.json", "speed": 1.5})",
                       [](const Animator& a, const Loaded& loaded) {
                           EXPECT_EQ(a.controller, loaded.Asset<AnimationController>("animation/c.controller.json"));
                           EXPECT_FLOAT_EQ(a.speed, 1.5f);
                       }),
        Case<ClipPlayer>("ClipPlayer", R"({"clip": "animation/k.clip.json", "playOnEnable": false, "speed": 2})",
                         [](const ClipPlayer& p, const Loaded& loaded) {
                             EXPECT_EQ(p.clip, loaded.Asset<MotionClip>("animation/k.clip.json"));
                             EXPECT_FALSE(p.playOnEnable);
                             EXPECT_FLOAT_EQ(p.speed, 2.0f);
                             // Looks at behaviour and not at a stored field: with playOnEnable
                             // written as false, loading must not have started the clip.
                             EXPECT_FALSE(p.IsPlaying());
                         }),
        Case<BezierPath>("BezierPath", "{}", [](const BezierPath& p, const Loaded&) { EXPECT_EQ(p.PointCount(), 0u); }),
        Case<PathPoint>("PathPoint", R"({"handleIn": [0, 0, -1], "handleOut": [0, 0.5, 2], "handleStyle": "Independent"})",
                        [](const PathPoint& p, const Loaded&) {
                            EXPECT_EQ(p.handleIn, glm::vec3(0, 0, -1));
                            EXPECT_EQ(p.handleOut, glm::vec3(0, 0.5f, 2));
                            EXPECT_EQ(p.handleStyle, PathHandleStyle::Independent);
                        })),
    [](const auto& p) { return p.param.type; });

INSTANTIATE_TEST_SUITE_P(
    Overlay, RoundTripTest,
    ::testing::Values(
        Case<Canvas>("Canvas", R"({"referenceSize": [720, 1280], "sortOrder": 3})",
                     [](const Canvas& c, const Loaded&) {
                         EXPECT_EQ(c.referenceSize, glm::vec2(720, 1280));
                         EXPECT_EQ(c.sortOrder, 3);
                     }),
        Case<UiRect>("UiRect",
                     R"({"anchorMin": [0, 0.25], "anchorMax": [1, 0.75], "pivot": [0, 1], "anchoredPosition": [10, -20],
                         "size": [300, 40]})",
                     [](const UiRect& r, const Loaded&) {
                         // All five pairs differ, so two fields registered on each other's members
                         // cannot pass.
                         EXPECT_EQ(r.anchorMin, glm::vec2(0, 0.25f));
                         EXPECT_EQ(r.anchorMax, glm::vec2(1, 0.75f));
                         EXPECT_EQ(r.pivot, glm::vec2(0, 1));
                         EXPECT_EQ(r.anchoredPosition, glm::vec2(10, -20));
                         EXPECT_EQ(r.size, glm::vec2(300, 40));
                     }),
        Case<Image>("Image", R"({"color": [0, 0.5, 1, 0.25], "sprite": "sprites/s.sprite.json", "catchesPointer": false})",
                    [](const Image& i, const Loaded& loaded) {
                        EXPECT_EQ(i.color, glm::vec4(0, 0.5f, 1, 0.25f));
                        EXPECT_EQ(i.sprite, loaded.Asset<Sprite>("sprites/s.sprite.json"));
                        EXPECT_FALSE(i.catchesPointer);
                    }),
        Case<TextLabel>("TextLabel",
                        R"({"text": "Ave", "font": "DejaVuSans-Bold", "fontSize": 48, "color": [1, 1, 0, 1],
                            "alignment": "BottomRight", "outlineColor": [0, 0, 1, 1], "outlineWidth": 2, "catchesPointer": true})",
                        [](const TextLabel& label, const Loaded&) {
                            EXPECT_EQ(label.text, "Ave");
                            // Compared as plain text: unlike a sprite, the font is given as a name
                            // and not as an asset path.
                            EXPECT_EQ(label.font, "DejaVuSans-Bold");
                            EXPECT_FLOAT_EQ(label.fontSize, 48.0f);
                            EXPECT_EQ(label.color, glm::vec4(1, 1, 0, 1));
                            EXPECT_EQ(label.alignment, TextAlignment::BottomRight);
                            EXPECT_EQ(label.outlineColor, glm::vec4(0, 0, 1, 1));
                            EXPECT_FLOAT_EQ(label.outlineWidth, 2.0f);
                            // Written true here and false in the Image, TouchArea and CanvasGroup
                            // rows, so both values of the flag make the trip.
                            EXPECT_TRUE(label.catchesPointer);
                        }),
        Case<TouchArea>("TouchArea", R"({"catchesPointer": false})",
                        [](const TouchArea& area, const Loaded&) { EXPECT_FALSE(area.catchesPointer); }),
        Case<Button>("Button", std::string(R"({"interactable": false, "onClick": )") + kCalls + "}",
                     [](const Button& b, const Loaded& loaded) {
                         EXPECT_FALSE(b.interactable);
                         ExpectCallsToRelay(b.onClick, loaded);
                     }),
        Case<PressBinding>(
            "PressBinding",
            std::string(R"({"onPointerDown": )") + kCalls +
                R"(, "onPointerUp": [{"target": {"ref": "relay"}, "component": "Image", "method": "SetAlpha", "argument": 0.5}]})",
            [](const PressBinding& p, const Loaded& loaded) {
                ExpectCallsToRelay(p.onPointerDown, loaded);
                // The two lists hold different methods, Fire and SetAlpha, so down and up cannot
                // be exchanged unnoticed.
                ASSERT_EQ(p.onPointerUp.Size(), 1u);
                EXPECT_EQ(p.onPointerUp.Calls()[0].target.Get(), &loaded.Object("Relay"));
                EXPECT_EQ(p.onPointerUp.Calls()[0].method, "SetAlpha");
                EXPECT_FLOAT_EQ(p.onPointerUp.Calls()[0].argument.floatValue, 0.5f);
            }),
        Case<PositionConstraint>(
            "PositionConstraint",
            R"({"sources": [{"transform": {"ref": "anchor"}, "weight": 0.5}, {"transform": {"ref": "body"}}]})",
            [](const PositionConstraint& p, const Loaded& loaded) {
                ASSERT_EQ(p.sources.size(), 2u);
                EXPECT_EQ(p.sources[0].transform.Get(), loaded.TransformOf("Anchor"));
                EXPECT_FLOAT_EQ(p.sources[0].weight, 0.5f);
                EXPECT_EQ(p.sources[1].transform.Get(), loaded.TransformOf("Body"));
                // The second source leaves its weight out. It reads as 1 on the first load, and
                // has to do so again whether or not the writer writes it.
                EXPECT_FLOAT_EQ(p.sources[1].weight, 1.0f);
            }),
        Case<CanvasGroup>("CanvasGroup", R"({"alpha": 0.5, "catchesPointer": false})",
                          [](const CanvasGroup& g, const Loaded&) {
                              EXPECT_FLOAT_EQ(g.alpha, 0.5f);
                              EXPECT_FALSE(g.catchesPointer);
                          }),
        Case<CallRelay>("CallRelay", std::string(R"({"once": true, "calls": )") + kCalls + "}",
                        [](const CallRelay& r, const Loaded& loaded) {
                            EXPECT_TRUE(r.once);
                            // The relay on the subject points to the one on the Relay object. The
                            // call is only stored; nothing fires it in this test.
                            ExpectCallsToRelay(r.calls, loaded);
                        })),
    [](const auto& p) { return p.param.type; });

// The switch every component has: a collider written switched off takes no part in physics until
// code switches it on, and is written back switched off.
TEST(ComponentSwitchTest, AColliderWrittenSwitchedOffStaysOutOfPhysicsUntilSwitchedOn) {
    test::TempAssets files;
    files.Write("scenes/zone.scene.json", R"({"objects": [
        {"name": "Zone", "components": [{"type": "CollisionSphere", "enabled": false, "fields": {"trigger": true}}]},
        {"name": "Crate", "components": [{"type": "CollisionBox"}]}
    ]})");
    Engine engine;
    AssetLibrary& assets = engine.Director().Assets();
    assets.SetRoot(files.Root());
    // Called without an error list, so a refused load shows here only as a null scene.
    Scene* scene = engine.Director().LoadNow("zone");
    ASSERT_NE(scene, nullptr);
    // Stays in use after the second load below, which adds a scene and leaves this one in place.
    SceneObject& zone = *scene->FindRoot("Zone");
    std::vector<std::string> journal;
    zone.AddComponent<test::PhysicsJournal>(journal);
    auto& sphere = *zone.GetComponent<CollisionSphere>();
    EXPECT_FALSE(sphere.Enabled());
    // No transforms are written, so the two objects share one position and their shapes overlap
    // from the start. Five steps would record a contact if the sphere took part.
    for (int i = 0; i < 5; ++i) engine.Tick(1.0f / 60.0f);
    EXPECT_TRUE(journal.empty());

    // Written while the sphere is off, so the switch itself has to reach the file.
    files.Write("scenes/again.scene.json", WriteSceneFile(*scene, assets));
    Scene* again = engine.Director().LoadNow("again");
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->FindRoot("Zone")->GetComponent<CollisionSphere>()->Enabled());

    // Switches on the sphere of the first scene only; the one in the second scene stays off.
    sphere.SetEnabled(true);
    for (int i = 0; i < 5; ++i) engine.Tick(1.0f / 60.0f);
    // The one active trigger overlaps two crates, one in each scene, so there are two entries.
    // They read alike, so their order does not matter, and five steps add no repeats while the
    // overlap lasts.
    EXPECT_EQ(journal, (std::vector<std::string>{"Zone+Crate", "Zone+Crate"}));  // both scenes' crates
}

}  // namespace
}  // namespace legion
