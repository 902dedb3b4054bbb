#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace legion::test {

// A throwaway asset folder with project settings, removed with everything in it at the end.
class TempAssets {
public:
    TempAssets() {
        std::string pattern = (std::filesystem::temp_directory_path() / "legion-assets-XXXXXX").string();
        root = mkdtemp(pattern.data());
        Write("project_settings.json", R"({
            "tags": ["Legion", "Hostage"],
            "layers": ["Default", "TransparentFX", "Ignore Raycast", "Water", "UI", "Actor", "Ground", "Ragdoll",
                       "Trigger", "Projectile", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
                       "", "", "", "", "", ""]
        })");
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;
    ~TempAssets() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    const std::string& Root() const { return root; }

    void Write(const std::string& path, const std::string& text) const {
        std::ofstream(FilePath(path), std::ios::binary) << text;
    }

    // Where a file at the asset path goes, its folder made, for writers of other kinds of file.
    std::filesystem::path FilePath(const std::string& path) const {
        std::filesystem::path file = std::filesystem::path(root) / path;
        std::filesystem::create_directories(file.parent_path());
        return file;
    }

private:
    std::string root;
};

}  // namespace legion::test
