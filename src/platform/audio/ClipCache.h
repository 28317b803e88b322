#pragma once

#include <optional>
#include <string>

#include "platform/audio/Synth.h"

namespace qv {

class AudioClip;

// Synthesised clips kept as files, so that a later start of the game plays them at once. An entry
// is used only when it is whole and was made from the same definition by the same synthesiser;
// anything else is made again and written over. Each clip keeps one file, named after the clip
// and its definition's hash; an entry left by an older definition is removed when the new one is
// written.
class ClipCache {
 public:
  // By default the "audio-cache" folder of the game's data folder.
  ClipCache();
  explicit ClipCache(std::string folder);

  // The clip's samples: from its entry when that is sound, else synthesised and stored.
  Pcm Load(const AudioClip& clip) const;
  void Store(const AudioClip& clip, const Pcm& pcm) const;
  std::string PathOf(const AudioClip& clip) const;

 private:
  std::optional<Pcm> Read(const AudioClip& clip) const;

  std::string folder_;
};

}  // namespace qv
