#pragma once

#include <string>

namespace boards {

// The version of what a run plays: SHA-256 over the game's version, the replay format's version
// and every file of the assets folder (its path within the folder, then its bytes), in path order.
// Two builds with the same version play a replay alike; a run recorded on any other content is
// refused. Empty, with the reason in `error`, when a file cannot be read.
std::string ContentVersion(const std::string& assetsDir, std::string& error);

}  // namespace boards
