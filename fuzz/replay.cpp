// The replay reader against any file: it must never crash or convert a number out of its range
// (UndefinedBehaviorSanitizer reports that), and a replay it accepts must come back the same
// through a write and a read.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Replay.h"

namespace fs = std::filesystem;

namespace {

const fs::path& Folder() {
  static const fs::path folder = [] {
    const fs::path base = fs::exists("/dev/shm") ? "/dev/shm" : fs::temp_directory_path();
    fs::path f = base / ("qv-fuzz-replay-" + std::to_string(getpid()));
    fs::create_directories(f);
    return f;
  }();
  return folder;
}

bool Same(const Replay& a, const Replay& b) {
  if (a.seed != b.seed || a.frameTime != b.frameTime || a.screenWidth != b.screenWidth ||
      a.screenHeight != b.screenHeight || a.scene != b.scene || a.frames != b.frames || !(a.outcome == b.outcome) ||
      a.input.size() != b.input.size()) {
    return false;
  }
  for (size_t i = 0; i < a.input.size(); ++i) {
    const qv::InputEvent &x = a.input[i].event, &y = b.input[i].event;
    if (a.input[i].frame != b.input[i].frame || x.kind != y.kind || x.hasPosition != y.hasPosition ||
        (x.hasPosition && !(x.position == y.position))) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path file = Folder() / "replay.json", again = Folder() / "again.json";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  std::string error;
  const std::optional<Replay> replay = Replay::Read(file.string(), error);
  if (!replay) {
    if (error.empty()) abort();  // a refusal always says why
    return 0;
  }
  if (!replay->Write(again.string(), error)) abort();
  const std::optional<Replay> back = Replay::Read(again.string(), error);
  if (!back || !Same(*replay, *back)) abort();
  return 0;
}
