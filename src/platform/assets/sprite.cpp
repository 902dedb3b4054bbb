/*
 * Turns a small JSON description into a Sprite: a name, a region and a texture fetched through the
 * asset library. The registration at the end ties LoadSprite to its file suffix. Problems go into
 * one sink while reading carries on, so a single load can report several mistakes, and the sprite
 * is built last, once its texture is in hand.
 */
#include "platform/assets/sprite.h"

#include <nlohmann/json.hpp>

#include "platform/assets/asset_library.h"
#include "platform/assets/asset_load_context.h"
#include "platform/assets/asset_path.h"
#include "platform/assets/json_document.h"
#include "platform/assets/json_value_reader.h"
#include "platform/reflect/registration.h"

namespace legion {

namespace {

// The strict order covers the bounds not tested here: left < right <= 1 keeps left below 1 too. An
// empty region such as left = right = 0.5 fails, and so does a NaN, which compares false with
// everything.
bool UvRectFits(const glm::vec4& r) {
    const bool inside = r.x >= 0.0f && r.y >= 0.0f && r.z <= 1.0f && r.w <= 1.0f;
    return inside && r.x < r.z && r.y < r.w;
}

// {"name": ..., "texture": "textures/x.png", "uvRect": [left, bottom, right, top]}
std::shared_ptr<Sprite> LoadSprite(AssetLoadContext& context) {
    Json doc;
    if (!ParseAssetJson(context, doc)) return nullptr;
    ErrorSink sink(context.Path(), context.Errors());
    const JsonValueReader read(sink);
    if (!read.Object(doc, "", {"name", "texture", "uvRect"}, "an object with \"texture\" and \"uvRect\"")) return nullptr;

    std::string name = AssetNameOf(context.Path());
    if (const Json* n = JsonValueReader::Member(doc, "name")) read.String(*n, "name", name);
    std::shared_ptr<const Texture> texture;
    if (const Json* t = JsonValueReader::Member(doc, "texture")) {
        std::string path;
        if (read.String(*t, "texture", path)) {
            if (const std::string bad = AssetPathProblem(path); !bad.empty()) {
                sink.Add("texture", bad);
            } else {
                texture = context.Library().Load<Texture>(path, context.Errors());
                if (!texture) sink.Add("texture", "could not load the texture " + Quote(path));
            }
        }
    } else {
        sink.Add("", "missing \"texture\"");
    }
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};
    // The range test runs only once four numbers have been read, so a malformed value is not also
    // reported as out of range.
    if (const Json* r = JsonValueReader::Member(doc, "uvRect");
        r && read.Floats(*r, "uvRect", 4, &uvRect.x, " [left, bottom, right, top]") && !UvRectFits(uvRect)) {
        sink.Add("uvRect", "expected left < right and bottom < top, each from 0 to 1");
    }
    if (!texture) return nullptr;
    // Sprites share their texture with every other user of the file.
    auto sprite = std::make_shared<Sprite>(std::const_pointer_cast<Texture>(texture), name);
    sprite->uvRect = uvRect;
    return sprite;
}

}  // namespace

LEGION_REGISTER_ASSET_TYPE(Sprite, "sprite", ".sprite.json", LoadSprite);

}  // namespace legion
