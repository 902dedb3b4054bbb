#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace legion::import {

// What one import wrote and what it could not bring over.
struct ImportResult {
    std::vector<std::string> errors;   // the import failed when there is any
    std::vector<std::string> notes;    // one line for each thing left behind
    std::vector<std::string> written;  // asset paths, in the order written
    std::string templatePath;          // the model's template, an asset path
};

// Reads a glTF 2.0 file (.gltf or .glb) and writes the game's own files for it under
// assets/folder: a template of its node tree (NAME.prefab.json, NAME being the folder's last
// name), a mesh per primitive, a material per material, a PNG per base-colour picture and a clip
// per animation. Everything is converted into the engine's axes: glTF's +x, the model's left,
// becomes -x.
ImportResult ImportGltf(const std::filesystem::path& model, const std::filesystem::path& assets, const std::string& folder);

}  // namespace legion::import
