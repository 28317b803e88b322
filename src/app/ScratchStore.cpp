#include "app/ScratchStore.h"

#include <unistd.h>

#include "platform/prefs/DataFolder.h"
#include "platform/prefs/Prefs.h"

namespace fs = std::filesystem;

ScratchStore::ScratchStore(const std::string& use)
    : dir_(fs::temp_directory_path() / ("quorvex-" + use + "-" + std::to_string(::getpid()))) {
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  previous_ = qv::DataFolder();
  qv::SetDataFolder(dir_.string());
  qv::Prefs::Open((dir_ / "prefs.json").string());
}

ScratchStore::~ScratchStore() {
  qv::Prefs::Close();
  qv::SetDataFolder(previous_);
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}
