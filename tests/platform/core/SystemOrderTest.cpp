#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <typeinfo>

#include "platform/anim/AnimationSystem.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/services/Services.h"

namespace {

// Every system the engine drives has a place of its own in the frame: two systems in one place
// would run in whichever order they happened to be made.
TEST(SystemOrder, EverySystemHasAPlaceOfItsOwnAndTheFrameCallsThemInThatOrder) {
  qv::Engine::Reset();
  qv::InstallLocalServices();  // the ad overlays, toasts and HTTP client join the frame
  qv::PhysicsWorld::Get();
  qv::AnimationSystem::Get();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    qv::SdlAudio device;
    ASSERT_TRUE(device.ok());
    const auto& systems = qv::Engine::Systems();
    EXPECT_GE(systems.size(), 11u);
    std::map<qv::SystemOrder, std::string> places;
    for (size_t i = 0; i < systems.size(); ++i) {
      const auto [it, fresh] = places.emplace(systems[i]->order(), typeid(*systems[i]).name());
      EXPECT_TRUE(fresh) << typeid(*systems[i]).name() << " shares its place with " << it->second;
      if (i > 0) {
        EXPECT_LT(systems[i - 1]->order(), systems[i]->order());
      }
    }
  }
  unsetenv("SDL_AUDIODRIVER");
  qv::InstallScriptedServices();
  qv::Engine::Reset();
}

}  // namespace
