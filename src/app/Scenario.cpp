/*
 * Runs a JSON script of steps against the game, stopping at the first step that goes wrong. Runner
 * finds the step's one action in a table and calls the matching method, which works on the engine,
 * the store, the scripted input or the scripted ad services. Frames are stepped only by the
 * runSeconds and runFrames actions, so a script places its input and its checks between them. Two
 * exception types keep a faulty script (exit status 2) apart from an expectation that was not met
 * (exit status 1).
 */
#include "app/Scenario.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "app/FrameTime.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/input/ScriptedInput.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Services.h"
#include "platform/services/ads/ScriptedBannerService.h"
#include "platform/services/ads/ScriptedVideoService.h"
#include "platform/ui/Button.h"

using nlohmann::json;

namespace {

// The most frames one step runs: a day of play at 60 frames a second takes 5 184 000.
constexpr int kMostFrames = 10'000'000;

// Stream formatting drops trailing zeros: 0.5 reads "0.5" in a message, where std::to_string would
// give "0.500000".
std::string Number(double v) {
  std::ostringstream text;
  text << v;
  return text.str();
}

// A step that cannot run as written: the script is wrong.
struct ScriptError {
  // RunScenario puts the path and the step number in front, so the message names only the problem.
  std::string message;
};
// A step that ran but found the game other than expected.
struct ExpectationFailed {
  std::string message;
};

// Carries out single steps and keeps what lasts from one to the next: the frame time and the
// output. Actions return nothing and report trouble by throwing, which leaves the choice of the
// exit status to RunScenario. The static helpers check the JSON type before they read a value, so
// a wrong type is reported in the script's terms.
class Runner {
 public:
  Runner(float frameTime, std::ostream& out) : frameTime_(frameTime), out_(out) {}

  void Run(const json& step, int number) {
    // Set before the action runs, because Emit puts it on the lines that the action prints.
    number_ = number;
    if (!step.is_object() || step.size() != 1) {
      throw ScriptError{"a step is an object with exactly one action, e.g. {\"runSeconds\": 1}"};
    }
    auto only = step.begin();
    const std::string& action = only.key();
    const json& arg = only.value();
    // Built on the first step and shared by later ones. A new action needs an entry here and a
    // method that takes its argument as JSON.
    static const std::map<std::string, void (Runner::*)(const json&)> actions = {
        {"load", &Runner::Load},           {"setInt", &Runner::SetInt},
        {"setString", &Runner::SetString}, {"readInt", &Runner::ReadInt},
        {"readString", &Runner::ReadString}, {"expectInt", &Runner::ExpectInt},
        {"expectString", &Runner::ExpectString}, {"expectField", &Runner::ExpectField},
        {"press", &Runner::Press},         {"fingerDown", &Runner::FingerDown},
        {"fingerMove", &Runner::FingerMove}, {"fingerUp", &Runner::FingerUp},
        {"back", &Runner::Back},           {"runSeconds", &Runner::RunSeconds},
        {"runFrames", &Runner::RunFrames}, {"print", &Runner::Print},
        {"save", &Runner::Save},           {"answerVideo", &Runner::AnswerVideo},
        {"videoReady", &Runner::VideoReady}, {"expectVideo", &Runner::ExpectVideo},
        {"finishAdLoads", &Runner::FinishAdLoads},
    };
    auto it = actions.find(action);
    if (it == actions.end()) throw ScriptError{"unknown action \"" + action + "\""};
    (this->*(it->second))(arg);
  }

  void SetFrameTime(float t) { frameTime_ = t; }

 private:
  // Takes the line by value, since it adds the step number before printing.
  void Emit(json line) {
    line["step"] = number_;
    out_ << qv::JsonText(line) << "\n";
  }

  static const std::string& Text(const json& v, const char* what) {
    if (!v.is_string()) throw ScriptError{std::string(what) + " must be a text"};
    // Refers into the script's own JSON, which RunScenario keeps until the last step is done, so
    // nothing is copied.
    return v.get_ref<const std::string&>();
  }
  static const json& Member(const json& v, const char* key) {
    if (!v.is_object() || !v.contains(key)) throw ScriptError{std::string("needs \"") + key + "\""};
    return v.at(key);
  }
  static qv::WorldPoint Point(const json& v) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
      throw ScriptError{"a world point is [x, y]"};
    return {v[0].get<float>(), v[1].get<float>()};
  }
  static int Int(const json& v) {
    if (!v.is_number_integer()) throw ScriptError{"expected a whole number"};
    // Read into 64 bits first, so that 3000000000 is reported as out of range and not wrapped into
    // an int.
    auto i = v.get<int64_t>();
    if (i < INT32_MIN || i > INT32_MAX) throw ScriptError{"the number is out of the 32-bit range"};
    return static_cast<int>(i);
  }
  static qv::GameObject* Object(const std::string& path) {
    qv::GameObject* go = qv::GameObject::Find(path);
    // A missing object counts as a mistake in the script, even when the step is an expectation, so
    // the exit status is 2.
    if (!go) throw ScriptError{"no active object \"" + path + "\""};
    return go;
  }

  void Load(const json& v) {
    const std::string& name = Text(v, "the scene name");
    if (!qv::SceneManager::LoadNow(name)) throw ScriptError{"the scene \"" + name + "\" could not be loaded"};
  }
  void SetInt(const json& v) { qv::Prefs::SetInt(Text(Member(v, "key"), "key"), Int(Member(v, "value"))); }
  void SetString(const json& v) {
    qv::Prefs::SetString(Text(Member(v, "key"), "key"), Text(Member(v, "value"), "value"));
  }
  void ReadInt(const json& v) {
    const std::string& key = Text(v, "the key");
    // "stored" tells a key that is absent from one that holds the same value GetInt gives for an
    // absent key.
    Emit({{"key", key}, {"int", qv::Prefs::GetInt(key)}, {"stored", qv::Prefs::HasKey(key)}});
  }
  void ReadString(const json& v) {
    const std::string& key = Text(v, "the key");
    Emit({{"key", key}, {"string", qv::Prefs::GetString(key)}, {"stored", qv::Prefs::HasKey(key)}});
  }
  void ExpectInt(const json& v) {
    const std::string& key = Text(Member(v, "key"), "key");
    int want = Int(Member(v, "equals"));
    int got = qv::Prefs::GetInt(key);
    if (got != want) Fail("\"" + key + "\" is " + std::to_string(got) + ", expected " + std::to_string(want));
  }
  void ExpectString(const json& v) {
    const std::string& key = Text(Member(v, "key"), "key");
    const std::string& want = Text(Member(v, "equals"), "equals");
    std::string got = qv::Prefs::GetString(key);
    if (got != want) Fail("\"" + key + "\" is \"" + got + "\", expected \"" + want + "\"");
  }
  void ExpectField(const json& v) {
    const std::string& path = Text(Member(v, "object"), "object");
    const std::string& type = Text(Member(v, "component"), "component");
    const std::string& field = Text(Member(v, "field"), "field");
    const json& want = Member(v, "equals");
    // Uses the same dump as the print action, so the output of print shows the names and values to
    // write in an expectation.
    json dump = qv::DumpObject(Object(path));
    for (const json& c : dump["components"]) {
      // Only the first component of the type is compared; the return below ends the search there.
      if (c.value("type", "") != type) continue;
      // Asked first because indexing a missing field would add a null to the dump, and a misspelt
      // name would then look like a wrong value.
      if (!c.contains(field)) throw ScriptError{type + " has no field \"" + field + "\""};
      // The JSON library compares numbers by value, so 1 in the script matches a field dumped as
      // 1.0.
      if (c[field] != want) Fail(path + " " + type + "." + field + " is " + qv::JsonText(c[field]) + ", expected " + qv::JsonText(want));
      return;
    }
    throw ScriptError{"\"" + path + "\" has no " + type};
  }
  void Press(const json& v) {
    const std::string& path = Text(v, "the button path");
    auto* button = Object(path)->GetComponent<qv::Button>();
    if (!button) throw ScriptError{"\"" + path + "\" has no Button"};
    // A press that the button does not take is printed but does not fail the step; a press that
    // works prints nothing.
    if (!button->Press()) Emit({{"press", path}, {"clicked", false}});
  }
  void FingerDown(const json& v) { qv::ScriptedInput::PointerDown(Point(v)); }
  void FingerMove(const json& v) { qv::ScriptedInput::PointerMove(Point(v)); }
  void FingerUp(const json& v) {
    // A place is used when the value is an array; with other values the finger lifts without one.
    if (v.is_array()) {
      qv::ScriptedInput::PointerUp(Point(v));
    } else {
      qv::ScriptedInput::PointerUp();
    }
  }
  // The value is ignored, but the step still needs one to be a JSON member, as in {"back": true}.
  void Back(const json&) { qv::ScriptedInput::Back(); }
  void RunSeconds(const json& v) {
    if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 24 * 3600)
      throw ScriptError{"runSeconds takes 0 to 86400 seconds"};
    // Rounds up so that the time asked for is covered: 1.1 s at 0.25 s a frame runs 5 frames. The
    // subtraction keeps a quotient that is less than a millionth above a whole number from costing
    // one more frame.
    const double frames = std::ceil(v.get<double>() / frameTime_ - 1e-6);
    // Tested while still a double, before the loop converts it. A whole day at 0.001 s a frame,
    // about 86 million frames, is refused here although both values are valid by themselves.
    if (frames > kMostFrames) {
      throw ScriptError{"runSeconds " + Number(v.get<double>()) + " at a frame time of " + Number(frameTime_) +
                        " s is more than " + std::to_string(kMostFrames) + " frames"};
    }
    for (long i = 0; i < static_cast<long>(frames); ++i) qv::Engine::Step(frameTime_);
  }
  void RunFrames(const json& v) {
    int n = Int(v);
    if (n < 0 || n > kMostFrames) throw ScriptError{"runFrames takes 0 to " + std::to_string(kMostFrames) + " frames"};
    for (int i = 0; i < n; ++i) qv::Engine::Step(frameTime_);
  }
  void Print(const json& v) { Emit({{"object", qv::DumpObject(Object(Text(v, "the object path")))}}); }
  void Save(const json&) {
    if (!qv::Prefs::Save()) Fail("the store could not be saved");
  }

  static qv::ScriptedVideoService& Videos() {
    auto* service = qv::ScriptedVideoService::Installed();
    // Without the scripted service the script has nothing to control, so this is a script error
    // and not a failed expectation.
    if (!service) throw ScriptError{"the rewarded video service is not the scripted one"};
    return *service;
  }
  void AnswerVideo(const json& v) {
    static const std::map<std::string, qv::ShowResult> results = {
        {"failed", qv::ShowResult::Failed},
        {"skipped", qv::ShowResult::Skipped},
        {"finished", qv::ShowResult::Finished}};
    auto it = results.find(Text(v, "the result"));
    if (it == results.end()) throw ScriptError{"a video ends \"failed\", \"skipped\" or \"finished\""};
    // A result name that is not in the table is a script error, while a valid answer with no video
    // waiting for it is a failed expectation.
    if (!Videos().Answer(it->second)) Fail("no video is on screen to answer");
  }
  void VideoReady(const json& v) {
    if (!v.is_boolean()) throw ScriptError{"videoReady takes true or false"};
    Videos().SetReady(v.get<bool>());
  }
  // Checks just the members that are given, so a step may name one or several; the first that does
  // not match ends the script.
  void ExpectVideo(const json& v) {
    if (!v.is_object()) throw ScriptError{"expectVideo takes {\"shown\": N, \"placement\": P}"};
    const qv::ScriptedVideoService& videos = Videos();
    // Indexing a const JSON object needs the key to be there, so each member is asked for before
    // it is read.
    if (v.contains("shown")) {
      const int want = Int(v["shown"]);
      if (videos.shown() != want)
        Fail(std::to_string(videos.shown()) + " video(s) shown, expected " + std::to_string(want));
    }
    if (v.contains("placement")) {
      const std::string& want = Text(v["placement"], "placement");
      if (videos.lastPlacement() != want)
        Fail("the last video's placement is \"" + videos.lastPlacement() + "\", expected \"" + want + "\"");
    }
    if (v.contains("onScreen")) {
      if (!v["onScreen"].is_boolean()) throw ScriptError{"onScreen takes true or false"};
      // The message gives the state that was found, which is the opposite of the one expected.
      if (videos.videoOnScreen() != v["onScreen"].get<bool>())
        Fail(videos.videoOnScreen() ? "a video is on screen" : "no video is on screen");
    }
  }
  void FinishAdLoads(const json& v) {
    auto* service = qv::ScriptedBannerService::Installed();
    if (!service) throw ScriptError{"the banner service is not the scripted one"};
    // A text makes the loads fail with that message and true finishes them; false is refused like
    // other values.
    if (v.is_string()) {
      service->FailLoads(v.get<std::string>());
    } else if (v == json(true)) {
      service->FinishLoads();
    } else {
      throw ScriptError{"finishAdLoads takes true, or a failure message"};
    }
  }

  // Throws, so nothing after a call to it runs, and RunScenario returns 1.
  void Fail(const std::string& message) { throw ExpectationFailed{message}; }

  float frameTime_;
  std::ostream& out_;
  int number_ = 0;
};

}  // namespace

int RunScenario(const std::string& path, float defaultFrameTime, std::ostream& out) {
  // Scenarios answer videos and ad loads themselves.
  qv::InstallScriptedServices();
  std::ifstream file(path);
  if (!file) {
    qv::Log::Write("scenario " + path + ": cannot be read");
    return 2;
  }
  json script = json::parse(file, nullptr, false);
  if (script.is_discarded()) {
    qv::Log::Write("scenario " + path + ": not valid JSON");
    return 2;
  }
  // Points into the script instead of copying it. A bare list is taken as the steps; an object can
  // also set the frame time and the seed, and both are applied before the first step.
  const json* steps = &script;
  Runner runner(defaultFrameTime, out);
  if (script.is_object()) {
    if (script.contains("frameTime")) {
      const json& ft = script["frameTime"];
      if (!ft.is_number() || !FrameTime::Valid(ft.get<double>())) {
        qv::Log::Write("scenario " + path + ": frameTime must be " + FrameTime::kRange);
        return 2;
      }
      runner.SetFrameTime(ft.get<float>());
    }
    if (script.contains("seed")) {
      if (!script["seed"].is_number_unsigned()) {
        qv::Log::Write("scenario " + path + ": seed must be a whole number of 0 or more");
        return 2;
      }
      // Seeding before the steps covers a scene that a load step brings in. Without a seed the
      // random numbers are left as they are.
      qv::Random::InitState(script["seed"].get<uint64_t>());
    }
    // Null stands for an object without steps, so the check below reports it together with steps
    // that are not a list.
    steps = script.contains("steps") ? &script["steps"] : nullptr;
  }
  if (!steps || !steps->is_array()) {
    qv::Log::Write("scenario " + path + ": expected a list of steps, or an object with \"steps\"");
    return 2;
  }
  for (size_t i = 0; i < steps->size(); ++i) {
    // Counted from 1, and the same number appears in the printed lines and in the log.
    int number = static_cast<int>(i) + 1;
    try {
      runner.Run((*steps)[i], number);
    } catch (const ScriptError& e) {
      qv::Log::Write("scenario " + path + ": step " + std::to_string(number) + ": " + e.message);
      return 2;
    } catch (const ExpectationFailed& e) {
      qv::Log::Write("scenario " + path + ": step " + std::to_string(number) + " failed: " + e.message);
      return 1;
    }
  }
  return 0;
}
