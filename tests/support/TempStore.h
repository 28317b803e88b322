#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/prefs/Prefs.h"

// A stored-settings file of the test's own, removed afterwards, so no test sees another's values.
class TempStore {
 public:
  explicit TempStore(const std::string& tag = "store")
      : path_((std::filesystem::temp_directory_path() / (tag + "-" + std::to_string(::getpid()) + ".json")).string()) {
    std::filesystem::remove(path_);
    qv::Prefs::Open(path_);
  }
  ~TempStore() {
    qv::Prefs::Close();
    std::filesystem::remove(path_);
  }
  TempStore(const TempStore&) = delete;
  TempStore& operator=(const TempStore&) = delete;

  // Reads the file back as a fresh start of the game would.
  void Reopen() const { qv::Prefs::Open(path_); }
  // Reads the file back as the next start after the game was killed would: writes that were not
  // saved are lost. (Opening a file saves the unsaved writes to the one open before, so the file
  // as it is on disk is opened under another name first.)
  void ReopenAfterAKill() const {
    namespace fs = std::filesystem;
    const std::string onDisk = path_ + ".on-disk";
    fs::copy_file(path_, onDisk, fs::copy_options::overwrite_existing);
    qv::Prefs::Open(onDisk);
    fs::rename(onDisk, path_);
    qv::Prefs::Open(path_);
    std::error_code ignored;
    fs::remove(onDisk, ignored);
  }

 private:
  std::string path_;
};
