#pragma once

#include <string>
#include <string_view>

namespace qv {

// The folder the game keeps its files in, always ending with '/'. In order of precedence: the
// folder given to SetDataFolder, $QUORVEX_DATA_DIR (tests, CI), $XDG_DATA_HOME/quorvex/,
// ~/.local/share/quorvex/. The folder may not exist yet; whoever writes there creates it.
std::string DataFolder();

// An empty path removes the override.
void SetDataFolder(std::string path);

// `path` as the player is shown it: a file in `folder` (the data folder unless another is given)
// as "<data>/" and its place within the folder; anything else whole.
std::string ShownPath(std::string_view path, std::string_view folder);
std::string ShownPath(std::string_view path);

}  // namespace qv
