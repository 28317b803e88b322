#pragma once

#include <string>

namespace qv {

enum class FolderLock { Held, TakenByAnother, Unavailable };

// Keeps every other game off `folder` for the life of this process: an exclusive flock on
// kLockFileName there, created if need be, released by the system when the process ends however
// it ends. Two games on one folder would each save over the other's progress.
// TakenByAnother: another process holds it. Unavailable: the lock file cannot be made (a folder
// that cannot be written, where no save can succeed either); the reason is in `error`.
// Call it once per process: a second call finds the folder taken.
FolderLock LockDataFolder(const std::string& folder, std::string& error);

inline constexpr const char* kLockFileName = "quorvex.lock";

}  // namespace qv
