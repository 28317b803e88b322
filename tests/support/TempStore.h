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

 private:
  std::string path_;
};
