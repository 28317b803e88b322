#include "platform/audio/AudioClip.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace qv {
namespace {

using Library = std::map<std::string, std::shared_ptr<AudioClip>, std::less<>>;

// A broken entry is reported and left out, so the content loader names each place that uses it.
Library LoadLibrary(const std::string& path) {
  Library clips;
  std::ifstream in(path);
  if (!in) {
    Log::Write("Audio clips: cannot read " + path);
    return clips;
  }
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (!doc.is_object()) {
    Log::Write("Audio clips: " + path + " is not a JSON object of clip definitions");
    return clips;
  }
  for (const auto& [name, def] : doc.items()) {
    const auto length = def.is_object() ? def.find("length") : def.end();
    if (length == def.end() || !length->is_number() || length->get<double>() < 0) {
      Log::Write("Audio clips: \"" + name + "\" needs a length of 0 seconds or more");
      continue;
    }
    const auto placeholder = def.find("placeholder");
    if (placeholder != def.end() && !placeholder->is_boolean()) {
      Log::Write("Audio clips: \"" + name + "\" has a placeholder flag that is not true or false");
      continue;
    }
    clips.emplace(name, std::make_shared<AudioClip>(name, length->get<float>(),
                                                    placeholder != def.end() && placeholder->get<bool>()));
  }
  return clips;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Find(std::string_view name) {
  static const Library clips = LoadLibrary(QV_ASSETS_DIR "/audio/clips.json");
  auto it = clips.find(name);
  return it == clips.end() ? nullptr : it->second;
}

}  // namespace qv
