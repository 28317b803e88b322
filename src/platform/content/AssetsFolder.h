#pragma once

#include <string>

namespace qv {

// The assets folder: $QUORVEX_ASSETS if set, else the assets installed beside an installed program
// (QV_INSTALLED_ASSETS, relative to the program's folder), else the repository's assets/
// (QV_ASSETS_DIR), which a program run where it was built uses.
std::string DefaultAssetsDir();

}  // namespace qv
