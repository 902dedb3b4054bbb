#include "platform/services/browser_storage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace legion {

void PersistBrowserStorage() {
#ifdef __EMSCRIPTEN__
    // The page defines how (web/index.html); node's programs write the real files and have none.
    EM_ASM({
        if (Module["persistStorage"]) Module["persistStorage"]();
    });
#endif
}

}  // namespace legion
