/*
 * Loads object templates and copies them into scenes. The loader parses a file's text into a plan,
 * which the template holds as shared and constant, so repeated copies are built from the same
 * data. The CreateCopy overloads differ in how they choose the scene and place the root, but each
 * has SceneBuilder build the objects inside an engine batch.
 */
#include "platform/assets/object_template.h"

#include "platform/assets/asset_library.h"
#include "platform/assets/asset_parser.h"
#include "platform/engine/engine.h"
#include "platform/reflect/registration.h"
#include "platform/core/scene.h"
#include "platform/assets/scene_builder.h"
#include "platform/core/scene_object.h"
#include "platform/assets/scene_plan.h"

namespace legion {

namespace {

std::shared_ptr<ObjectTemplate> LoadObjectTemplate(AssetLoadContext& context) {
    std::shared_ptr<const FilePlan> content =
        ParseTemplateText(context.Library(), context.Path(), context.Text(), context.Errors());
    // No plan means no template; the parser was given the context's error list.
    if (!content) return nullptr;
    return std::make_shared<ObjectTemplate>(std::move(content), context.Path());
}

}  // namespace

LEGION_REGISTER_ASSET_TYPE(ObjectTemplate, "template", ".prefab.json", LoadObjectTemplate);

ObjectTemplate::ObjectTemplate(std::shared_ptr<const FilePlan> checkedContent, std::string assetPath)
    : content(std::move(checkedContent)), path(std::move(assetPath)) {}

ObjectTemplate::~ObjectTemplate() = default;

SceneObject& ObjectTemplate::CreateCopy(Scene& scene) const {
    Engine& engine = scene.GetEngine();
    engine.BeginBatch();
    SceneObject& root = SceneBuilder::BuildTemplate(*content, scene);
    engine.EndBatch();
    return root;
}

SceneObject& ObjectTemplate::CreateCopy(SceneObject* parent) const {
    // Without a parent the scene comes from the current engine, so there must be one.
    Scene& scene = parent ? parent->GetScene() : Engine::Current()->ActiveScene();
    Engine& engine = scene.GetEngine();
    engine.BeginBatch();
    SceneObject& root = SceneBuilder::BuildTemplate(*content, scene);
    // Parenting belongs inside the batch, since created hooks are promised a complete copy.
    if (parent) root.SetParent(parent, true);
    engine.EndBatch();
    return root;
}

SceneObject& ObjectTemplate::CreateCopy(SceneObject* parent, const glm::vec3& position, const glm::quat& rotation) const {
    Scene& scene = parent ? parent->GetScene() : Engine::Current()->ActiveScene();
    Engine& engine = scene.GetEngine();
    engine.BeginBatch();
    SceneObject& root = SceneBuilder::BuildTemplate(*content, scene);
    if (parent) root.SetParent(parent, true);
    // Replaces the pose the template gave its root, before the batch ends.
    root.GetTransform().SetPositionAndRotation(position, rotation);
    engine.EndBatch();
    return root;
}

}  // namespace legion
