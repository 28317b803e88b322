/*
 * Checks how AnimatorController turns JSON into parameters, states, transitions and clips, and
 * what it reports for input it refuses. One valid document serves both as the baseline and as the
 * template from which every bad case is made by a single text replacement. Parse takes JSON that
 * is already in memory and puts its messages in errors, Load starts from a file, and Find starts
 * from an asset name and caches the result. The last test runs Load over the game's own files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/core/Log.h"

using namespace qv;

namespace {

// Every message ends in a newline, so a one-line search text cannot match across two neighbouring
// messages.
std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  return all;
}

// A minimal valid controller; each bad case below breaks one thing in it.
constexpr const char* kValid = R"({
  "parameters": { "go": "trigger", "on": {"type": "bool", "default": true}, "n": "int", "f": "float" },
  "defaultState": "A",
  "states": { "A": {}, "B": { "clip": "Clip" } },
  "transitions": [
    { "from": "A", "to": "B", "conditions": [{ "parameter": "go" }, { "parameter": "n", "greater": 1 }] },
    { "from": "any", "to": "A", "conditions": [{ "parameter": "f", "less": 0.5 }], "exitTime": 1 }
  ],
  "clips": { "Clip": { "length": 1, "curves": [{ "property": "position.x", "keys": [[0, 0], [1, 1]] }],
                        "events": [{ "time": 0.5, "name": "Half" }] } }
})";

TEST(AnimatorController, ReadsParametersStatesTransitionsAndClips) {
  std::vector<std::string> errors;
  auto c = AnimatorController::Parse("Valid", nlohmann::json::parse(kValid), "valid.json", errors);
  ASSERT_TRUE(c) << Joined(errors);
  EXPECT_EQ(c->name(), "Valid");
  ASSERT_EQ(c->parameters().size(), 4u);
  EXPECT_TRUE(c->parameters()[static_cast<size_t>(c->FindParameter("on"))].defaultBool);
  const AnimatorState& a = c->states()[static_cast<size_t>(c->FindState("A"))];
  // kValid has two transitions that could leave A, but the one from "any" is kept in
  // anyStateTransitions, not in the state's own list.
  ASSERT_EQ(a.transitions.size(), 1u);
  EXPECT_EQ(a.transitions[0].conditions.size(), 2u);
  EXPECT_EQ(a.transitions[0].conditions[1].test, ConditionTest::Greater);
  ASSERT_EQ(c->anyStateTransitions().size(), 1u);
  EXPECT_TRUE(c->anyStateTransitions()[0].hasExitTime);
  const AnimatorState& b = c->states()[static_cast<size_t>(c->FindState("B"))];
  // Checked before the cast below, which would turn a negative index into a huge one.
  ASSERT_GE(b.clip, 0);
  EXPECT_EQ(c->clips()[static_cast<size_t>(b.clip)].events[0].name, "Half");
  EXPECT_EQ(c->defaultState(), c->FindState("A"));
}

TEST(AnimatorController, CurvesInterpolateLinearlyAndActiveSteps) {
  // At 0.5 the value is halfway from 0 to 2, so 1. At 1.75 it is three quarters of the way from 2
  // to -2: 2 - 0.75 * 4 = -1. Times outside the keys hold the nearest key's value, so -1 gives 0
  // and 5 gives -2.
  AnimationCurve x{"", AnimatedProperty::PositionX, {{0, 0}, {1, 2}, {2, -2}}};
  EXPECT_FLOAT_EQ(x.Evaluate(-1), 0);
  EXPECT_FLOAT_EQ(x.Evaluate(0.5f), 1);
  EXPECT_FLOAT_EQ(x.Evaluate(1.75f), -1);
  EXPECT_FLOAT_EQ(x.Evaluate(5), -2);
  // Active is not blended: the 1 holds right up to the next key, and that key counts from exactly
  // its own time.
  AnimationCurve active{"", AnimatedProperty::Active, {{0, 1}, {1, 0}}};
  EXPECT_FLOAT_EQ(active.Evaluate(0.99f), 1);
  EXPECT_FLOAT_EQ(active.Evaluate(1), 0);
}

struct BadCase {
  const char* what;
  const char* from;  // text in the valid controller
  const char* to;    // what it becomes
  // A fragment to be found somewhere in the messages, not a whole message.
  const char* error;
};

class BadController : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadController, IsRejectedWithThePlaceAndTheReason) {
  std::string text = kValid;
  const BadCase& bad = GetParam();
  // Only the first match is replaced, so from must be long enough to pick the intended spot. The
  // assertion below catches a case whose text no longer occurs in kValid.
  const size_t at = text.find(bad.from);
  ASSERT_NE(at, std::string::npos) << bad.from;
  text.replace(at, std::string(bad.from).size(), bad.to);
  std::vector<std::string> errors;
  // The edited text must still be well-formed JSON, or json::parse throws before the controller's
  // own checks are reached.
  auto c = AnimatorController::Parse("Bad", nlohmann::json::parse(text), "bad.json", errors);
  EXPECT_FALSE(c);
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(Joined(errors).find(bad.error), std::string::npos) << Joined(errors);
  // rfind with position 0 can match only at the start, so this is a prefix test: every message has
  // to name the file.
  for (const auto& e : errors) EXPECT_EQ(e.rfind("bad.json: ", 0), 0u) << e;
}

// Some cases lean on details. "transition that always fires" adds a second "conditions" key, and
// the JSON library keeps the last one, so the list ends up empty. "keys out of order" stays within
// the clip's length of 1, so only the order is wrong. "zero length" also leaves the key at 1 and
// the event at 0.5 past the end, which is harmless because just one fragment is searched for.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadController,
    ::testing::Values(
        BadCase{"unknown field", R"("defaultState")", R"("colour": 1, "defaultState")", "unknown field \"colour\""},
        BadCase{"missing clip", R"("clip": "Clip")", R"("clip": "Clop")", "states.B.clip: no clip named \"Clop\""},
        BadCase{"missing default", R"("defaultState": "A")", R"("defaultState": "Z")", "defaultState: no state named"},
        BadCase{"bad target state", R"("to": "B")", R"("to": "Q")", "transitions[0].to: no state named \"Q\""},
        BadCase{"unknown parameter", R"({ "parameter": "go" })", R"({ "parameter": "gone" })",
                "no parameter named \"gone\""},
        BadCase{"bool without is", R"({ "parameter": "go" })", R"({ "parameter": "on" })", "needs \"is\""},
        BadCase{"trigger compared", R"({ "parameter": "go" })", R"({ "parameter": "go", "is": true })",
                "give only the parameter"},
        BadCase{"float equality", R"("less": 0.5)", R"("equals": 0.5)", "greater or less"},
        BadCase{"transition that always fires", R"(, "exitTime": 1 })", R"(, "conditions": [] })",
                "needs conditions or an exit time"},
        BadCase{"unknown parameter type", R"("n": "int")", R"("n": "integer")", "unknown parameter type"},
        BadCase{"zero length", R"("length": 1)", R"("length": 0)", "clips.Clip.length: must be more than 0"},
        BadCase{"key past the end", "[1, 1]]", "[1.5, 1]]", "keys[1]: time outside the clip's length"},
        BadCase{"keys out of order", "[[0, 0], [1, 1]]", "[[1, 0], [0.5, 1]]", "keys must be in time order"},
        BadCase{"unknown property", R"("position.x")", R"("position.w")", "curves[0].property"},
        BadCase{"event past the end", R"("time": 0.5)", R"("time": 2)", "events[0].time: outside"},
        BadCase{"negative speed", R"("clip": "Clip" })", R"("clip": "Clip", "speed": -1 })", "must not be negative"},
        BadCase{"state named any", R"("A": {},)", R"("A": {}, "any": {},)", "\"any\" is reserved"}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores here and needs unique names, so
      // "keys out of order" becomes keys_out_of_order. Two cases must not have the same what.
      std::string n = info.param.what;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(AnimatorController, FilesThatCannotBeReadNameTheFile) {
  const auto dir = std::filesystem::temp_directory_path() / "quorvex-anim-test";
  // Does not fail if a run that stopped early left the directory behind; the files in it are then
  // overwritten.
  std::filesystem::create_directories(dir);
  {
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before Load reads it.
    std::ofstream(dir / "Broken.json") << "{ \"states\": ";
  }
  std::vector<std::string> errors;
  EXPECT_FALSE(AnimatorController::Load(dir / "Broken.json", errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Broken.json: not valid JSON"), std::string::npos) << errors[0];

  {
    // The syntax is fine, but the JSON library throws an out-of-range error instead of a parse
    // error, so Load has to handle both kinds.
    std::ofstream(dir / "Overflow.json") << "{ \"states\": 1E999 }";  // beyond any double
  }
  // Emptied so that the size check below counts the messages of one call.
  errors.clear();
  EXPECT_FALSE(AnimatorController::Load(dir / "Overflow.json", errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Overflow.json: not valid JSON"), std::string::npos) << errors[0];

  errors.clear();
  EXPECT_FALSE(AnimatorController::Load(dir / "Absent.json", errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Absent.json: cannot read"), std::string::npos) << errors[0];
  std::filesystem::remove_all(dir);
}

TEST(AnimatorController, FindCachesAndReportsAMissingAssetOnce) {
  LogCapture log;
  auto a = AnimatorController::Find("ChickenHouse");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->name(), "ChickenHouse");
  // Compares pointers: the second lookup must return the very same controller, not an equal copy.
  EXPECT_EQ(AnimatorController::Find("ChickenHouse"), a);

  EXPECT_FALSE(AnimatorController::Find("NoSuchController"));
  EXPECT_FALSE(AnimatorController::Find("NoSuchController"));
  EXPECT_EQ(log.Count("NoSuchController.json: cannot read"), 1);
  // This path would lead back to the controller found above, so null means that the name itself is
  // refused, not that a file is absent.
  EXPECT_FALSE(AnimatorController::Find("../anim/ChickenHouse"));
}

TEST(AnimatorController, EveryGameControllerLoads) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(QV_ASSETS_DIR) / "anim")) {
    if (entry.path().extension() != ".json") continue;
    // A fresh list for each file, so a failure prints that file's messages alone.
    std::vector<std::string> errors;
    EXPECT_TRUE(AnimatorController::Load(entry.path(), errors)) << Joined(errors);
    ++count;
  }
  // Without this, a directory holding no JSON files would let the test pass with nothing checked.
  EXPECT_GT(count, 0);
}

}  // namespace
