#include "app/Replay.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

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
  if (pointer && in.event.hasPosition) {
    entry.push_back(in.event.position.x);
    entry.push_back(in.event.position.y);
  }
  return entry;
}

std::string InputFromJson(const json& entry, int previousFrame, Replay::Input& in) {
  if (!entry.is_array() || entry.size() < 2 || !entry[0].is_number_integer() || !entry[1].is_string())
    return "is not [frame, kind, ...]";
  in.frame = entry[0].get<int>();
  if (in.frame < previousFrame) return "goes back in time (frame " + std::to_string(in.frame) + ")";
  const std::optional<Kind> kind = KindNamed(entry[1].get<std::string>());
  if (!kind) return "has an unknown kind \"" + entry[1].get<std::string>() + "\"";
  in.event = {*kind, {}, qv::KeyCode::Escape, false};
  if (entry.size() == 4) {
    if (!entry[2].is_number() || !entry[3].is_number()) return "has a place that is not two numbers";
    in.event.position = {entry[2].get<float>(), entry[3].get<float>()};
    in.event.hasPosition = true;
  } else if (entry.size() != 2) {
    return "has " + std::to_string(entry.size()) + " items, not 2 or 4";
  }
  if ((*kind == Kind::PointerDown || *kind == Kind::PointerMove) && !in.event.hasPosition)
    return "is a pointer move or press without a place";
  return "";
}

}  // namespace

bool Replay::Write(const std::string& path, std::string& error) const {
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
  text.pop_back();
  text += ",\"input\":[";
  for (size_t i = 0; i < input.size(); ++i) text += (i ? ",\n" : "\n") + InputToJson(input[i]).dump();
  text += "\n]}\n";
  return qv::ReplaceFile(path, text, error);
}

std::optional<Replay> Replay::Read(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read the replay " + path;
    return std::nullopt;
  }
  const json file = json::parse(in, nullptr, false);
  auto fail = [&](const std::string& why) {
    error = "the replay " + path + " " + why;
    return std::nullopt;
  };
  if (file.is_discarded() || !file.is_object()) return fail("is not a JSON object");
  if (file.value("format", "") != "quorvex replay") return fail("is not a replay file");
  if (!file.contains("version") || !file["version"].is_number_integer()) return fail("has no format version");
  if (file["version"].get<int>() != kVersion) {
    return fail("has format version " + std::to_string(file["version"].get<int>()) + "; this game plays version " +
                std::to_string(kVersion));
  }
  try {
    Replay r;
    r.seed = file.at("seed").get<uint64_t>();
    r.frameTime = file.at("frameTime").get<float>();
    if (!(r.frameTime > 0 && r.frameTime <= 1)) return fail("has a frame time outside (0, 1] s");
    r.screenWidth = file.at("screen").at(0).get<int>();
    r.screenHeight = file.at("screen").at(1).get<int>();
    if (r.screenWidth <= 0 || r.screenHeight <= 0) return fail("has an empty screen");
    r.scene = file.at("scene").get<std::string>();
    r.frames = file.at("frames").get<int>();
    if (r.frames < 0) return fail("has a negative frame count");
    const json& outcome = file.at("outcome");
    r.outcome = {outcome.at("won").get<bool>(), outcome.at("score").get<int>(), outcome.at("time").get<int>(),
                 outcome.at("coins").get<int>()};
    int previous = 0;
    for (const json& entry : file.at("input")) {
      Input input;
      if (std::string why = InputFromJson(entry, previous, input); !why.empty()) {
        return fail("has an input " + entry.dump() + " that " + why);
      }
      if (input.frame >= r.frames) return fail("has input after its last frame");
      previous = input.frame;
      r.input.push_back(input);
    }
    return r;
  } catch (const json::exception& e) {
    return fail(std::string("is missing a value or has one of the wrong type (") + e.what() + ")");
  }
}

ReplayRecorder::ReplayRecorder(Replay& replay) : replay_(replay) {
  qv::InputEvents::SetTap([this](const qv::InputEvent& e) { replay_.input.push_back({frame_, e}); });
}

ReplayRecorder::~ReplayRecorder() { qv::InputEvents::SetTap({}); }

void ReplayPlayer::BeforeFrame(int frame) {
  while (next_ < replay_.input.size() && replay_.input[next_].frame <= frame) {
    qv::InputEvent e = replay_.input[next_].event;
    e.position.x *= float(qv::Screen::width()) / float(replay_.screenWidth);
    e.position.y *= float(qv::Screen::height()) / float(replay_.screenHeight);
    qv::InputEvents::Push(e);
    ++next_;
  }
}
