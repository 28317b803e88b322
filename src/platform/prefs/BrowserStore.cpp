/*
 * Hands saving to the page by calling its persistStore function.
 */
#include "platform/prefs/BrowserStore.h"

#include <emscripten.h>

namespace qv {

void KeepInBrowser() { EM_ASM(Module['persistStore']();); }

}  // namespace qv
