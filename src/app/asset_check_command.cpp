/*
 * Runs the asset check and prints each problem to stderr but the summary to stdout, so a caller
 * can separate them, and derives the exit status from the error list.
 */
#include "app/asset_check_command.h"

#include <cstdio>

#include "platform/assets/asset_check.h"

namespace legion::app {

int RunAssetCheck(const Options& options) {
    const AssetCheckReport report = CheckAssetFolder(options.assetDir);
    for (const AssetError& e : report.errors) std::fprintf(stderr, "%s\n", e.ToString().c_str());
    std::printf("legion: checked %zu asset files in %s: %zu problem%s\n", report.filesChecked, options.assetDir.c_str(),
                report.errors.size(), report.errors.size() == 1 ? "" : "s");
    return report.errors.empty() ? 0 : 1;
}

}  // namespace legion::app
