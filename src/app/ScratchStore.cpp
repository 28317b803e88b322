/*
 * Gives a run a locked temporary folder and points the process-wide data folder and Prefs at it
 * until the store is destroyed. Make sweeps out old folders with the same prefix, creates and
 * locks a new one, and hands both to the constructor, which does the switch. The destructor undoes
 * this in reverse and lets go of the lock last.
 */
#include "app/ScratchStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/core/Log.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/Prefs.h"

namespace fs = std::filesystem;

namespace {

// Removes the scratch folders of runs that were killed. A live run holds its folder locked; a
// folder is only judged once it is a minute old, so that one just made and not yet locked by its
// run is left alone.
void RemoveLeftBehind(const fs::path& temp, const std::string& prefix) {
  std::error_code ec;
  for (fs::directory_iterator it(temp, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path folder = it->path();
    if (folder.filename().string().rfind(prefix, 0) != 0) continue;
    // O_NOFOLLOW makes a symbolic link fail to open, so the owner, age and lock checks below apply
    // to a real folder.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    const bool oursAndOld = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && ::time(nullptr) - st.st_mtime > 60;
    // The system drops a lock when its process dies, so a killed run's folder can be locked here,
    // while a live run's fails at once instead of waiting.
    if (oursAndOld && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      std::error_code removeError;
      fs::remove_all(folder, removeError);
      if (removeError) {
        qv::Log::Write("cannot remove the left-behind scratch folder " + folder.string() + ": " + removeError.message());
      }
    }
    ::close(fd);
  }
}

}  // namespace

std::unique_ptr<ScratchStore> ScratchStore::Make(const std::string& use, std::string& error) {
  std::error_code ec;
  const fs::path temp = fs::temp_directory_path(ec);
  if (ec) {
    error = "no temporary folder for the " + use + "'s store: " + ec.message();
    return nullptr;
  }
  const std::string prefix = "quorvex-" + use + "-";
  RemoveLeftBehind(temp, prefix);
  // mkdtemp writes the final name over the six X's in place.
  std::string dir = (temp / (prefix + "XXXXXX")).string();
  if (!::mkdtemp(dir.data())) {
    error = "cannot make a folder for the " + use + "'s store in " + temp.string() + ": " + std::strerror(errno);
    return nullptr;
  }
  const int lock = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
    // The message is built before the clean-up, whose calls could change errno.
    error = "cannot hold the folder of the " + use + "'s store " + dir + ": " + std::strerror(errno);
    if (lock >= 0) ::close(lock);
    ::rmdir(dir.c_str());
    return nullptr;
  }
  return std::unique_ptr<ScratchStore>(new ScratchStore(dir, lock));
}

// previous_ is read in the initializer list, before the body changes the data folder.
ScratchStore::ScratchStore(fs::path dir, int lock) : dir_(std::move(dir)), lock_(lock), previous_(qv::DataFolder()) {
  qv::SetDataFolder(dir_.string());
  qv::Prefs::Open((dir_ / "prefs.json").string());
}

// Prefs closes first, while the folder of its file still exists.
ScratchStore::~ScratchStore() {
  qv::Prefs::Close();
  qv::SetDataFolder(previous_);
  std::error_code ec;
  fs::remove_all(dir_, ec);
  if (ec) qv::Log::Write("cannot remove the scratch folder " + dir_.string() + ": " + ec.message());
  ::close(lock_);
}
