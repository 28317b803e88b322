// Cold start of the desktop game to the first presented frame of its first scene (the main menu).
// It goes the program's own way there (configuration, content loader, the desktop's ad services,
// the window and the first frame) and then prints the monotonic clock in nanoseconds, so that
// whoever started it (bench/run, which reads the same clock just before) measures the whole start,
// loading of the program included. Needs a display: bench/run runs it under xvfb-run.

#include <time.h>

#include <cstdio>
#include <string>

#include "app/DesktopGame.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Config.h"
#include "platform/services/Services.h"

int main() {
  if (std::string error = qv::Config::Load(qv::Config::DefaultFile()); !error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  qv::InstallContentLoader();
  qv::InstallLocalServices();
  {
    DesktopGame game;
    std::string error;
    if (!game.Start("", error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    game.Frame();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("first frame at %lld ns\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
  }
  qv::Engine::Reset();
  qv::Prefs::Close();
  return 0;
}
