/*
 * Checks how JSON descriptions of sounds become tones and timed notes, before anything is
 * rendered. Note names are tested alone, then the two ways to write a sound, song patterns and
 * layers, each of which ends in the same lists of notes and tones. The last test feeds in
 * definitions with a fault and looks for a fragment of the message that names it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/audio/SynthDefinition.h"

using namespace qv;

namespace {

// The text itself must be well-formed JSON, because json::parse throws otherwise; the error string
// reports only faults in the definition.
std::optional<SynthDefinition> Parse(const std::string& text, std::string& error) {
  return SynthDefinition::Parse(nlohmann::json::parse(text), error);
}

TEST(SynthDefinitionTest, NoteNamesGiveEqualTemperedFrequencies) {
  // A semitone is a factor of 2^(1/12) from A4 = 440: C#5 lies four above, 440 * 2^(4/12) =
  // 554.365, and Db5 is the same pitch.
  const struct {
    const char* name;
    float hz;
  } cases[] = {{"A4", 440}, {"A5", 880}, {"C4", 261.626f}, {"C#5", 554.365f}, {"Db5", 554.365f}, {"Bb2", 116.541f},
               {"E1", 41.2034f}, {"G9", 12543.85f}};
  for (const auto& c : cases) {
    const auto hz = NoteFrequency(c.name);
    ASSERT_TRUE(hz) << c.name;
    // The tolerance is relative, 0.01 % of the frequency, while neighbouring notes are about 6 %
    // apart.
    EXPECT_NEAR(*hz, c.hz, c.hz * 1e-4) << c.name;
  }
  // A name needs a capital letter from A to G, at most one sharp or flat and a single octave digit
  // with nothing after it. "C4m" is a chord, which song rows accept but this function does not.
  for (const char* bad : {"", "A", "H4", "a4", "A#", "A10", "Ax4", "C4m"}) EXPECT_FALSE(NoteFrequency(bad)) << bad;
}

// Rows of 0.25 s. Track "a" holds with ".", releases with "-", starts a chord; the pattern is played
// again an octave up; "Q" leaves track "a" out, so it is silent there. The drum track names its
// instrument and keeps its pitch under the transposition.
TEST(SynthDefinitionTest, SongRowsBecomeNotesHeldUntilTheNextEventOnTheirTrack) {
  std::string error;
  // At 120 beats a minute and 2 rows a beat a row lasts 60 / 120 / 2 = 0.25 s. P has four rows, as
  // the bar sign is no row, and Q has two, so 4 + 4 + 2 rows fill the length of 2.5 s.
  const auto def = Parse(R"({"length": 2.5, "song": {"tempo": 120, "rowsPerBeat": 2,
      "instruments": {"lead": {"wave": "square"}, "kick": {"wave": "sine", "freq": 60}},
      "tracks": {"a": "lead", "d": "kick"},
      "patterns": {"P": {"a": "C4 . - E4m", "d": "kick . | kick ."}, "Q": {"d": "kick kick"}},
      "order": ["P", "P+12", "Q"]}})",
                         error);
  ASSERT_TRUE(def) << error;
  const float c4 = *NoteFrequency("C4"), e4 = *NoteFrequency("E4");
  // Instruments are numbered in the order of their names.
  const int kick = 0, lead = 1;
  EXPECT_EQ(def->tones[kick].wave, Wave::Sine);
  // Notes come track by track, each in order of time. "C4 ." covers two rows, hence a gate of 0.5;
  // after the rest E4m starts at 0.75 with the minor chord 0, 3, 7. The second round starts 1 s
  // later, and twelve semitones up double the frequency.
  const struct {
    int tone;
    double start, gate;
    float hz;
    std::vector<int> chord;
  } expected[] = {{lead, 0, 0.5, c4, {}},       {lead, 0.75, 0.25, e4, {0, 3, 7}}, {lead, 1.0, 0.5, 2 * c4, {}},
                  {lead, 1.75, 0.25, 2 * e4, {0, 3, 7}}, {kick, 0, 0.5, 60, {}},   {kick, 0.5, 0.5, 60, {}},
                  {kick, 1.0, 0.5, 60, {}},     {kick, 1.5, 0.5, 60, {}},          {kick, 2.0, 0.25, 60, {}},
                  {kick, 2.25, 0.25, 60, {}}};
  ASSERT_EQ(def->notes.size(), std::size(expected));
  for (size_t i = 0; i < def->notes.size(); ++i) {
    const Note& n = def->notes[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(n.tone, expected[i].tone);
    EXPECT_DOUBLE_EQ(n.start, expected[i].start);
    EXPECT_DOUBLE_EQ(n.gate, expected[i].gate);
    EXPECT_NEAR(n.frequency, expected[i].hz, 0.01f);
    EXPECT_EQ(n.arpeggio, expected[i].chord);
  }
}

TEST(SynthDefinitionTest, LayersRepeatAtGrowingIntervals) {
  std::string error;
  // The gap starts at 0.1 s and doubles after each repeat, so the three notes start at 0.1, 0.2
  // and 0.4 s.
  const auto def = Parse(R"({"length": 1, "layers": [
      {"wave": "noise", "freq": 8000, "duration": 0.01, "start": 0.1,
       "repeat": {"count": 3, "every": 0.1, "growth": 2}},
      {"wave": "triangle", "freq": "A4", "duration": 0.2, "env": [0, 0.1, 0.5, 0.3], "bend": [[0, 0], [0.2, -12]]}]})",
                         error);
  ASSERT_TRUE(def) << error;
  ASSERT_EQ(def->notes.size(), 4u);
  EXPECT_NEAR(def->notes[0].start, 0.1, 1e-6);
  EXPECT_NEAR(def->notes[1].start, 0.2, 1e-6);
  EXPECT_NEAR(def->notes[2].start, 0.4, 1e-6);
  // The fourth note belongs to the second layer; repeats add notes but share the tone of their
  // layer.
  EXPECT_EQ(def->notes[3].tone, 1);
  EXPECT_FLOAT_EQ(def->notes[3].frequency, 440);
  EXPECT_FLOAT_EQ(def->tones[1].envelope.release, 0.3f);
  EXPECT_EQ(def->tones[1].bend.size(), 2u);
}

TEST(SynthDefinitionTest, FaultsAreNamedWithWhereTheyAre) {
  // Deliberately left open: it ends inside the song object, and each case adds its patterns and
  // order and closes the braces.
  const std::string song = R"("song": {"tempo": 120, "instruments": {"lead": {}}, "tracks": {"a": "lead"}, )";
  // Apart from the fault under test the numbers agree, so no other check answers first. With no
  // rowsPerBeat given a row lasts 0.125 s: one row goes with a length of 0.125 and two with 0.25,
  // and the case with length 1 is the one that tests the mismatch.
  const struct {
    std::string text;
    const char* says;
  } cases[] = {
      {R"({"layers": []})", "needs a \"length\""},
      {R"({"length": 1, "lenght": 2})", "unknown key \"lenght\""},
      {R"({"length": 1, "channels": 3})", "\"channels\" is outside"},
      {R"({"length": 1, "layers": [{"duration": 0.1, "freqq": 3}]})", "layer 1 has an unknown key \"freqq\""},
      {R"({"length": 1, "layers": [{"wave": "pulse", "duration": 0.1}]})", "\"wave\" is none of"},
      {R"({"length": 1, "layers": [{"freq": "H4", "duration": 0.1}]})", "\"freq\" is neither"},
      {R"({"length": 1, "layers": [{"wave": "sine"}]})", "layer 1 needs a \"duration\""},
      {R"({"length": 1, "layers": [{"duration": 0.1, "env": [0, 0, 1]}]})", "\"env\" is not [attack"},
      {R"({"length": 1, "layers": [{"duration": 0.1, "bend": [[0.2, 0], [0.1, 3]]}]})", "go back in time"},
      {R"({"length": 1, "layers": [{"duration": 0.1, "arp": [0, 4.5]}]})", "not a whole number"},
      {R"({"length": 1, "layers": [{"duration": 0.1, "volume": 2}]})", "\"volume\" is outside"},
      {R"({"length": 1, "layers": [{"duration": 0.1}], )" + song +
           R"("patterns": {"P": {"a": "C4"}}, "order": ["P"]}})",
       "both \"layers\" and a \"song\""},
      {R"({"length": 0.125, )" + song + R"("patterns": {"P": {"a": "H4"}}, "order": ["P"]}})",
       "pattern \"P\", track \"a\": \"H4\" is neither a note"},
      {R"({"length": 0.25, )" + song + R"("patterns": {"P": {"a": "C4 ."}}, "order": ["Z"]}})",
       "names a pattern \"Z\""},
      {R"({"length": 0.25, )" + song + R"("patterns": {"P": {"a": "C4 ."}}, "order": ["P+x"]}})",
       "is not a pattern name with"},
      {R"({"length": 1, )" + song + R"("patterns": {"P": {"a": "C4 ."}}, "order": ["P"]}})",
       "the song lasts 0.250000 s"},
      {R"({"length": 0.25, )" + song + R"("patterns": {"P": {"b": "C4 ."}}, "order": ["P"]}})",
       "names a track \"b\""},
      {R"({"length": 0.25, "song": {"tempo": 120, "instruments": {"lead": {}}, "tracks": {"a": "bass"},
          "patterns": {"P": {"a": "C4 ."}}, "order": ["P"]}})",
       "track \"a\" plays an instrument that is not listed"},
      {R"({"length": 0.25, "song": {"tempo": 120, "instruments": {"lead": {}}, "tracks": {"a": "lead", "b": "lead"},
          "patterns": {"P": {"a": "C4 .", "b": "C4"}}, "order": ["P"]}})",
       "different numbers of rows"},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto def = Parse(c.text, error);
    EXPECT_FALSE(def) << c.text;
    // Only a fragment is compared, so the rest of the message may be reworded; the full error is
    // printed if the fragment is absent.
    EXPECT_NE(error.find(c.says), std::string::npos) << c.text << "\nsays: " << error;
  }
}

}  // namespace
