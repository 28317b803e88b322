/*
 * Turns one clip's JSON into the flat list of tones and notes that Synthesize plays, or into an
 * error text. Parse checks the clip's own keys, then hands over to ReadLayers, where a layer gives
 * one tone and its repeats, or to ReadSong, which resolves instruments, tracks, patterns and order
 * in that sequence because each refers to names read before it. Both append to the same
 * SynthDefinition, and notes point at tones by index, so a tone must keep its place in the list.
 * The checks go through Expect, whose Fault unwinds from any depth to Parse.
 */
#include "platform/audio/SynthDefinition.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace qv {
namespace {

using nlohmann::json;

// Thrown inside the parser only; Parse turns it into the error text.
struct Fault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// `what` is put together before the call even when `ok` holds, so a message may use only values
// that are valid either way.
void Expect(bool ok, const std::string& what) {
  if (!ok) throw Fault(what);
}

// A typo in a key would otherwise silently fall back to a default.
void OnlyKeys(const json& object, const std::vector<std::string_view>& keys, const std::string& where) {
  // The JSON library's own exceptions are no Fault and would pass through Parse's catch. Asking
  // for an object first keeps later value() calls on it from throwing one; the readers test a
  // value's type before get for the same reason.
  Expect(object.is_object(), where + " is not an object");
  for (const auto& [key, value] : object.items()) {
    bool known = false;
    for (std::string_view k : keys) known = known || k == key;
    Expect(known, where + " has an unknown key \"" + key + "\"");
  }
}

// Both bounds are allowed values. A missing key gives `fallback` as it is, without the range
// check, so a key that must be there needs a contains() test of its own, as "length" and
// "duration" have.
float Number(const json& object, const char* key, float fallback, float low, float high, const std::string& where) {
  const auto it = object.find(key);
  if (it == object.end()) return fallback;
  Expect(it->is_number(), where + ": \"" + key + "\" is not a number");
  const float value = it->get<float>();
  Expect(value >= low && value <= high, where + ": \"" + key + "\" is outside " + std::to_string(low) + " … " +
                                            std::to_string(high));
  return value;
}

std::vector<int> Steps(const json& value, const std::string& where) {
  // An empty list is refused because an empty arpeggio already stands for "none" in a Tone.
  Expect(value.is_array() && !value.empty(), where + ": \"arp\" is not a list of semitone steps");
  std::vector<int> steps;
  for (const json& step : value) {
    Expect(step.is_number_integer(), where + ": \"arp\" holds a step that is not a whole number");
    steps.push_back(step.get<int>());
  }
  return steps;
}

Wave WaveNamed(const json& value, const std::string& where) {
  static const std::map<std::string, Wave, std::less<>> waves = {{"square", Wave::Square},
                                                                 {"triangle", Wave::Triangle},
                                                                 {"saw", Wave::Saw},
                                                                 {"sine", Wave::Sine},
                                                                 {"noise", Wave::Noise}};
  const auto it = value.is_string() ? waves.find(value.get<std::string>()) : waves.end();
  Expect(it != waves.end(), where + ": \"wave\" is none of square, triangle, saw, sine, noise");
  return it->second;
}

// Number can't do this, since a note name is allowed too and 0 is not. The upper bound equals the
// sample rate, at which a noise tone draws a new value for each sample.
float Frequency(const json& value, const std::string& where) {
  if (value.is_number()) {
    const float hz = value.get<float>();
    Expect(hz > 0 && hz <= 44100, where + ": \"freq\" is outside 0 … 44100 Hz");
    return hz;
  }
  const auto hz = value.is_string() ? NoteFrequency(value.get<std::string>()) : std::nullopt;
  Expect(hz.has_value(), where + ": \"freq\" is neither a number of Hz nor a note such as \"A4\"");
  return *hz;
}

// Layers and instruments share these; a layer adds its timing keys to a copy. A key that ReadTone
// learns to read must be listed here too, or OnlyKeys rejects the clip.
const std::vector<std::string_view> kToneKeys = {
    "wave", "duty", "freq", "env", "volume", "pan", "lowpass", "highpass", "bend", "arp", "arpStep", "vibrato"};

// Starts from Tone's defaults and passes them on as fallbacks, so a key that is left out keeps the
// value given in the header.
Tone ReadTone(const json& object, const std::string& where) {
  Tone tone;
  if (auto it = object.find("wave"); it != object.end()) tone.wave = WaveNamed(*it, where);
  tone.duty = Number(object, "duty", tone.duty, 0.01f, 0.99f, where);
  if (auto it = object.find("freq"); it != object.end()) tone.frequency = Frequency(*it, where);
  if (auto it = object.find("env"); it != object.end()) {
    Expect(it->is_array() && it->size() == 4 && std::all_of(it->begin(), it->end(), [](const json& v) {
             return v.is_number() && v.get<float>() >= 0;
           }),
           where + ": \"env\" is not [attack, decay, sustain, release] of numbers 0 or more");
    // The four numbers land in the order of Envelope's fields: [0.01, 0.1, 0.5, 0.2] rises for 10
    // ms, falls to half level over 100 ms, stays there, and fades for 200 ms after the gate.
    tone.envelope = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>()};
    Expect(tone.envelope.sustain <= 1, where + ": the sustain level of \"env\" is above 1");
  }
  tone.volume = Number(object, "volume", tone.volume, 0, 1, where);
  tone.pan = Number(object, "pan", tone.pan, -1, 1, where);
  tone.lowpass = Number(object, "lowpass", tone.lowpass, 0, 22050, where);
  tone.highpass = Number(object, "highpass", tone.highpass, 0, 22050, where);
  if (auto it = object.find("bend"); it != object.end()) {
    Expect(it->is_array() && !it->empty(), where + ": \"bend\" is not a list of [seconds, semitones]");
    float last = 0;
    for (const json& point : *it) {
      Expect(point.is_array() && point.size() == 2 && point[0].is_number() && point[1].is_number(),
             where + ": \"bend\" holds a point that is not [seconds, semitones]");
      const BendPoint p{point[0].get<float>(), point[1].get<float>()};
      // Two points may share a time, which makes the pitch jump: [0.1, 0], [0.1, 12] leaps an
      // octave at 0.1 s. BendAt divides by the gap between the two points around the current time,
      // and that gap is above zero only as long as times don't go back.
      Expect(p.time >= last, where + ": the points of \"bend\" go back in time");
      last = p.time;
      tone.bend.push_back(p);
    }
  }
  if (auto it = object.find("arp"); it != object.end()) tone.arpeggio = Steps(*it, where);
  // The lower bound keeps this above zero, as Render divides the time by it to pick the current
  // step.
  tone.arpeggioStep = Number(object, "arpStep", tone.arpeggioStep, 0.005f, 10, where);
  if (auto it = object.find("vibrato"); it != object.end()) {
    Expect(it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number(),
           where + ": \"vibrato\" is not [semitones, Hz]");
    tone.vibratoDepth = (*it)[0].get<float>();
    tone.vibratoRate = (*it)[1].get<float>();
  }
  return tone;
}

void ReadLayers(const json& layers, SynthDefinition& def) {
  Expect(layers.is_array() && !layers.empty(), "\"layers\" is not a list of layers");
  for (size_t i = 0; i < layers.size(); ++i) {
    const json& layer = layers[i];
    const std::string where = "layer " + std::to_string(i + 1);
    std::vector<std::string_view> keys = kToneKeys;
    keys.insert(keys.end(), {"start", "duration", "repeat"});
    OnlyKeys(layer, keys, where);
    def.tones.push_back(ReadTone(layer, where));
    Note note;
    // The layer's index is also its tone's index, because each layer adds exactly one tone to a
    // list that Parse hands over empty.
    note.tone = static_cast<int>(i);
    note.frequency = def.tones.back().frequency;
    note.start = Number(layer, "start", 0, 0, 3600, where);
    Expect(layer.contains("duration"), where + " needs a \"duration\"");
    note.gate = Number(layer, "duration", 0, 0, 3600, where);
    int count = 1;
    double every = 0, growth = 1;
    if (auto it = layer.find("repeat"); it != layer.end()) {
      OnlyKeys(*it, {"count", "every", "growth"}, where + "'s \"repeat\"");
      count = static_cast<int>(Number(*it, "count", 1, 1, 1000, where + "'s \"repeat\""));
      every = Number(*it, "every", 0, 0, 3600, where + "'s \"repeat\"");
      growth = Number(*it, "growth", 1, 0.1f, 10, where + "'s \"repeat\"");
    }
    // `every` is the gap to the next hit and is itself scaled after each one: with count 4, every
    // 0.1 and growth 2, the hits lie 0, 0.1, 0.3 and 0.7 s after the first start.
    for (int k = 0; k < count; ++k) {
      def.notes.push_back(note);
      note.start += every;
      every *= growth;
    }
  }
}

// One row of a track: "." goes on, "-" releases, a note name (with an optional chord) or the name
// of an instrument (a drum hit at the instrument's own pitch) starts a sound.
struct Row {
  enum Kind { Hold, Release, Sound } kind = Hold;
  int tone = 0;
  float frequency = 0;
  bool pitched = false;  // a note, moved by the order's transposition
  std::vector<int> chord;
};

// No value means an unknown suffix, while the empty list of a bare note is a valid answer: it
// leaves Note::arpeggio empty, so the tone's own arpeggio plays. The steps are cycled through, not
// sounded together: "C4m" runs through C, E flat and G.
std::optional<std::vector<int>> Chord(std::string_view suffix) {
  static const std::map<std::string, std::vector<int>, std::less<>> chords = {
      {"", {}},          {"M", {0, 4, 7}},     {"m", {0, 3, 7}}, {"7", {0, 4, 7, 10}},
      {"m7", {0, 3, 7, 10}}, {"d", {0, 3, 6}}, {"s", {0, 5, 7}}, {"o", {0, 12}}};
  const auto it = chords.find(suffix);
  if (it == chords.end()) return std::nullopt;
  return it->second;
}

Row ReadRow(std::string_view token, int trackTone, const std::map<std::string, int, std::less<>>& instruments,
            const std::vector<Tone>& tones, const std::string& where) {
  Row row;
  if (token == ".") return row;
  if (token == "-") {
    row.kind = Row::Release;
    return row;
  }
  row.kind = Row::Sound;
  // A note name is a letter, an optional sharp or flat, and an octave digit.
  size_t noteEnd = token.size() >= 2 && (token[1] == '#' || token[1] == 'b') ? 3 : 2;
  // A shorter token can't be a note, and substr would throw for a start past its end. "C#5m7"
  // splits into "C#5" and "m7".
  if (token.size() >= noteEnd) {
    const auto hz = NoteFrequency(token.substr(0, noteEnd));
    const auto chord = Chord(token.substr(noteEnd));
    // Notes are tried before instruments, so an instrument called "A4" can't be hit from a row. If
    // either half fails to parse, the token may still be an instrument's name.
    if (hz && chord) {
      row.tone = trackTone;
      row.frequency = *hz;
      row.pitched = true;
      row.chord = *chord;
      return row;
    }
  }
  const auto it = instruments.find(token);
  Expect(it != instruments.end(),
         where + ": \"" + std::string(token) + "\" is neither a note, \".\", \"-\" nor an instrument");
  row.tone = it->second;
  row.frequency = tones[it->second].frequency;
  return row;
}

// Spaces and bars both separate and neither counts as a row, so "C4 . | - ." is four rows. The
// tokens are views into `text` and must not outlive it.
std::vector<std::string_view> Tokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '|')) ++i;
    size_t end = i;
    while (end < text.size() && text[end] != ' ' && text[end] != '|') ++end;
    if (end > i) tokens.push_back(text.substr(i, end - i));
    i = end;
  }
  return tokens;
}

void ReadSong(const json& song, float length, SynthDefinition& def) {
  OnlyKeys(song, {"tempo", "rowsPerBeat", "instruments", "tracks", "patterns", "order"}, "\"song\"");
  Expect(song.contains("tempo"), "\"song\" needs a \"tempo\"");
  const double tempo = Number(song, "tempo", 120, 20, 400, "\"song\"");
  const int rowsPerBeat = static_cast<int>(Number(song, "rowsPerBeat", 4, 1, 16, "\"song\""));
  // At tempo 120 with 4 rows per beat, 60 / 480 gives 0.125 s per row.
  const double rowSeconds = 60.0 / (tempo * rowsPerBeat);

  std::map<std::string, int, std::less<>> instruments;
  const json& inst = song.value("instruments", json::object());
  Expect(inst.is_object() && !inst.empty(), "\"song\" needs \"instruments\": name → tone");
  for (const auto& [name, tone] : inst.items()) {
    const std::string where = "instrument \"" + name + "\"";
    OnlyKeys(tone, kToneKeys, where);
    // The size before the push is the index the tone is about to get.
    instruments.emplace(name, static_cast<int>(def.tones.size()));
    def.tones.push_back(ReadTone(tone, where));
  }

  std::map<std::string, int, std::less<>> tracks;  // track → its instrument's tone
  const json& trackList = song.value("tracks", json::object());
  Expect(trackList.is_object() && !trackList.empty(), "\"song\" needs \"tracks\": track → instrument");
  for (const auto& [track, instrument] : trackList.items()) {
    const auto it = instrument.is_string() ? instruments.find(instrument.get<std::string>()) : instruments.end();
    Expect(it != instruments.end(), "track \"" + track + "\" plays an instrument that is not listed");
    tracks.emplace(track, it->second);
  }

  // Each pattern: per track, its rows; a track a pattern leaves out is silent there.
  using Pattern = std::map<std::string, std::vector<Row>, std::less<>>;
  std::map<std::string, std::pair<Pattern, size_t>, std::less<>> patterns;
  const json& patternList = song.value("patterns", json::object());
  Expect(patternList.is_object() && !patternList.empty(), "\"song\" needs \"patterns\"");
  for (const auto& [name, content] : patternList.items()) {
    const std::string where = "pattern \"" + name + "\"";
    Expect(content.is_object() && !content.empty(), where + " is not an object of track → rows");
    Pattern pattern;
    size_t rows = 0;
    for (const auto& [track, text] : content.items()) {
      const auto t = tracks.find(track);
      Expect(t != tracks.end(), where + " names a track \"" + track + "\" that the song does not have");
      Expect(text.is_string(), where + ", track \"" + track + "\": the rows are not a text");
      std::vector<Row>& list = pattern[track];
      for (std::string_view token : Tokens(text.get_ref<const std::string&>()))
        list.push_back(ReadRow(token, t->second, instruments, def.tones, where + ", track \"" + track + "\""));
      Expect(rows == 0 || list.size() == rows, where + ": its tracks have different numbers of rows");
      rows = list.size();
    }
    Expect(rows > 0, where + " has no rows");
    patterns.emplace(name, std::make_pair(std::move(pattern), rows));
  }

  const json& order = song.value("order", json::array());
  Expect(order.is_array() && !order.empty(), "\"song\" needs an \"order\" of patterns");
  // Points into `patterns` instead of copying the rows, as the order may name a pattern many
  // times. The map must therefore stay unchanged from here on.
  struct Step {
    const std::pair<Pattern, size_t>* pattern;
    int transpose;
  };
  std::vector<Step> steps;
  size_t totalRows = 0;
  for (const json& entry : order) {
    Expect(entry.is_string(), "\"order\" holds an entry that is not a pattern name");
    const std::string& text = entry.get_ref<const std::string&>();
    // The first + or - ends the name, so a pattern whose own name holds one can't be reached from
    // here. "verse-3" plays "verse" 3 semitones down; without a sign, substr(0, npos) below is the
    // whole text.
    const size_t sign = text.find_first_of("+-");
    int transpose = 0;
    if (sign != std::string::npos) {
      const std::string amount = text.substr(sign + 1);
      // One or two digits and nothing else, so stoi can neither throw nor overflow.
      Expect(!amount.empty() && amount.size() <= 2 && amount.find_first_not_of("0123456789") == std::string::npos,
             "\"order\": \"" + text + "\" is not a pattern name with an optional +N or -N semitones");
      transpose = std::stoi(amount) * (text[sign] == '-' ? -1 : 1);
    }
    const auto it = patterns.find(text.substr(0, sign));
    Expect(it != patterns.end(), "\"order\" names a pattern \"" + text.substr(0, sign) + "\" that is not defined");
    steps.push_back({&it->second, transpose});
    totalRows += it->second.second;
  }
  const double songLength = static_cast<double>(totalRows) * rowSeconds;
  // With rows of 0.125 s, an order of 64 rows must declare a length of 8. Synthesize sizes the mix
  // from `length` alone, so a wrong value would cut the song or make a loop wrap in the wrong
  // place. The tolerance absorbs rounding.
  Expect(std::abs(songLength - length) < 0.001,
         "the song lasts " + std::to_string(songLength) + " s by its tempo and order, its \"length\" says " +
             std::to_string(length));

  // Walks the whole order once per track, with at most one note open at a time. `row` counts on
  // across patterns, so a note can be held from one into the next. The order in which notes are
  // added matters too: Synthesize derives a note's noise seed from its index.
  for (const auto& [track, trackTone] : tracks) {
    std::optional<Note> open;
    size_t row = 0;
    // The gate is known only when the note ends, so notes join the list here. `row` is captured by
    // reference and stands on the ending row: a note started at row 4 and ended at row 8, with
    // rows of 0.125 s, gets 1.0 - 0.5 = 0.5 s.
    auto close = [&] {
      if (!open) return;
      open->gate = static_cast<double>(row) * rowSeconds - open->start;
      def.notes.push_back(*open);
      open.reset();
    };
    for (const Step& step : steps) {
      const auto rows = step.pattern->first.find(track);
      for (size_t r = 0; r < step.pattern->second; ++r, ++row) {
        // The open note ends where the pattern begins. The rows are still counted, so that later
        // notes keep their time.
        if (rows == step.pattern->first.end()) {
          if (r == 0) close();
          continue;
        }
        const Row& cell = rows->second[r];
        if (cell.kind == Row::Hold) continue;
        // A release and a new sound both end the open note, so this comes before the two are told
        // apart.
        close();
        if (cell.kind == Row::Release) continue;
        Note note;
        note.tone = cell.tone;
        note.start = static_cast<double>(row) * rowSeconds;
        note.frequency = cell.pitched ? cell.frequency * std::exp2(step.transpose / 12.0f) : cell.frequency;
        note.arpeggio = cell.chord;
        open = note;
      }
    }
    // `row` now equals the total number of rows, so a note still open is held to the end of the
    // song.
    close();
  }
}

}  // namespace

std::optional<float> NoteFrequency(std::string_view name) {
  static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name.size() > 3 || name[0] < 'A' || name[0] > 'G') return std::nullopt;
  int semitone = kSemitone[name[0] - 'A'];
  if (name.size() == 3) {
    if (name[1] != '#' && name[1] != 'b') return std::nullopt;
    semitone += name[1] == '#' ? 1 : -1;
  }
  const char octave = name.back();
  if (octave < '0' || octave > '9') return std::nullopt;
  // A4 comes out as (4 + 1) * 12 + 9 = 69 and so as 440 Hz. A sharp or flat may cross the octave's
  // edge: "Cb4" is 60 - 1 = 59, the same as "B3".
  const int midi = (octave - '0' + 1) * 12 + semitone;
  return 440.0f * std::exp2((midi - 69) / 12.0f);
}

std::optional<SynthDefinition> SynthDefinition::Parse(const nlohmann::json& entry, std::string& error) {
  try {
    OnlyKeys(entry, {"length", "placeholder", "channels", "loop", "volume", "layers", "song"}, "the clip");
    SynthDefinition def;
    Expect(entry.contains("length"), "the clip needs a \"length\"");
    def.length = Number(entry, "length", 0, 0, 3600, "the clip");
    def.channels = static_cast<int>(Number(entry, "channels", 1, 1, 2, "the clip"));
    // The cast above cuts 1.5 down to 1, so the raw value is compared with the result. By now it
    // is known to be a number or absent, so value() doesn't throw over its type.
    Expect(entry.value("channels", 1.0) == def.channels, "\"channels\" is neither 1 nor 2");
    if (auto it = entry.find("loop"); it != entry.end()) {
      Expect(it->is_boolean(), "\"loop\" is not true or false");
      def.loop = it->get<bool>();
    }
    def.volume = Number(entry, "volume", 1, 0, 4, "the clip");
    // A clip with neither is accepted: it has no notes and renders as silence of the given length.
    const bool layers = entry.contains("layers"), song = entry.contains("song");
    Expect(!(layers && song), "the clip has both \"layers\" and a \"song\"");
    if (layers) ReadLayers(entry["layers"], def);
    if (song) ReadSong(entry["song"], def.length, def);
    return def;
  } catch (const Fault& fault) {
    error = fault.what();
    return std::nullopt;
  }
}

}  // namespace qv
