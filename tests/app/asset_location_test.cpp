#include <gtest/gtest.h>

#include <fstream>

#include "app/asset_location.h"
#include "support/temp_folder.h"

namespace legion::test {
namespace {

namespace fs = std::filesystem;

void Touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "{}\n";
}

TEST(AssetLocation, AnInstalledGameFindsItsAssetsBesideItsFolderElseTheSourceTree) {
    TempFolder prefix;
    const fs::path program = prefix.Path() / "bin" / "legion";
    // Nothing installed yet: the developer's source tree.
    ASSERT_EQ(app::FindAssetFolder(program), fs::path(LEGION_ASSET_DIR));
    Touch(prefix.Path() / "share/legion/assets/project_settings.json");
    EXPECT_EQ(app::FindAssetFolder(program), prefix.Path() / "share/legion/assets");
    // A folder that is there but holds no project settings is not an asset folder.
    TempFolder other;
    fs::create_directories(other.Path() / "share/legion/assets");
    EXPECT_EQ(app::FindAssetFolder(other.Path() / "bin" / "legion"), fs::path(LEGION_ASSET_DIR));
}

TEST(AssetLocation, TheFontShippedInTheAssetsWinsOverTheSystemsCopy) {
    TempFolder assets;
    EXPECT_EQ(app::FontFile(assets.Path()).parent_path(), fs::path(LEGION_FONT_DIR));
    Touch(assets.Path() / "fonts/DejaVuSans-Bold.ttf");
    EXPECT_EQ(app::FontFile(assets.Path()), assets.Path() / "fonts/DejaVuSans-Bold.ttf");
}

}  // namespace
}  // namespace legion::test
