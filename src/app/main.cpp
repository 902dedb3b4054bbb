/*
 * Parses the command line and hands over to one mode, whose result becomes the exit code. The
 * tests run in order and the first match wins, so asset commands come before any play.
 */
#include "app/asset_check_command.h"
#include "app/browser_driver.h"
#include "app/headless_driver.h"
#include "app/options.h"
#include "app/snap_command.h"
#include "app/texture_command.h"
#include "app/windowed_driver.h"

int main(int argc, char** argv) {
    legion::app::Options options;
    // A value here means the run is already over, including code 0 after --help.
    if (auto code = legion::app::ParseOptions(argc, argv, options)) return *code;
    if (options.checkAssets) return legion::app::RunAssetCheck(options);
    if (options.writeTextures) return legion::app::RunWriteTextures(options);
    if (!options.snapScene.empty()) return legion::app::RunSnap(options);
    if (options.probeDisplay) return legion::app::CanOpenWindow() ? 0 : 1;
    if (options.headless) return legion::app::RunHeadless(options);
#ifdef __EMSCRIPTEN__
    if (options.frames < 0) return legion::app::RunInBrowser(options);
#endif
    return legion::app::RunWindowed(options);
}
