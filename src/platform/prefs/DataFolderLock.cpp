/*
 * Claims a folder for this process by creating it, opening a lock file inside and taking a lock on
 * that descriptor without waiting.
 */
#include "platform/prefs/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace qv {

FolderLock LockDataFolder(const std::string& folder, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = "creating " + folder + ": " + ec.message();
    return FolderLock::Unavailable;
  }
  const std::string path = (std::filesystem::path(folder) / kLockFileName).string();
  // O_NOFOLLOW refuses a link in the file's place; O_CLOEXEC keeps a program started later from
  // inheriting the descriptor and holding the lock on.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = "opening " + path + ": " + std::strerror(errno);
    return FolderLock::Unavailable;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, because close may overwrite errno.
    const int why = errno;
    ::close(fd);
    // Here `error` is left as it was.
    if (why == EWOULDBLOCK) return FolderLock::TakenByAnother;
    error = "locking " + path + ": " + std::strerror(why);
    return FolderLock::Unavailable;
  }
  // The descriptor stays open until the process ends: closing it would release the lock.
  return FolderLock::Held;
}

}  // namespace qv
