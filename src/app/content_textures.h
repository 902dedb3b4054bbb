#pragma once

#include <memory>
#include <string>
#include <vector>

namespace legion {
class Texture;
}

namespace legion::app {

// A picture of the game's content and where it lives under the asset folder.
struct ContentTexture {
    std::string path;  // "textures/blob_shadow.png"
    std::shared_ptr<Texture> texture;
};

// Every picture under assets/textures/, made by code: `legion --write-textures` writes them out,
// and a test checks that the files there are what these recipes make.
std::vector<ContentTexture> MakeContentTextures();

}  // namespace legion::app
