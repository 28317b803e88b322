#pragma once

#include <string>

namespace qv {

// The folder the game keeps its files in, always ending with '/'. In order of precedence: the
// folder given to SetDataFolder, $QUORVEX_DATA_DIR (tests, CI), $XDG_DATA_HOME/quorvex/,
// ~/.local/share/quorvex/. The folder may not exist yet; whoever writes there creates it.
std::string DataFolder();

// An empty path removes the override.
void SetDataFolder(std::string path);

}  // namespace qv
