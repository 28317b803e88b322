#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace qv {

enum class Wave { Square, Triangle, Saw, Sine, Noise };

// Linear attack to full level, decay to the sustain level, held while the note is down, then a
// linear release to silence. Times in seconds.
struct Envelope {
  float attack = 0.002f;
  float decay = 0;
  float sustain = 1;
  float release = 0.02f;
};

// The pitch of a note bent by `semitones`, reached `time` seconds after the note starts; between
// points the bend moves linearly, after the last one it stays.
struct BendPoint {
  float time = 0;
  float semitones = 0;
};

// How one voice sounds: an instrument of a song or a layer of an effect.
struct Tone {
  Wave wave = Wave::Square;
  float duty = 0.5f;       // square: the share of each period spent high
  float frequency = 440;   // Hz; a note of a song brings its own. Noise: how often it draws a new value
  Envelope envelope;
  float volume = 0.5f;
  float pan = 0;           // -1 left … 1 right; stereo clips only
  float lowpass = 0;       // one-pole cut-off in Hz, 0 for none
  float highpass = 0;
  std::vector<BendPoint> bend;
  std::vector<int> arpeggio;  // semitone steps the pitch cycles through
  float arpeggioStep = 0.05f; // seconds per step
  float vibratoDepth = 0;     // semitones
  float vibratoRate = 5;      // Hz
};

// One sounding of a tone: held for `gate` seconds from `start`, then released.
struct Note {
  int tone = 0;  // index into SynthDefinition::tones
  double start = 0;
  double gate = 0;
  float frequency = 440;
  std::vector<int> arpeggio;  // a chord of the song; empty: the tone's own arpeggio
};

// A clip as the synthesiser makes it: everything is reduced to tones and the notes that play them.
// A looping clip is rendered as one turn of an endless loop: sound running past the end comes back
// in at the start, so the end joins the start.
struct SynthDefinition {
  float length = 0;   // seconds
  int channels = 1;   // 1 mono, 2 stereo
  bool loop = false;
  float volume = 1;   // applied to the whole mix
  std::vector<Tone> tones;
  std::vector<Note> notes;

  // Reads one entry of assets/audio/clips.json (the format is in docs/audio.md). On a fault,
  // nothing is returned and `error` says what is wrong and where.
  static std::optional<SynthDefinition> Parse(const nlohmann::json& entry, std::string& error);
};

// The frequency of a note name such as "A4", "C#5" or "Bb2"; nothing for anything else.
std::optional<float> NoteFrequency(std::string_view name);

}  // namespace qv
