#pragma once

#include <string>

namespace qv {

// Writes `text` as the whole new content of `path`, creating its folder: a complete file is
// written beside the old one, synced and renamed over it, so a crash leaves the old file or the
// new one, never a mix. On failure the reason is in `error` and the old file is untouched.
// The new file is written as `tempPath` (path + ".tmp" when empty); processes that may write the
// same file at once need temporary names of their own.
bool ReplaceFile(const std::string& path, const std::string& text, std::string& error,
                 const std::string& tempPath = "");

}  // namespace qv
