#pragma once

namespace qv {

// In a browser the data folder is kept in the browser's own storage (the page mounts it before
// the game starts); a file written there is kept once this has been called after it.
void KeepInBrowser();

}  // namespace qv
