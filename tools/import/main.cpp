// legion-import MODEL ASSETS FOLDER: converts a glTF 2.0 model into the game's own files under
// ASSETS/FOLDER (see docs/content-generators.md), then loads what it wrote as the game would.
#include <cstdio>
#include <filesystem>
#include <string>

#include "import/gltf_importer.h"
#include "platform/assets/asset_library.h"
#include "platform/assets/object_template.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: legion-import MODEL.glb|MODEL.gltf ASSETS FOLDER\n"
                     "  writes FOLDER/NAME.prefab.json and its meshes, materials, pictures and clips\n"
                     "  under the asset folder ASSETS, NAME being FOLDER's last name\n");
        return 2;
    }
    const legion::import::ImportResult result = legion::import::ImportGltf(argv[1], argv[2], argv[3]);
    for (const std::string& note : result.notes) std::printf("%s\n", note.c_str());
    for (const std::string& error : result.errors) std::fprintf(stderr, "%s\n", error.c_str());
    if (!result.errors.empty()) return 1;
    // What was written must load through the game's own loaders, with every problem named.
    legion::AssetLibrary library(argv[2]);
    legion::AssetErrors errors;
    const auto loaded = library.Load<legion::ObjectTemplate>(result.templatePath, errors);
    for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.ToString().c_str());
    if (!loaded || !errors.empty()) return 1;
    std::printf("wrote %zu files; %s loads\n", result.written.size(), result.templatePath.c_str());
    return 0;
}
