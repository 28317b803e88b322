#pragma once

#include <string>

namespace qv {

// Who may read the file: everyone the folder lets in, or only its owner (a file holding a secret).
enum class FileAccess { Shared, OwnerOnly };

// Writes `text` as the whole new content of `path`, creating its folder: a complete file is
// written beside the old one, synced and renamed over it, so a crash leaves the old file or the
// new one, never a mix. On failure the reason is in `error` and the old file is untouched.
// The new file is created afresh under TemporaryName(path), never through whatever already has
// that name (a link planted there is removed, not followed).
bool ReplaceFile(const std::string& path, const std::string& text, std::string& error,
                 FileAccess access = FileAccess::Shared);

// The name ReplaceFile writes the new file under: path + ".tmp-" + this process's id, so games and
// test runs sharing a folder never write each other's temporary files.
std::string TemporaryName(const std::string& path);

}  // namespace qv
