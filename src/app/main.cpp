#include <cstdio>
#include <optional>

#include "app/asset_check_command.h"
#include "app/asset_location.h"
#include "app/browser_driver.h"
#include "app/headless_driver.h"
#include "app/options.h"
#include "app/snap_command.h"
#include "app/texture_command.h"
#include "app/throw_away_folder.h"
#include "app/windowed_driver.h"
#include "platform/core/log.h"

namespace {

legion::LogLevel LevelNamed(const std::string& name, bool tool) {
    if (name == "error") return legion::LogLevel::Error;
    if (name == "warning") return legion::LogLevel::Warning;
    if (name == "info") return legion::LogLevel::Info;
    if (name == "debug") return legion::LogLevel::Debug;
    return tool ? legion::LogLevel::Info : legion::LogLevel::Warning;
}

int Run(const legion::app::Options& options) {
    using namespace legion::app;
    if (options.checkAssets) return RunAssetCheck(options);
    if (options.writeTextures) return RunWriteTextures(options);
    if (!options.snapScene.empty()) return RunSnap(options);
    if (options.probeDisplay) return CanOpenWindow() ? 0 : 1;
    if (options.headless) return RunHeadless(options);
#ifdef __EMSCRIPTEN__
    if (options.frames < 0) return RunInBrowser(options);
#endif
    return RunWindowed(options);
}

}  // namespace

int main(int argc, char** argv) {
    legion::app::Options options;
    if (auto code = legion::app::ParseOptions(argc, argv, options)) return *code;
    const bool tool = legion::app::IsToolRun(options);
    legion::Log::SetThreshold(LevelNamed(options.logLevel, tool));

    if (options.assetDir.empty()) {
        const auto found = legion::app::FindAssetFolder(legion::app::RunningExecutable());
        if (!found) {
            std::string tried;
            for (const auto& folder : legion::app::AssetFolderCandidates(legion::app::RunningExecutable())) {
                tried += (tried.empty() ? "" : ", ") + folder.string();
            }
            legion::Log::Error("no asset folder found (tried " + tried + "); name one with --assets DIR");
            return 2;
        }
        options.assetDir = found->string();
    }
    legion::Log::Debug("asset folder: " + options.assetDir);

    // A tool never plays from the player's progress unless told to.
    std::optional<legion::app::ThrowAwayFolder> scratch;
    if (tool && options.dataDir.empty()) {
        scratch.emplace();
        if (scratch->Path().empty()) return 2;
        options.dataDir = scratch->Path().string();
    }
    return Run(options);
}
