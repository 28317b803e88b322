#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qv {

struct Pcm;
struct SynthDefinition;

// A named sound, shared by every source that plays it. The game's clips are declared in
// assets/audio/clips.json as name → definition: the length and what the synthesiser makes of it
// (docs/audio.md); a placeholder clip ({"length": 0.2, "placeholder": true}) is silent but lasts
// its length, so everything timed by sound behaves alike with or without a sound device. Nothing is
// synthesised until someone asks for the samples.
class AudioClip {
 public:
  AudioClip(std::string name, float length, bool placeholder)
      : name_(std::move(name)), length_(length), placeholder_(placeholder) {}
  // A synthesised clip; `definitionHash` names its definition (and the synthesiser's version), so a
  // rendering kept elsewhere can be matched to it.
  AudioClip(std::string name, std::shared_ptr<const SynthDefinition> definition, uint64_t definitionHash);

  // The declared clip of that name, or null when there is none.
  static std::shared_ptr<AudioClip> Find(std::string_view name);

  const std::string& name() const { return name_; }
  // Seconds at pitch 1.
  float length() const { return length_; }
  bool placeholder() const { return placeholder_; }

  // Null for a placeholder.
  const SynthDefinition* definition() const { return definition_.get(); }
  uint64_t definitionHash() const { return definitionHash_; }
  // Synthesises the samples (silence for a placeholder), afresh on every call: whoever plays the
  // clip keeps them.
  Pcm Render() const;
  // Has the sound device make the clip ready now, ahead of the frame that first plays it (a long
  // clip takes the device several milliseconds to read and convert).
  void LoadAudioData() const;

 private:
  std::string name_;
  float length_;
  bool placeholder_;
  std::shared_ptr<const SynthDefinition> definition_;
  uint64_t definitionHash_ = 0;
};

}  // namespace qv
