/*
 * Plays the game's voices on SDL_mixer channels. StartVoice gets the clip's converted samples from
 * SoundOf, takes a channel from FreeChannel and enters the voice in voices_ and channelVoice_,
 * which have to agree: a voice counts as live only while its channel still names it and plays.
 * Poll, run once per frame, restarts voices that were told to loop late and drops those that have
 * ended. When no device opens, the object never becomes the audio backend.
 */
#include "platform/sdl/SdlAudio.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Limiter.h"
#include "platform/core/Log.h"

namespace qv {
namespace {

constexpr int kFirstChannels = 32;
constexpr size_t kMostChannels = 256;
// A stopped voice fades out over this long instead of breaking off with a click.
constexpr int kStopFadeMs = 12;

// Maps 0..1 onto SDL_mixer's 0..128, so 0.5 gives 64; values outside are clamped.
int MixerVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

std::string SdlError() { return SDL_GetError(); }

}  // namespace

// Each early return leaves open_ false, so the destructor undoes only the steps that were reached.
SdlAudio::SdlAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Write("Sound: no audio (" + SdlError() + "); the game plays silent");
    return;
  }
  audioStarted_ = true;
  // Floating point, so the channels add up past full scale instead of clipping; the limiter on
  // the finished mix brings it under.
  if (Mix_OpenAudio(Pcm::kRate, AUDIO_F32SYS, 2, 1024) != 0) {
    // SDL's audio stays started until the game ends: stopping it now would wait out the device
    // watcher's sleep (a tenth of a second) before the first frame.
    Log::Write("Sound: no sound device (" + SdlError() + "); the game plays silent");
    return;
  }
  Mix_QuerySpec(&deviceRate_, &deviceFormat_, &deviceChannels_);
  // Voice ids start at 1, so 0 marks a channel without a voice. The size is what SDL_mixer really
  // allocated, not what was asked for.
  channelVoice_.assign(static_cast<size_t>(Mix_AllocateChannels(kFirstChannels)), 0);
  if (deviceFormat_ == AUDIO_F32SYS) {
    limiter_ = std::make_unique<Limiter>(deviceRate_);
    Mix_SetPostMix(&SdlAudio::LimitMix, this);
  } else {
    Log::Write("Sound: the device plays another format than asked for; the mix is not limited");
  }
  open_ = true;
  before_ = &AudioBackend::Current();
  AudioBackend::Set(this);
  Engine::AddSystem(&round_);
}

SdlAudio::~SdlAudio() {
  if (open_) {
    // The order matters: polling and new voices stop first, then the mix callback that uses
    // limiter_, then the channels, and only after that are the chunks they were reading freed.
    Engine::RemoveSystem(&round_);
    AudioBackend::Set(before_);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    for (auto& [key, sound] : sounds_)
      if (sound->chunk) Mix_FreeChunk(sound->chunk);
    Mix_CloseAudio();
  }
  if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::LimitMix(void* audio, Uint8* stream, int bytes) {
  auto* self = static_cast<SdlAudio*>(audio);
  // A frame is one sample for each channel: 8192 bytes of stereo floats are 1024 frames.
  const size_t frames = static_cast<size_t>(bytes) / (sizeof(float) * static_cast<size_t>(self->deviceChannels_));
  self->limiter_->Process(reinterpret_cast<float*>(stream), frames, self->deviceChannels_);
}

const SdlAudio::Sound* SdlAudio::SoundOf(const AudioClip& clip) {
  const std::string key = clip.name() + "#" + std::to_string(clip.definitionHash());
  // A new key makes an empty entry, filled in below. A clip that fails to convert stays listed
  // with a null chunk, so it is silent and is not converted again at each play.
  auto& sound = sounds_[key];
  if (sound) return sound.get();
  sound = std::make_unique<Sound>();
  const Pcm pcm = cache_.Load(clip);
  SDL_AudioCVT cvt;
  const int needed = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(pcm.channels), Pcm::kRate, deviceFormat_,
                                       static_cast<Uint8>(deviceChannels_), deviceRate_);
  if (needed < 0 || pcm.samples.empty()) return sound.get();
  cvt.len = static_cast<int>(pcm.samples.size() * sizeof(int16_t));
  // SDL converts in place, so the buffer needs room for the largest intermediate size, len_mult
  // times the input; len_cvt gives the final size.
  sound->bytes.resize(static_cast<size_t>(cvt.len) * static_cast<size_t>(cvt.len_mult));
  std::memcpy(sound->bytes.data(), pcm.samples.data(), static_cast<size_t>(cvt.len));
  if (needed == 1) {
    cvt.buf = sound->bytes.data();
    if (SDL_ConvertAudio(&cvt) != 0) {
      Log::Write("Sound: cannot convert " + clip.name() + " for the device (" + SdlError() + ")");
      sound->bytes.clear();
      return sound.get();
    }
    sound->bytes.resize(static_cast<size_t>(cvt.len_cvt));
  }
  // The chunk points into sound->bytes without copying, so the vector must not be resized after
  // this and must outlive the chunk.
  sound->chunk = Mix_QuickLoad_RAW(sound->bytes.data(), static_cast<Uint32>(sound->bytes.size()));
  sound->milliseconds = static_cast<Uint32>(std::lround(clip.length() * 1000));
  return sound.get();
}

void SdlAudio::Prepare(const AudioClip& clip) {
  if (open_) SoundOf(clip);
}

int SdlAudio::FreeChannel() {
  for (size_t channel = 0; channel < channelVoice_.size(); ++channel) {
    if (Mix_Playing(static_cast<int>(channel))) continue;
    const auto owner = voices_.find(channelVoice_[channel]);
    // The voice on this channel has ended but Poll has not dropped it yet. Left listed, it would
    // share the channel with the next voice.
    if (owner != voices_.end()) {
      if (owner->second.loop && !owner->second.looping) continue;  // about to go round again
      voices_.erase(owner);
    }
    return static_cast<int>(channel);
  }
  const size_t first = channelVoice_.size();
  // Channels double from 32 to 64, 128 and 256; after that a new voice finds none.
  if (first >= kMostChannels) return -1;
  channelVoice_.resize(static_cast<size_t>(Mix_AllocateChannels(static_cast<int>(first * 2))), 0);
  return channelVoice_.size() > first ? static_cast<int>(first) : -1;
}

VoiceId SdlAudio::StartVoice(const VoiceStart& start) {
  // An id is handed out even when nothing will be heard. Such an id is not in voices_, so later
  // calls with it do nothing.
  const VoiceId id = nextVoice_++;
  if (!open_ || !start.clip) return id;
  Voice v;
  v.sound = SoundOf(*start.clip);
  v.loop = v.looping = start.loop;
  if (!v.sound->chunk) return id;
  v.channel = FreeChannel();
  if (v.channel < 0) return id;  // every channel busy: this one is not heard
  // Set before playing, as the channel still has the volume of its last voice.
  Mix_Volume(v.channel, MixerVolume(start.volume));
  if (Mix_PlayChannel(v.channel, v.sound->chunk, start.loop ? -1 : 0) < 0) return id;
  v.started = SDL_GetTicks64();
  channelVoice_[static_cast<size_t>(v.channel)] = id;
  voices_[id] = v;
  return id;
}

SdlAudio::Voice* SdlAudio::Live(VoiceId voice) {
  const auto it = voices_.find(voice);
  if (it == voices_.end()) return nullptr;
  const int channel = it->second.channel;
  return channelVoice_[static_cast<size_t>(channel)] == voice && Mix_Playing(channel) ? &it->second : nullptr;
}

const SdlAudio::Voice* SdlAudio::Live(VoiceId voice) const { return const_cast<SdlAudio*>(this)->Live(voice); }

bool SdlAudio::Sounding(VoiceId voice) const {
  const Voice* v = Live(voice);
  return v && !Mix_Paused(v->channel);
}

bool SdlAudio::Paused(VoiceId voice) const {
  const Voice* v = Live(voice);
  return v && Mix_Paused(v->channel);
}

void SdlAudio::StopVoice(VoiceId voice) {
  if (Voice* v = Live(voice)) Mix_FadeOutChannel(v->channel, kStopFadeMs);
  const auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  // The voice is forgotten at once while its channel plays out the fade. FreeChannel passes the
  // channel over until it falls silent.
  channelVoice_[static_cast<size_t>(it->second.channel)] = 0;
  voices_.erase(it);
}

void SdlAudio::SetVoiceVolume(VoiceId voice, float volume) {
  if (Voice* v = Live(voice)) Mix_Volume(v->channel, MixerVolume(volume));
}

Uint32 SdlAudio::Position(const Voice& v) const {
  const Uint64 now = SDL_GetTicks64();
  Uint64 paused = v.pausedFor;
  if (v.pausedSince) paused += now - v.pausedSince;
  // Time since the start less the pauses, the latter capped so that the unsigned subtraction
  // cannot wrap. Started at 1000, now 4500, paused for 500: 3000 ms played, which in a clip of 800
  // ms is position 600.
  const Uint64 played = now - v.started - std::min(paused, now - v.started);
  return v.sound->milliseconds ? static_cast<Uint32>(played % v.sound->milliseconds) : 0;
}

void SdlAudio::SetVoiceLoop(VoiceId voice, bool loop) {
  const auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  Voice& v = it->second;
  // Recorded even when the channel has just gone quiet, because Poll reads it to decide on a
  // restart.
  v.loop = loop;
  if (!Live(voice) || !v.looping) return;  // a single pass that should loop is restarted by Poll
  // A looping channel that should stop looping ends with its pass; one that should loop on again
  // forgets that end.
  Mix_ExpireChannel(v.channel, loop ? 0 : static_cast<int>(v.sound->milliseconds - Position(v)));
}

void SdlAudio::PauseVoice(VoiceId voice) {
  Voice* v = Live(voice);
  // pausedSince doubles as the paused flag. A second pause must not overwrite it, or the time
  // already spent paused would be lost.
  if (!v || v->pausedSince) return;
  Mix_Pause(v->channel);
  v->pausedSince = SDL_GetTicks64();
}

void SdlAudio::ResumeVoice(VoiceId voice) {
  Voice* v = Live(voice);
  if (!v || !v->pausedSince) return;
  Mix_Resume(v->channel);
  v->pausedFor += SDL_GetTicks64() - v->pausedSince;
  v->pausedSince = 0;
}

void SdlAudio::Poll() {
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    if (Mix_Playing(v.channel)) {
      ++it;
      continue;
    }
    // A voice started as a single pass and since told to loop goes round again here, endlessly.
    // Its clock restarts too, so that Position counts from the new pass.
    if (v.loop && !v.looping && Mix_PlayChannel(v.channel, v.sound->chunk, -1) >= 0) {
      v.looping = true;
      v.started = SDL_GetTicks64();
      v.pausedFor = 0;
      ++it;
      continue;
    }
    channelVoice_[static_cast<size_t>(v.channel)] = 0;
    it = voices_.erase(it);
  }
}

void SdlAudio::Reset() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  // Converted sounds are kept, and nextVoice_ runs on, so an id from before the reset cannot match
  // a later voice.
  voices_.clear();
  std::fill(channelVoice_.begin(), channelVoice_.end(), 0);
}

}  // namespace qv
