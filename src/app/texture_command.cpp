/*
 * Makes the content textures and writes each as a PNG at its own path under the asset folder, with
 * one line of output per picture. A failed picture is counted and the rest are still tried.
 */
#include "app/texture_command.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/content_textures.h"
#include "app/device/png_file.h"
#include "platform/assets/texture.h"

namespace legion::app {

int RunWriteTextures(const Options& options) {
    int failures = 0;
    for (const ContentTexture& picture : MakeContentTextures()) {
        const std::filesystem::path file = std::filesystem::path(options.assetDir) / picture.path;
        std::error_code ec;
        // The error code is not read: it keeps the call from throwing, and the outcome is judged
        // by WritePng's answer.
        std::filesystem::create_directories(file.parent_path(), ec);
        const Texture& t = *picture.texture;
        const std::string problem = WritePng(file, t.Width(), t.Height(), t.Pixels());
        if (problem.empty()) {
            std::printf("legion: wrote %s\n", file.string().c_str());
        } else {
            std::fprintf(stderr, "legion: %s\n", problem.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace legion::app
