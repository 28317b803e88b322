#include "platform/audio/ClipCache.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SynthDefinition.h"
#include "platform/core/Log.h"
#include "platform/prefs/CacheEntry.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/ReplaceFile.h"
#include "platform/prefs/StoreFile.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Written in the machine's own byte order: a file from a machine of the other order fails the
// magic number and is made again.
struct Header {
  uint32_t magic = 0x4D435651;  // "QVCM"
  uint32_t rate = 0;
  uint32_t channels = 0;
  uint32_t reserved = 0;
  uint64_t definitionHash = 0;
  uint64_t frames = 0;
  uint64_t checksum = 0;  // of the samples
};

uint64_t Checksum(const std::vector<int16_t>& samples) {
  return CacheChecksum(samples.data(), samples.size() * sizeof(int16_t));
}

std::string Hex(uint64_t value) {
  static const char digits[] = "0123456789abcdef";
  std::string text(16, '0');
  for (int i = 15; i >= 0; --i, value >>= 4) text[static_cast<size_t>(i)] = digits[value & 15];
  return text;
}


}  // namespace

ClipCache::ClipCache() : ClipCache(DataFolder() + "audio-cache/") {}

ClipCache::ClipCache(std::string folder) : folder_(std::move(folder)) {
  if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
}

std::string ClipCache::PathOf(const AudioClip& clip) const {
  return folder_ + CacheFileStem(clip.name()) + "." + Hex(clip.definitionHash()) + ".pcm";
}

std::optional<Pcm> ClipCache::Read(const AudioClip& clip) const {
  const std::string path = PathOf(clip);
  // Read as the data folder's stores are: a link is not followed and a pipe is not waited on. The
  // stores' bound of 16 MB holds the longest clip (a music track of 6.5 MB) well.
  std::string text, error;
  switch (ReadStoreFile(path, text, error)) {
    case StoreRead::Missing: return std::nullopt;
    case StoreRead::Failed:
      Log::Write("Audio cache: " + path + " cannot be read (" + error + "); the clip is made again");
      return std::nullopt;
    case StoreRead::Read: break;
  }
  Pcm pcm;
  pcm.channels = clip.definition()->channels;
  const uint64_t frames = FramesFor(clip.length());
  pcm.samples.resize(frames * static_cast<uint64_t>(pcm.channels));
  const size_t sampleBytes = pcm.samples.size() * sizeof(int16_t);
  Header header;
  if (text.size() == sizeof header + sampleBytes) {
    std::memcpy(&header, text.data(), sizeof header);
    if (sampleBytes > 0) std::memcpy(pcm.samples.data(), text.data() + sizeof header, sampleBytes);
    if (header.magic == Header{}.magic && header.rate == Pcm::kRate &&
        header.channels == static_cast<uint32_t>(pcm.channels) && header.definitionHash == clip.definitionHash() &&
        header.frames == frames && Checksum(pcm.samples) == header.checksum)
      return pcm;
  }
  Log::Write("Audio cache: " + path + " is damaged or out of date; the clip is made again");
  return std::nullopt;
}

Pcm ClipCache::Load(const AudioClip& clip) const {
  if (!clip.definition()) return clip.Render();  // silence costs nothing to make
  if (auto cached = Read(clip)) return std::move(*cached);
  Pcm pcm = clip.Render();
  Store(clip, pcm);
  return pcm;
}

void ClipCache::Store(const AudioClip& clip, const Pcm& pcm) const {
  Header header;
  header.rate = Pcm::kRate;
  header.channels = static_cast<uint32_t>(pcm.channels);
  header.definitionHash = clip.definitionHash();
  header.frames = pcm.frames();
  header.checksum = Checksum(pcm.samples);
  std::string bytes(sizeof header + pcm.samples.size() * sizeof(int16_t), '\0');
  std::memcpy(bytes.data(), &header, sizeof header);
  if (!pcm.samples.empty()) {
    std::memcpy(bytes.data() + sizeof header, pcm.samples.data(), pcm.samples.size() * sizeof(int16_t));
  }
  // Written as the data folder's other files are: under this process's own temporary name,
  // created new (a link planted there is never written through), then renamed over the entry, so
  // a crash mid-write never leaves a half entry under the real name.
  const std::string path = PathOf(clip);
  if (std::string error; !ReplaceFile(path, bytes, error)) {
    Log::Write("Audio cache: cannot write " + path + " (" + error + "); the clip will be made again next time");
    return;
  }
  std::error_code error;
  const std::string prefix = CacheFileStem(clip.name()) + ".";
  for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
    const std::string file = it->path().filename().string();
    if (file.size() == prefix.size() + 16 + 4 && file.starts_with(prefix) && file.ends_with(".pcm") &&
        it->path() != fs::path(path))
      fs::remove(it->path(), error);
  }
}

}  // namespace qv
