#include "platform/services/browser_storage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace legion {

void PersistBrowserStorage() {
#ifdef __EMSCRIPTEN__
    // The page defines how (web/index.html); node's programs write the real files and have none.
    // The body is JavaScript, which the C++ formatter would break.
    // clang-format off
    EM_ASM({
        if (Module["persistStorage"]) Module["persistStorage"]();
    });
    // clang-format on
#endif
}

}  // namespace legion
