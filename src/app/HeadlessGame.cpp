/*
 * Steps the engine without a window and prints visible label texts as a log of changes. Each
 * sample collects the labels by object path and is compared with the sample before it: new or
 * different texts are printed, and paths that are gone are reported as hidden. The autopilot, when
 * wanted, acts before the step of each frame.
 */
#include "app/HeadlessGame.h"

#include "app/AutoplaySession.h"

#include <cstdio>
#include <map>
#include <ostream>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/services/ads/ScriptedVideoService.h"
#include "platform/ui/Label.h"

namespace {

void CollectLabels(qv::GameObject* go, std::map<std::string, std::string>& texts) {
  // Stopping here leaves out the whole subtree, so labels under a hidden parent are reported as
  // hidden too.
  if (!go->activeInHierarchy()) return;
  // The path is the key, so of two labels with the same path the one visited later is kept.
  if (auto* label = go->GetComponent<qv::Label>()) texts[go->Path()] = label->text();
  for (qv::Transform* c = go->transform()->firstChild(); c; c = c->nextSibling()) CollectLabels(c->gameObject(), texts);
}

}  // namespace

int RunHeadless(const std::string& scene, double seconds, float frameTime, bool autoplay, std::ostream& out) {
  std::string name = scene;
  if (name.empty()) {
    const auto& order = qv::SceneManager::BuildOrder();
    if (order.empty()) {
      out << "no scene to start: the build order is empty\n";
      return 2;
    }
    name = order.front();
  }
  if (!qv::SceneManager::LoadNow(name)) {
    out << "scene '" << name << "' could not be loaded\n";
    return 1;
  }
  out << "scene " << name << "\n";
  std::map<std::string, std::string> shown;
  double nextSample = 0;
  AutoplaySession pilot;
  // A video to watch is always there for the pilot's revives.
  if (auto* videos = qv::ScriptedVideoService::Installed(); autoplay && videos) videos->SetReady(true);
  while (!qv::Application::isQuitRequested() && (seconds <= 0 || qv::Time::realtimeAsDouble() < seconds)) {
    if (autoplay) pilot.BeforeFrame(frameTime);
    qv::Engine::Step(frameTime);
    // The tolerance accepts a clock that rounding left just short of the sample time. The due time
    // moves by one interval per sample, so frames longer than 0.25 s are each sampled once,
    // without extra samples to catch up.
    if (qv::Time::realtimeAsDouble() + 1e-9 < nextSample) continue;
    nextSample += 0.25;
    std::map<std::string, std::string> now;
    for (qv::GameObject* root : qv::Scene::Current().RootObjects()) CollectLabels(root, now);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "[%7.2fs] ", qv::Time::realtimeSinceStartup());
    for (const auto& [path, text] : now) {
      auto it = shown.find(path);
      if (it == shown.end() || it->second != text) out << stamp << path << ": \"" << text << "\"\n";
    }
    for (const auto& [path, text] : shown) {
      if (!now.contains(path)) out << stamp << path << ": hidden\n";
    }
    shown = std::move(now);
    if (qv::Scene::Current().name() != name) {
      name = qv::Scene::Current().name();
      out << stamp << "scene " << name << "\n";
    }
  }
  return 0;
}
