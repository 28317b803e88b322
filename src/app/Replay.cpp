/*
 * Converts a recorded play to JSON text and back, and ties it to the stream of input events at
 * both ends. ReplayRecorder copies passing events into the input list under the current frame
 * number, and ReplayPlayer pushes them again when that frame comes. Parse accepts inputs only in
 * rising or equal frame order, because the player walks the list once and never turns back.
 * Refusals are returned as a message for the user, with the JSON library's exceptions caught and
 * turned into one as well.
 */
#include "app/Replay.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/FrameTime.h"
#include "platform/prefs/ReplaceFile.h"
#include "platform/render/Screen.h"

using json = nlohmann::json;

namespace {

using Kind = qv::InputEvent::Kind;

// The names of the input kinds in the file.
constexpr std::pair<Kind, const char*> kKinds[] = {
    {Kind::PointerDown, "down"}, {Kind::PointerMove, "move"}, {Kind::PointerUp, "up"},
    {Kind::KeyDown, "keyDown"},  {Kind::KeyUp, "keyUp"},      {Kind::FocusLost, "focusLost"},
    {Kind::FocusGained, "focusGained"},
};

// Shares its table with KindNamed, so a new kind needs one entry there to be both written and
// read.
const char* NameOf(Kind kind) {
  for (const auto& [k, name] : kKinds)
    if (k == kind) return name;
  return "";
}

std::optional<Kind> KindNamed(const std::string& name) {
  for (const auto& [k, n] : kKinds)
    if (name == n) return k;
  return std::nullopt;
}

// Each input is [frame, kind] with [x, y] after it when it has a place; only the back key exists.
json InputToJson(const Replay::Input& in) {
  json entry = json::array({in.frame, NameOf(in.event.kind)});
  const bool pointer = in.event.kind == Kind::PointerDown || in.event.kind == Kind::PointerMove ||
                       in.event.kind == Kind::PointerUp;
  // A lift can come without a place; its entry then keeps two items, and InputFromJson accepts
  // that for a lift but not for a press or a move.
  if (pointer && in.event.hasPosition) {
    entry.push_back(in.event.position.x);
    entry.push_back(in.event.position.y);
  }
  return entry;
}

// A whole number of the file within [lo, hi]; none for a fraction, a text or a number outside,
// which must never reach a conversion (a double beyond the target type is undefined behaviour,
// an integer beyond it would wrap).
std::optional<int64_t> Whole(const json& v, int64_t lo, int64_t hi) {
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    // Compared as unsigned, since a value above the int64_t maximum would come out negative if it
    // were cast first. This needs an upper limit of 0 or more.
    if (u > static_cast<uint64_t>(hi)) return std::nullopt;
    return static_cast<int64_t>(u);
  }
  // The library stores a literal such as 3.0 as floating point, so it is refused here although its
  // value is whole.
  if (!v.is_number_integer()) return std::nullopt;
  const int64_t i = v.get<int64_t>();
  if (i < lo || i > hi) return std::nullopt;
  return i;
}

// Places are pixels of the recorded screen; a finger dragged off it stays within a few screens.
constexpr double kFarthestPlace = 1e6;

// Fills `in` from one entry and returns why the entry is refused, worded to follow "has an input
// ... that" in Parse; an empty text means it was accepted. After a refusal `in` may be half
// filled, and Parse drops it.
std::string InputFromJson(const json& entry, int previousFrame, int frames, Replay::Input& in) {
  if (!entry.is_array() || entry.size() < 2 || !entry[0].is_number_integer() || !entry[1].is_string())
    return "is not [frame, kind, ...]";
  // The integer test above passes signed and unsigned numbers alike; the parser uses the signed
  // type only for negative ones.
  if (!entry[0].is_number_unsigned()) return "is at a negative frame";
  // With 10 frames the last valid frame is 9. As `frames` is an int, passing this test also makes
  // the conversion to int below fit.
  if (entry[0].get<uint64_t>() >= static_cast<uint64_t>(frames)) return "is after its last frame";
  in.frame = entry[0].get<int>();
  // An equal frame is fine: several inputs can belong to one frame and keep their order in the
  // file.
  if (in.frame < previousFrame) return "goes back in time (frame " + std::to_string(in.frame) + ")";
  const std::optional<Kind> kind = KindNamed(entry[1].get<std::string>());
  if (!kind) return "has an unknown kind \"" + entry[1].get<std::string>() + "\"";
  // The file holds no key code, so the event gets Escape here whatever its kind; the place is
  // added below when the entry has one.
  in.event = {*kind, {}, qv::KeyCode::Escape, false};
  if (entry.size() == 4) {
    if (!entry[2].is_number() || !entry[3].is_number()) return "has a place that is not two numbers";
    const double x = entry[2].get<double>(), y = entry[3].get<double>();
    if (!(std::abs(x) <= kFarthestPlace && std::abs(y) <= kFarthestPlace)) return "has a place far off the screen";
    in.event.position = {static_cast<float>(x), static_cast<float>(y)};
    in.event.hasPosition = true;
  } else if (entry.size() != 2) {
    return "has " + std::to_string(entry.size()) + " items, not 2 or 4";
  }
  if ((*kind == Kind::PointerDown || *kind == Kind::PointerMove) && !in.event.hasPosition)
    return "is a pointer move or press without a place";
  return "";
}

}  // namespace

std::string Replay::Text() const {
  const json file = {
      {"format", "quorvex replay"},
      {"version", kVersion},
      {"seed", seed},
      {"frameTime", frameTime},
      {"screen", {screenWidth, screenHeight}},
      {"scene", scene},
      {"frames", frames},
      {"outcome", {{"won", outcome.won}, {"score", outcome.score}, {"time", outcome.time}, {"coins", outcome.coins}}},
  };
  // One input per line keeps the file readable and its changes small in a diff.
  std::string text = file.dump();
  // Takes off the object's closing brace so that the input list can be added by hand as its last
  // member; the final "]}" closes both again.
  text.pop_back();
  text += ",\"input\":[";
  for (size_t i = 0; i < input.size(); ++i) text += (i ? ",\n" : "\n") + InputToJson(input[i]).dump();
  text += "\n]}\n";
  return text;
}

bool Replay::Write(const std::string& path, std::string& error) const { return qv::ReplaceFile(path, Text(), error); }

// Only gets the text; the checks are in Parse, which is given the path as the name for its
// messages.
std::optional<Replay> Replay::Read(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read the replay " + path;
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), path, error);
}

std::optional<Replay> Replay::Parse(const std::string& text, const std::string& name, std::string& error) {
  // With exceptions turned off, broken JSON gives a discarded value, which the check below refuses
  // like any other text that is not an object.
  const json file = json::parse(text, nullptr, false);
  // Sets the message and returns the empty result together, so a refusal is a single return
  // statement.
  auto fail = [&](const std::string& why) {
    error = "the replay " + (name.empty() ? "" : name + " ") + why;
    return std::nullopt;
  };
  if (file.is_discarded() || !file.is_object()) return fail("is not a JSON object");
  if (!file.contains("format") || file["format"] != "quorvex replay") return fail("is not a replay file");
  const std::optional<int64_t> version =
      file.contains("version") ? Whole(file["version"], INT64_MIN, INT64_MAX) : std::nullopt;
  // The version is settled before the other values are looked at, so a file in another format is
  // refused for its version and not for a value that this format happens to need.
  if (!version) return fail("has no format version");
  if (*version != kVersion) {
    return fail("has format version " + std::to_string(*version) + "; this game plays version " +
                std::to_string(kVersion));
  }
  // Held in 64 bits so that -kInt - 1, the lowest 32-bit value of -2147483648, can be formed
  // without overflow.
  constexpr int64_t kInt = std::numeric_limits<int>::max();
  // `at` throws when a member is missing and `get` when its type is wrong; the catch below turns
  // both into a refusal.
  try {
    Replay r;
    const json& seed = file.at("seed");
    if (!seed.is_number_unsigned()) return fail("has a seed that is not a whole number of 0 or more");
    r.seed = seed.get<uint64_t>();
    const json& frameTime = file.at("frameTime");
    // Tested as a double before it is narrowed to float, and before the frame limit below divides
    // by it.
    if (!frameTime.is_number() || !FrameTime::Valid(frameTime.get<double>()))
      return fail("has a frame time that is not " + FrameTime::kRange);
    r.frameTime = frameTime.get<float>();
    const json& screen = file.at("screen");
    const std::optional<int64_t> width = Whole(screen.at(0), 1, kLargestScreen);
    const std::optional<int64_t> height = Whole(screen.at(1), 1, kLargestScreen);
    if (!width || !height) {
      return fail("has a screen that is not 1 to " + std::to_string(kLargestScreen) + " pixels a side");
    }
    r.screenWidth = static_cast<int>(*width);
    r.screenHeight = static_cast<int>(*height);
    r.scene = file.at("scene").get<std::string>();
    // A replay plays no longer than a recording may last.
    const auto mostFrames = static_cast<int64_t>(kLongestPlay / r.frameTime);
    // The limit is about 54000 frames at 1/60 s and about 900000 at the shortest frame time of
    // 0.001 s, so the count fits an int.
    const std::optional<int64_t> frames = Whole(file.at("frames"), 0, mostFrames);
    if (!frames) {
      return fail("has a frame count that is not 0 to the " + std::to_string(int64_t(kLongestPlay)) +
                  " s of play its frame time allows");
    }
    r.frames = static_cast<int>(*frames);
    const json& outcome = file.at("outcome");
    const std::optional<int64_t> score = Whole(outcome.at("score"), -kInt - 1, kInt);
    const std::optional<int64_t> time = Whole(outcome.at("time"), 0, kInt);
    const std::optional<int64_t> coins = Whole(outcome.at("coins"), -kInt - 1, kInt);
    if (!score || !time || !coins) {
      return fail("has an outcome whose score, time or coins is not a 32-bit whole number");
    }
    r.outcome = {outcome.at("won").get<bool>(), static_cast<int>(*score), static_cast<int>(*time),
                 static_cast<int>(*coins)};
    int previous = 0;
    for (const json& entry : file.at("input")) {
      Input input;
      if (std::string why = InputFromJson(entry, previous, r.frames, input); !why.empty()) {
        return fail("has an input " + entry.dump() + " that " + why);
      }
      previous = input.frame;
      r.input.push_back(input);
    }
    return r;
  } catch (const json::exception& e) {
    return fail(std::string("is missing a value or has one of the wrong type (") + e.what() + ")");
  }
}

ReplayRecorder::ReplayRecorder(Replay& replay) : replay_(replay) {
  // The tap holds `this`, so the recorder must stay where it is while it lives, which is why it
  // cannot be copied. Events that come before the first SetFrame are filed under frame 0.
  qv::InputEvents::SetTap([this](const qv::InputEvent& e) { replay_.input.push_back({frame_, e}); });
}

// Replaces the tap, which would otherwise go on pointing at a recorder that no longer exists.
ReplayRecorder::~ReplayRecorder() { qv::InputEvents::SetTap({}); }

// Call with rising frame numbers. The test with <= also delivers inputs of frames that were passed
// over, late but in order.
void ReplayPlayer::BeforeFrame(int frame) {
  while (next_ < replay_.input.size() && replay_.input[next_].frame <= frame) {
    // Works on a copy, so the places in the replay stay in pixels of the recorded screen.
    qv::InputEvent e = replay_.input[next_].event;
    // A press at x 100 recorded on a screen 800 wide is pushed at x 200 on one 1600 wide.
    e.position.x *= float(qv::Screen::width()) / float(replay_.screenWidth);
    e.position.y *= float(qv::Screen::height()) / float(replay_.screenHeight);
    qv::InputEvents::Push(e);
    ++next_;
  }
}
