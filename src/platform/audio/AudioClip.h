#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace qv {

// A named sound, shared by every source that plays it. The game's clips are declared in
// assets/audio/clips.json as name → definition ({"length": 0.2, "placeholder": true}); a
// placeholder clip is silent but lasts its length, so everything timed by sound behaves alike with
// or without a sound device.
class AudioClip {
 public:
  AudioClip(std::string name, float length, bool placeholder)
      : name_(std::move(name)), length_(length), placeholder_(placeholder) {}

  // The declared clip of that name, or null when there is none.
  static std::shared_ptr<AudioClip> Find(std::string_view name);

  const std::string& name() const { return name_; }
  // Seconds at pitch 1.
  float length() const { return length_; }
  bool placeholder() const { return placeholder_; }

 private:
  std::string name_;
  float length_;
  bool placeholder_;
};

}  // namespace qv
