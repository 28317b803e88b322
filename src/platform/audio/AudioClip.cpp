/*
 * Reads the JSON library of clip definitions once, on the first lookup by name, and hands out
 * shared clips from it. A valid entry becomes either a silent placeholder with a length, or a clip
 * holding its parsed synth definition and a hash of that definition's text. Samples are made when
 * Render is called and are not kept here.
 */
#include "platform/audio/AudioClip.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/Synth.h"
#include "platform/content/AssetsFolder.h"
#include "platform/core/Log.h"

namespace qv {
namespace {

// Passing an earlier result as the start value continues that hash: Fnv1a("b", Fnv1a("a")) equals
// Fnv1a("ab"). LoadLibrary uses this to put the synthesiser version in front of the definition.
uint64_t Fnv1a(std::string_view text, uint64_t hash = 14695981039346656037ull) {
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

using Library = std::map<std::string, std::shared_ptr<AudioClip>, std::less<>>;

// A broken entry is reported and left out, so the content loader names each place that uses it.
Library LoadLibrary(const std::string& path) {
  Library clips;
  std::ifstream in(path);
  if (!in) {
    Log::Write("Audio clips: cannot read " + path);
    return clips;
  }
  // With exceptions turned off, a syntax error yields a discarded value, which the object test
  // below rejects too.
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (!doc.is_object()) {
    Log::Write("Audio clips: " + path + " is not a JSON object of clip definitions");
    return clips;
  }
  for (const auto& [name, def] : doc.items()) {
    // An entry that is not an object gets the end iterator, so the next test stops before it reads
    // through it.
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
    if (placeholder != def.end() && placeholder->get<bool>()) {
      clips.emplace(name, std::make_shared<AudioClip>(name, length->get<float>(), true));
      continue;
    }
    std::string error;
    auto definition = SynthDefinition::Parse(def, error);
    if (!definition) {
      Log::Write("Audio clips: \"" + name + "\": " + error);
      continue;
    }
    // Object keys are kept sorted, so the same definition always dumps to the same text.
    const uint64_t hash = Fnv1a(def.dump(), Fnv1a("synth " + std::to_string(kSynthVersion) + "\n"));
    clips.emplace(name, std::make_shared<AudioClip>(
                            name, std::make_shared<const SynthDefinition>(std::move(*definition)), hash));
  }
  return clips;
}

}  // namespace

// The length is read before the pointer is moved, because members initialise in declaration order:
// length_ must stay declared ahead of definition_. The definition must not be null.
AudioClip::AudioClip(std::string name, std::shared_ptr<const SynthDefinition> definition, uint64_t definitionHash)
    : name_(std::move(name)),
      length_(definition->length),
      placeholder_(false),
      definition_(std::move(definition)),
      definitionHash_(definitionHash) {}

Pcm AudioClip::Render() const {
  if (definition_) return Synthesize(*definition_);
  Pcm silence;
  silence.samples.assign(FramesFor(length_), 0);
  return silence;
}

void AudioClip::LoadAudioData() const { AudioBackend::Current().Prepare(*this); }

std::shared_ptr<AudioClip> AudioClip::Find(std::string_view name) {
  // Loaded once per process, so later edits to the file are not seen.
  static const Library clips = LoadLibrary(DefaultAssetsDir() + "/audio/clips.json");
  auto it = clips.find(name);
  return it == clips.end() ? nullptr : it->second;
}

}  // namespace qv
