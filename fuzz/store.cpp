// The stored-settings reader against any file: it must never crash, and whatever it keeps must
// come back unchanged through a save and a reload.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"

namespace fs = std::filesystem;

namespace {

const fs::path& Folder() {
  static const fs::path folder = [] {
    const fs::path base = fs::exists("/dev/shm") ? "/dev/shm" : fs::temp_directory_path();
    fs::path f = base / ("qv-fuzz-store-" + std::to_string(getpid()));
    fs::create_directories(f);
    qv::Log::SetEcho(false);
    return f;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path file = Folder() / "prefs.json";
  for (const auto& entry : fs::directory_iterator(Folder())) fs::remove_all(entry.path());
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  qv::Prefs::Open(file.string());
  // A key the reader kept is saved and read back with the same type and value.
  qv::Prefs::SetInt("fuzz: written", 1);
  if (!qv::Prefs::Save()) abort();
  const std::string saved = [&] {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  qv::Prefs::Open(file.string());
  if (qv::Prefs::GetInt("fuzz: written") != 1) abort();
  qv::Prefs::SetInt("fuzz: written", 2);
  if (!qv::Prefs::Save()) abort();
  qv::Prefs::SetInt("fuzz: written", 1);
  if (!qv::Prefs::Save()) abort();
  const std::string again = [&] {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  if (again != saved) abort();  // a reload lost or changed something
  qv::Prefs::Close();
  return 0;
}
