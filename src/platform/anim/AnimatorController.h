#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"

namespace qv {

enum class AnimatorParameterType { Trigger, Bool, Int, Float };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Trigger;
  bool defaultBool = false;  // triggers and booleans
  int defaultInt = 0;
  float defaultFloat = 0;
};

enum class ConditionTest { Set, True, False, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  int parameter = 0;  // index into the controller's parameters
  ConditionTest test = ConditionTest::Set;
  float value = 0;  // compared with int and float parameters
};

// Transitions snap: the destination state starts at once from its beginning.
struct AnimatorTransition {
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 0;  // normalised time of the source state
};

struct AnimatorState {
  std::string name;
  int clip = -1;  // index into the controller's clips; -1 for a state that animates nothing
  float speed = 1;
  bool loop = false;
  std::vector<AnimatorTransition> transitions;
};

// A state machine with its parameters and clips, read from assets/anim/<name>.json (the format is
// in docs/animation.md). Controllers are shared and never change once loaded.
class AnimatorController {
 public:
  // The controller assets/anim/<name>.json, loaded on first use and kept. A missing or broken file
  // is logged once (file and what is wrong) and gives null every time.
  static std::shared_ptr<AnimatorController> Find(std::string_view name);
  // Reads a controller from a file or a parsed document; on failure returns null and fills
  // `errors` with one line per problem, each starting with `source`.
  static std::shared_ptr<AnimatorController> Load(const std::filesystem::path& file, std::vector<std::string>& errors);
  static std::shared_ptr<AnimatorController> Parse(std::string name, const nlohmann::json& doc,
                                                   const std::string& source, std::vector<std::string>& errors);

  const std::string& name() const { return name_; }
  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  const std::vector<AnimatorState>& states() const { return states_; }
  const std::vector<AnimationClip>& clips() const { return clips_; }
  // Checked before the current state's own transitions, in file order; never leads back into the
  // state the animator is in.
  const std::vector<AnimatorTransition>& anyStateTransitions() const { return anyState_; }
  int defaultState() const { return defaultState_; }

  int FindParameter(std::string_view parameterName) const;
  int FindState(std::string_view stateName) const;

 private:
  friend class ControllerReader;
  std::string name_;
  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorState> states_;
  std::vector<AnimationClip> clips_;
  std::vector<AnimatorTransition> anyState_;
  int defaultState_ = 0;
};

}  // namespace qv
