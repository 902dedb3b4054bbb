#include <cstdio>

#include "app/asset_check_command.h"
#include "app/headless_driver.h"
#include "app/options.h"

int main(int argc, char** argv) {
    legion::app::Options options;
    if (auto code = legion::app::ParseOptions(argc, argv, options)) return *code;
    if (options.checkAssets) return legion::app::RunAssetCheck(options);
    if (options.probeDisplay) return 1;  // no window yet: callers fall back to the headless game
    if (!options.headless) {
        std::fprintf(stderr, "legion: no window can be opened in this build; try: legion --headless\n");
        return 1;
    }
    return legion::app::RunHeadless(options);
}
