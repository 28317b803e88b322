#include "platform/audio/ClipCache.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SynthDefinition.h"
#include "platform/core/Log.h"
#include "platform/prefs/DataFolder.h"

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
  const auto* bytes = reinterpret_cast<const unsigned char*>(samples.data());
  const size_t size = samples.size() * sizeof(int16_t);
  uint64_t hash = 14695981039346656037ull;
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    hash = (hash ^ word) * 1099511628211ull;
    hash ^= hash >> 29;
  }
  for (; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  return hash;
}

std::string Hex(uint64_t value) {
  static const char digits[] = "0123456789abcdef";
  std::string text(16, '0');
  for (int i = 15; i >= 0; --i, value >>= 4) text[static_cast<size_t>(i)] = digits[value & 15];
  return text;
}

// Clip names come from our own content, but a file name must never leave the folder.
std::string FileStem(const std::string& name) {
  std::string stem = name;
  for (char& c : stem)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') c = '_';
  return stem;
}

}  // namespace

ClipCache::ClipCache() : ClipCache(DataFolder() + "audio-cache/") {}

ClipCache::ClipCache(std::string folder) : folder_(std::move(folder)) {
  if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
}

std::string ClipCache::PathOf(const AudioClip& clip) const {
  return folder_ + FileStem(clip.name()) + "." + Hex(clip.definitionHash()) + ".pcm";
}

std::optional<Pcm> ClipCache::Read(const AudioClip& clip) const {
  const std::string path = PathOf(clip);
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  Header header;
  Pcm pcm;
  pcm.channels = clip.definition()->channels;
  const uint64_t frames = FramesFor(clip.length());
  const bool headerFits = in.read(reinterpret_cast<char*>(&header), sizeof header) && header.magic == Header{}.magic &&
                          header.rate == Pcm::kRate && header.channels == static_cast<uint32_t>(pcm.channels) &&
                          header.definitionHash == clip.definitionHash() && header.frames == frames;
  if (headerFits) {
    pcm.samples.resize(frames * static_cast<uint64_t>(pcm.channels));
    const auto bytes = static_cast<std::streamsize>(pcm.samples.size() * sizeof(int16_t));
    if (in.read(reinterpret_cast<char*>(pcm.samples.data()), bytes) && in.peek() == std::char_traits<char>::eof() &&
        Checksum(pcm.samples) == header.checksum)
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
  std::error_code error;
  fs::create_directories(folder_, error);
  const std::string path = PathOf(clip);
  const std::string temporary = path + ".new";
  Header header;
  header.rate = Pcm::kRate;
  header.channels = static_cast<uint32_t>(pcm.channels);
  header.definitionHash = clip.definitionHash();
  header.frames = pcm.frames();
  header.checksum = Checksum(pcm.samples);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(reinterpret_cast<const char*>(pcm.samples.data()),
              static_cast<std::streamsize>(pcm.samples.size() * sizeof(int16_t)));
    out.flush();
    if (!out) {
      Log::Write("Audio cache: cannot write " + temporary + "; the clip will be made again next time");
      fs::remove(temporary, error);
      return;
    }
  }
  // A crash mid-write leaves at most a ".new" file, never a half entry under the real name.
  fs::rename(temporary, path, error);
  if (error) return;
  const std::string prefix = FileStem(clip.name()) + ".";
  for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
    const std::string file = it->path().filename().string();
    if (file.size() == prefix.size() + 16 + 4 && file.starts_with(prefix) && file.ends_with(".pcm") &&
        it->path() != fs::path(path))
      fs::remove(it->path(), error);
  }
}

}  // namespace qv
