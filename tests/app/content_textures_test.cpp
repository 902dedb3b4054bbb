#include <gtest/gtest.h>

#include <cstdlib>

#include "app/content_textures.h"
#include "platform/assets/asset_library.h"
#include "platform/assets/texture.h"

namespace legion::app {
namespace {

// The pictures under assets/textures/ must be what their recipes make; after changing a recipe,
// `legion --write-textures` writes them again.
TEST(ContentTexturesTest, TheFilesUnderTheAssetFolderAreWhatTheRecipesMake) {
    AssetLibrary assets;
    for (const ContentTexture& made : MakeContentTextures()) {
        AssetErrors errors;
        const auto file = assets.Load<Texture>(made.path, errors);
        ASSERT_NE(file, nullptr) << made.path << (errors.empty() ? "" : ": " + errors[0].ToString());
        ASSERT_EQ(file->Width(), made.texture->Width()) << made.path;
        ASSERT_EQ(file->Height(), made.texture->Height()) << made.path;
        // A level either way allows for rounding on another machine; anything more is a changed recipe.
        int differing = 0;
        const auto& a = file->Pixels();
        const auto& b = made.texture->Pixels();
        for (size_t i = 0; i < a.size(); ++i) differing += std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i])) > 1;
        EXPECT_EQ(differing, 0) << made.path << " differs from its recipe; run legion --write-textures";
    }
}

}  // namespace
}  // namespace legion::app
