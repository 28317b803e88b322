#include "platform/prefs/StoreFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/prefs/ReplaceFile.h"
#ifdef __EMSCRIPTEN__
#include "platform/prefs/BrowserStore.h"
#endif

namespace qv {
namespace {

std::string ErrnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno != EINTR) return false;
    if (n > 0) done += static_cast<size_t>(n);
  }
  return true;
}

// Creates `file` new: O_EXCL never opens what is already there, a link included. An entry left
// under that name (by a game of the same process id that was killed while saving, or planted) is
// removed once and the creation tried again.
int CreateNew(const std::string& file, mode_t mode) {
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(file.c_str(), flags, mode);
  if (fd < 0 && errno == EEXIST && ::unlink(file.c_str()) == 0) fd = ::open(file.c_str(), flags, mode);
  return fd;
}

bool WriteSynced(const std::string& file, const std::string& text, FileAccess access, std::string& error) {
  int fd = CreateNew(file, access == FileAccess::OwnerOnly ? 0600 : 0666);
  if (fd < 0) {
    error = ErrnoText("creating " + file);
    return false;
  }
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  if (!ok) error = ErrnoText("writing " + file);
  if (::close(fd) != 0 && ok) {
    error = ErrnoText("closing " + file);
    ok = false;
  }
  if (!ok) ::unlink(file.c_str());
  return ok;
}

bool SyncFolder(const std::string& folder, std::string& error) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = ErrnoText("opening " + folder);
    return false;
  }
  // Some file systems cannot sync a folder (EINVAL); the rename is then as durable as it gets.
  bool ok = ::fsync(fd) == 0 || errno == EINVAL;
  if (!ok) error = ErrnoText("flushing " + folder);
  ::close(fd);
  return ok;
}

}  // namespace

StoreRead ReadStoreFile(const std::string& path, std::string& text, std::string& error) {
  // O_NONBLOCK: opening a pipe for reading would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return StoreRead::Missing;
    error = errno == ELOOP ? "a link, not a file" : ErrnoText("opening");
    return StoreRead::Failed;
  }
  struct stat info {};
  StoreRead result = StoreRead::Read;
  if (::fstat(fd, &info) != 0) {
    error = ErrnoText("examining");
    result = StoreRead::Failed;
  } else if (!S_ISREG(info.st_mode)) {
    error = KindOf(info.st_mode);
    result = StoreRead::Failed;
  }
  char buffer[16384];
  while (result == StoreRead::Read) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<size_t>(n));
      // Checked as it is read: the file may grow while it is.
      if (text.size() > kMaxStoreBytes) {
        error = "larger than " + std::to_string(kMaxStoreBytes / (1024 * 1024)) + " MB";
        result = StoreRead::Failed;
      }
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      error = ErrnoText("reading");
      result = StoreRead::Failed;
    }
  }
  ::close(fd);
  if (result == StoreRead::Failed) text.clear();
  return result;
}

std::string KeepAside(const std::string& path, std::string& error) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string aside = path + ".broken-" + stamp;
  for (int n = 2; Exists(aside); ++n) aside = path + ".broken-" + stamp + "-" + std::to_string(n);
  if (std::rename(path.c_str(), aside.c_str()) != 0) {
    error = std::strerror(errno);
    return {};
  }
  return aside;
}

std::string TemporaryName(const std::string& path) { return path + ".tmp-" + std::to_string(::getpid()); }

// Syncs the new file before the rename and the folder after it, so that after a crash or power
// loss the file is the old one or the new one, whole.
bool ReplaceFile(const std::string& path, const std::string& text, std::string& error, FileAccess access) {
  std::filesystem::path folderPath = std::filesystem::path(path).parent_path();
  const std::string folder = folderPath.empty() ? "." : folderPath.string();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = "creating " + folder + ": " + ec.message();
    return false;
  }
  const std::string temp = TemporaryName(path);
  if (!WriteSynced(temp, text, access, error)) return false;
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    error = ErrnoText("renaming " + temp);
    ::unlink(temp.c_str());
    return false;
  }
  if (!SyncFolder(folder, error)) return false;
#ifdef __EMSCRIPTEN__
  KeepInBrowser();  // the browser's copy of the data folder is written back after every save
#endif
  return true;
}

}  // namespace qv
