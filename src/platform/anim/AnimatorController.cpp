/*
 * Turns a JSON document into an AnimatorController and hands it out by name. Find looks in its
 * cache and on a miss has Load read the file; Load passes the parsed document to Parse, which runs
 * a ControllerReader over it. The reader fills the controller section by section and swaps the
 * names in the document for indexes into the controller's vectors, so a section must be read after
 * those it refers to. A problem within a section doesn't stop the read: problems gather in the
 * caller's list, and a single one makes the result null.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>

#include "platform/content/AssetsFolder.h"
#include "platform/core/Log.h"

namespace qv {

using json = nlohmann::json;

namespace {

struct PropertyName {
  const char* name;
  AnimatedProperty property;
};

// ReadCurve matches a curve's "property" against these spellings exactly. A new AnimatedProperty
// can't be named in a document until it has a row here, and the error text in ReadCurve lists the
// spellings by hand.
constexpr PropertyName kProperties[] = {
    {"position.x", AnimatedProperty::PositionX}, {"position.y", AnimatedProperty::PositionY},
    {"position.z", AnimatedProperty::PositionZ}, {"rotation", AnimatedProperty::Rotation},
    {"scale.x", AnimatedProperty::ScaleX},       {"scale.y", AnimatedProperty::ScaleY},
    {"scale.z", AnimatedProperty::ScaleZ},       {"color.r", AnimatedProperty::ColorR},
    {"color.g", AnimatedProperty::ColorG},       {"color.b", AnimatedProperty::ColorB},
    {"color.a", AnimatedProperty::ColorA},       {"flash", AnimatedProperty::Flash},
    {"active", AnimatedProperty::Active},
};

struct TestName {
  const char* key;
  ConditionTest test;
};

// Each key is also a field name in a condition, so it has to be in the list ReadCondition gives to
// Known as well, or the field would be refused as unknown.
constexpr TestName kComparisons[] = {
    {"greater", ConditionTest::Greater},
    {"less", ConditionTest::Less},
    {"equals", ConditionTest::Equals},
    {"notEqual", ConditionTest::NotEqual},
};

// Accepts only JSON integers that fit an int: 3 passes, while 3.0 and 3000000000 fail. `out` is
// left alone on failure.
bool WholeNumber(const json& v, int& out) {
  if (!v.is_number_integer()) return false;
  // Unsigned values are compared as uint64_t because a conversion to int64_t would wrap:
  // 18446744073709551615 would turn into -1 and pass the range check.
  if (v.is_number_unsigned()) {
    if (v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())) return false;
  } else if (v.get<int64_t>() < std::numeric_limits<int>::min() || v.get<int64_t>() > std::numeric_limits<int>::max()) {
    return false;
  }
  out = static_cast<int>(v.get<int64_t>());
  return true;
}

const char* TypeName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Trigger: return "trigger";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Float: return "float";
  }
  return "?";
}

}  // namespace

// Reads one controller document, collecting every problem with the place it was found.
class ControllerReader {
 public:
  ControllerReader(const std::string& source, std::vector<std::string>& errors) : source_(source), errors_(errors) {}

  // Each section is read even after an earlier one failed, so one run reports the problems of all
  // of them. The half-built controller is dropped at the end if anything was reported.
  std::shared_ptr<AnimatorController> Read(std::string name, const json& doc) {
    auto c = std::make_shared<AnimatorController>();
    c->name_ = std::move(name);
    if (!doc.is_object()) {
      Error("", "expected a JSON object with parameters, states, clips and transitions");
      return nullptr;
    }
    Known(doc, "", {"parameters", "defaultState", "states", "transitions", "clips"});
    // The order matters. States look up their clip by name and take its loop flag, the default
    // state and the transitions look up states, and conditions look up parameters. The indexes
    // stay valid because the vectors only grow during the read.
    ReadClips(*c, Member(doc, "clips"));
    ReadParameters(*c, Member(doc, "parameters"));
    ReadStates(*c, Member(doc, "states"));
    ReadDefaultState(*c, doc);
    ReadTransitions(*c, Member(doc, "transitions"));
    if (failed_) return nullptr;
    return c;
  }

 private:
  // Builds lines such as "door.json: clips.open.length: missing"; an empty `where` leaves out the
  // middle part.
  void Error(const std::string& where, const std::string& what) {
    failed_ = true;
    errors_.push_back(source_ + ": " + (where.empty() ? "" : where + ": ") + what);
  }

  // Null means the key is absent; a key whose value is JSON null still gives a pointer. The
  // pointer leads into the document and lasts only as long as it.
  static const json* Member(const json& o, const char* key) {
    auto it = o.find(key);
    return it == o.end() ? nullptr : &*it;
  }

  // An unknown field fails the load rather than being skipped, so a misspelt "lenght" is reported
  // instead of silently having no effect.
  void Known(const json& o, const std::string& where, std::initializer_list<const char*> keys) {
    for (const auto& [key, value] : o.items()) {
      // The init-capture is there because a structured binding can't be captured by plain name
      // before C++20.
      if (std::none_of(keys.begin(), keys.end(), [&key = key](const char* k) { return key == k; }))
        Error(where, "unknown field \"" + key + "\"");
    }
  }

  // The range is checked on the double, since converting a value such as 1e39 to float would be
  // undefined. On failure `out` keeps its value, so callers' defaults survive.
  bool Number(const json& v, const std::string& where, float& out) {
    if (!v.is_number() || !std::isfinite(v.get<double>()) ||
        std::fabs(v.get<double>()) > std::numeric_limits<float>::max()) {
      Error(where, "expected a number");
      return false;
    }
    out = static_cast<float>(v.get<double>());
    return true;
  }

  // Reports an absent section as "missing". Callers for which the section is optional test for
  // null before calling this.
  bool Object(const json* v, const std::string& where) {
    if (v && v->is_object()) return true;
    Error(where, v ? "expected an object" : "missing");
    return false;
  }

  void ReadParameters(AnimatorController& c, const json* params) {
    if (!params) return;
    if (!Object(params, "parameters")) return;
    // nlohmann::json keeps object members sorted by key, so parameter indexes follow name order,
    // not file order. The same goes for clips and states.
    for (const auto& [name, def] : params->items()) {
      const std::string where = "parameters." + name;
      AnimatorParameter p;
      p.name = name;
      // The short form "open": "trigger" is its own type; the object form replaces this pointer
      // with its "type" member, which may be null.
      const json* type = &def;
      const json* value = nullptr;
      if (def.is_object()) {
        Known(def, where, {"type", "default"});
        type = Member(def, "type");
        value = Member(def, "default");
      }
      if (!type || !type->is_string()) {
        Error(where, "expected \"trigger\", \"bool\", \"int\", \"float\" or {\"type\": ..., \"default\": ...}");
        continue;
      }
      const std::string t = type->get<std::string>();
      if (t == "trigger") {
        p.type = AnimatorParameterType::Trigger;
        if (value) Error(where, "a trigger has no default: it starts unset");
      } else if (t == "bool") {
        p.type = AnimatorParameterType::Bool;
        if (value && !value->is_boolean()) Error(where, "the default of a bool is true or false");
        if (value && value->is_boolean()) p.defaultBool = value->get<bool>();
      } else if (t == "int") {
        p.type = AnimatorParameterType::Int;
        if (value && !WholeNumber(*value, p.defaultInt)) Error(where, "the default of an int is a whole number");
      } else if (t == "float") {
        p.type = AnimatorParameterType::Float;
        if (value) Number(*value, where, p.defaultFloat);
      } else {
        Error(where, "unknown parameter type \"" + t + "\"");
        continue;
      }
      // A parameter with a bad default is still added, so conditions that name it don't raise a
      // second, misleading error. One without a usable type was skipped above.
      c.parameters_.push_back(std::move(p));
    }
  }

  void ReadStates(AnimatorController& c, const json* states) {
    if (!Object(states, "states")) return;
    if (states->empty()) Error("states", "a controller needs at least one state");
    for (const auto& [name, def] : states->items()) {
      const std::string where = "states." + name;
      // StateReference turns "any" into -1 before it looks at the states, so a state of that name
      // could never be the source of a transition.
      if (name == "any") {
        Error(where, "\"any\" is reserved for transitions from any state");
        continue;
      }
      if (!def.is_object()) {
        Error(where, "expected an object");
        continue;
      }
      Known(def, where, {"clip", "speed", "loop"});
      AnimatorState s;
      s.name = name;
      // A null clip counts as no clip and leaves the index at -1.
      if (const json* clip = Member(def, "clip"); clip && !clip->is_null()) {
        if (!clip->is_string()) {
          Error(where + ".clip", "expected a clip name");
        } else {
          auto it = std::find_if(c.clips_.begin(), c.clips_.end(),
                                 [&](const AnimationClip& k) { return k.name == clip->get<std::string>(); });
          if (it == c.clips_.end())
            Error(where + ".clip", "no clip named \"" + clip->get<std::string>() + "\"");
          else
            s.clip = static_cast<int>(it - c.clips_.begin());
        }
      }
      // Has to come before the state's own "loop" is read: the clip gives the starting value and
      // the state may override it. A looping clip in a state with "loop": false plays once.
      if (s.clip >= 0) s.loop = c.clips_[static_cast<size_t>(s.clip)].loop;
      if (const json* speed = Member(def, "speed")) {
        // Zero is allowed; only negative speeds are refused.
        if (Number(*speed, where + ".speed", s.speed) && s.speed < 0) Error(where + ".speed", "must not be negative");
      }
      if (const json* loop = Member(def, "loop")) {
        if (loop->is_boolean())
          s.loop = loop->get<bool>();
        else
          Error(where + ".loop", "expected true or false");
      }
      c.states_.push_back(std::move(s));
    }
  }

  void ReadDefaultState(AnimatorController& c, const json& doc) {
    const json* d = Member(doc, "defaultState");
    if (!d || !d->is_string()) {
      Error("defaultState", "expected the name of a state");
      return;
    }
    c.defaultState_ = c.FindState(d->get<std::string>());
    // With no states at all, ReadStates has already reported why, so the name isn't reported on
    // top.
    if (c.defaultState_ < 0 && !c.states_.empty()) Error("defaultState", "no state named \"" + d->get<std::string>() + "\"");
    // Keeps the index from being negative; a name that wasn't found has failed the load anyway.
    c.defaultState_ = std::max(c.defaultState_, 0);
  }

  void ReadTransitions(AnimatorController& c, const json* transitions) {
    if (!transitions) return;
    if (!transitions->is_array()) {
      Error("transitions", "expected a list");
      return;
    }
    for (size_t i = 0; i < transitions->size(); ++i) {
      const json& def = (*transitions)[i];
      const std::string where = "transitions[" + std::to_string(i) + "]";
      if (!def.is_object()) {
        Error(where, "expected an object");
        continue;
      }
      Known(def, where, {"from", "to", "conditions", "exitTime"});
      AnimatorTransition t;
      const int from = StateReference(c, Member(def, "from"), where + ".from", true);
      t.to = StateReference(c, Member(def, "to"), where + ".to", false);
      if (const json* exit = Member(def, "exitTime")) {
        // A malformed exit time leaves hasExitTime false, so it can't pass for an exit time of 0.
        t.hasExitTime = Number(*exit, where + ".exitTime", t.exitTime);
        if (t.exitTime < 0) Error(where + ".exitTime", "must not be negative");
      }
      if (const json* conditions = Member(def, "conditions")) {
        if (!conditions->is_array()) {
          Error(where + ".conditions", "expected a list");
        } else {
          for (size_t k = 0; k < conditions->size(); ++k)
            ReadCondition(c, (*conditions)[k], where + ".conditions[" + std::to_string(k) + "]", t);
        }
      }
      // Without either, nothing would say when the transition fires. Conditions that failed to
      // read weren't added, so they don't count here.
      if (t.conditions.empty() && !t.hasExitTime) Error(where, "needs conditions or an exit time");
      // Checked only now, so that problems in the conditions are reported even when a state name
      // is wrong. It also guards the index into states_ below.
      if (from == -2 || t.to < 0) continue;
      // Pushing in file order keeps the priority: "from": "any" goes to the shared list, while a
      // source with index 2 goes to the end of states_[2].transitions.
      if (from == -1)
        c.anyState_.push_back(std::move(t));
      else
        c.states_[static_cast<size_t>(from)].transitions.push_back(std::move(t));
    }
  }

  // A state index, -1 for "any" (where allowed), -2 when the reference is bad.
  int StateReference(const AnimatorController& c, const json* v, const std::string& where, bool allowAny) {
    if (!v || !v->is_string()) {
      Error(where, "expected the name of a state");
      return -2;
    }
    const std::string name = v->get<std::string>();
    // For "to" this is off, so "any" falls through to the lookup and is reported as an unknown
    // state.
    if (allowAny && name == "any") return -1;
    int s = c.FindState(name);
    if (s < 0) Error(where, "no state named \"" + name + "\"");
    return s < 0 ? -2 : s;
  }

  void ReadCondition(const AnimatorController& c, const json& def, const std::string& where, AnimatorTransition& t) {
    if (!def.is_object()) {
      Error(where, "expected an object");
      return;
    }
    Known(def, where, {"parameter", "is", "greater", "less", "equals", "notEqual"});
    const json* param = Member(def, "parameter");
    if (!param || !param->is_string()) {
      Error(where + ".parameter", "expected a parameter name");
      return;
    }
    AnimatorCondition cond;
    cond.parameter = c.FindParameter(param->get<std::string>());
    if (cond.parameter < 0) {
      Error(where + ".parameter", "no parameter named \"" + param->get<std::string>() + "\"");
      return;
    }
    // The parameter's type decides which fields the condition may have, which is why the
    // parameters must be read first.
    const AnimatorParameterType type = c.parameters_[static_cast<size_t>(cond.parameter)].type;
    const json* is = Member(def, "is");
    int comparisons = 0;
    // Finds the comparison and counts how many were given. {"parameter": "hp", "less": 5} ends
    // with a count of 1, test Less and value 5; adding "greater" makes the count 2, which the
    // switch below refuses for every type.
    for (const auto& [key, test] : kComparisons) {
      const json* v = Member(def, key);
      if (!v) continue;
      ++comparisons;
      cond.test = test;
      Number(*v, where + "." + key, cond.value);
    }
    const std::string typeName = TypeName(type);
    switch (type) {
      case AnimatorParameterType::Trigger:
        // Doesn't return, so the condition is still added and ReadTransitions won't also complain
        // that the transition has none.
        if (is || comparisons) Error(where, "a trigger condition holds when the trigger is set; give only the parameter");
        cond.test = ConditionTest::Set;
        break;
      case AnimatorParameterType::Bool:
        if (!is || !is->is_boolean() || comparisons) {
          Error(where, "a bool condition needs \"is\": true or false");
          return;
        }
        cond.test = is->get<bool>() ? ConditionTest::True : ConditionTest::False;
        break;
      case AnimatorParameterType::Int:
      case AnimatorParameterType::Float:
        if (is || comparisons != 1) {
          Error(where, "an " + typeName + " condition needs one of greater, less" +
                           (type == AnimatorParameterType::Int ? ", equals, notEqual" : ""));
          return;
        }
        // Ints may use all four comparisons. Floats get only greater and less, as values that come
        // out of arithmetic seldom match a number exactly.
        if (type == AnimatorParameterType::Float &&
            (cond.test == ConditionTest::Equals || cond.test == ConditionTest::NotEqual)) {
          Error(where, "a float condition compares with greater or less");
          return;
        }
        break;
    }
    t.conditions.push_back(cond);
  }

  void ReadClips(AnimatorController& c, const json* clips) {
    if (!clips) return;
    if (!Object(clips, "clips")) return;
    for (const auto& [name, def] : clips->items()) {
      const std::string where = "clips." + name;
      if (!def.is_object()) {
        Error(where, "expected an object");
        continue;
      }
      Known(def, where, {"length", "loop", "curves", "events"});
      AnimationClip clip;
      clip.name = name;
      // Read before the curves and events, whose times are checked against clip.length.
      const json* length = Member(def, "length");
      if (!length) {
        Error(where + ".length", "missing");
      } else if (Number(*length, where + ".length", clip.length) && clip.length <= 0) {
        Error(where + ".length", "must be more than 0 seconds");
        // The load has failed already; a positive length only stops follow-on errors. With -2
        // kept, even a key at 0 would be reported as outside the clip.
        clip.length = 1;
      }
      if (const json* loop = Member(def, "loop")) {
        if (loop->is_boolean())
          clip.loop = loop->get<bool>();
        else
          Error(where + ".loop", "expected true or false");
      }
      if (const json* curves = Member(def, "curves")) {
        if (!curves->is_array()) {
          Error(where + ".curves", "expected a list");
        } else {
          for (size_t i = 0; i < curves->size(); ++i)
            ReadCurve((*curves)[i], where + ".curves[" + std::to_string(i) + "]", clip);
        }
      }
      if (const json* events = Member(def, "events")) {
        if (!events->is_array()) {
          Error(where + ".events", "expected a list");
        } else {
          for (size_t i = 0; i < events->size(); ++i)
            ReadEvent((*events)[i], where + ".events[" + std::to_string(i) + "]", clip);
        }
        // Events may be listed in any order in the file. The sort is stable, so 0.5, 0.2, 0.5
        // becomes 0.2, 0.5, 0.5 with the two at 0.5 still in file order.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
      }
      c.clips_.push_back(std::move(clip));
    }
  }

  void ReadCurve(const json& def, const std::string& where, AnimationClip& clip) {
    if (!def.is_object()) {
      Error(where, "expected an object");
      return;
    }
    Known(def, where, {"target", "property", "keys"});
    AnimationCurve curve;
    if (const json* target = Member(def, "target")) {
      if (target->is_string())
        curve.target = target->get<std::string>();
      else
        Error(where + ".target", "expected a path such as \"\" or \"Child/Sub\"");
    }
    const json* property = Member(def, "property");
    const PropertyName* found = nullptr;
    if (property && property->is_string()) {
      // `p` must be a reference: `found` keeps its address after the loop, and a copy would be
      // gone by then.
      for (const auto& p : kProperties)
        if (property->get<std::string>() == p.name) found = &p;
    }
    if (!found) {
      Error(where + ".property", "expected one of position.x/y/z, rotation, scale.x/y/z, color.r/g/b/a, flash, active");
      return;
    }
    curve.property = found->property;
    const json* keys = Member(def, "keys");
    // Together with the checks below this means that each curve of a successfully loaded
    // controller has at least one key.
    if (!keys || !keys->is_array() || keys->empty()) {
      Error(where + ".keys", "expected a list of [time, value] keys");
      return;
    }
    for (size_t i = 0; i < keys->size(); ++i) {
      const json& k = (*keys)[i];
      const std::string at = where + ".keys[" + std::to_string(i) + "]";
      if (!k.is_array() || k.size() != 2) {
        Error(at, "expected [time, value]");
        continue;
      }
      AnimationKey key;
      if (!Number(k[0], at, key.time)) continue;
      // "active" takes true and false, stored as 1 and 0, besides plain numbers. Other properties
      // take numbers only.
      if (curve.property == AnimatedProperty::Active && k[1].is_boolean()) {
        key.value = k[1].get<bool>() ? 1.0f : 0.0f;
      } else if (!Number(k[1], at, key.value)) {
        continue;
      }
      // Both ends are allowed, so a 2 s clip may have keys at 0 and at 2. A key outside is
      // reported but kept, and the next key is compared with it.
      if (key.time < 0 || key.time > clip.length) Error(at, "time outside the clip's length");
      // Keys aren't sorted, unlike events: a step back in time is an error. Two keys at the same
      // time are accepted.
      if (!curve.keys.empty() && key.time < curve.keys.back().time) Error(at, "keys must be in time order");
      curve.keys.push_back(key);
    }
    clip.curves.push_back(std::move(curve));
  }

  void ReadEvent(const json& def, const std::string& where, AnimationClip& clip) {
    if (!def.is_object()) {
      Error(where, "expected an object");
      return;
    }
    Known(def, where, {"time", "name"});
    AnimationEvent e;
    const json* time = Member(def, "time");
    const json* name = Member(def, "name");
    if (!time || !Number(*time, where + ".time", e.time)) {
      // Number has reported a malformed time itself, so only an absent one is left to report.
      if (!time) Error(where + ".time", "missing");
      return;
    }
    // Goes on after this error so that a bad name is reported in the same run.
    if (e.time < 0 || e.time > clip.length) Error(where + ".time", "outside the clip's length");
    if (!name || !name->is_string() || name->get<std::string>().empty()) {
      Error(where + ".name", "expected a name");
      return;
    }
    e.name = name->get<std::string>();
    clip.events.push_back(std::move(e));
  }

  // References, not copies: the source text and the error list must outlive the reader. Parse
  // makes a reader for a single call, so they do.
  const std::string& source_;
  std::vector<std::string>& errors_;
  // Kept apart from errors_, because the caller's list may already hold lines from elsewhere that
  // say nothing about this document.
  bool failed_ = false;
};

std::shared_ptr<AnimatorController> AnimatorController::Parse(std::string name, const json& doc,
                                                              const std::string& source,
                                                              std::vector<std::string>& errors) {
  return ControllerReader(source, errors).Read(std::move(name), doc);
}

std::shared_ptr<AnimatorController> AnimatorController::Load(const std::filesystem::path& file,
                                                             std::vector<std::string>& errors) {
  const std::string source = file.string();
  std::ifstream in(file);
  if (!in) {
    errors.push_back(source + ": cannot read the file");
    return nullptr;
  }
  json doc;
  try {
    // Throws on malformed text. Catching it here turns it into an error line, so callers meet one
    // kind of failure.
    doc = json::parse(in);
  } catch (const json::exception& e) {
    errors.push_back(source + ": not valid JSON: " + e.what());
    return nullptr;
  }
  // The controller is named after the file without its extension: anim/door.json gives "door".
  return Parse(file.stem().string(), doc, source, errors);
}

std::shared_ptr<AnimatorController> AnimatorController::Find(std::string_view name) {
  // std::less<> lets find take the string_view directly, without building a std::string. The cache
  // shares ownership, so a controller stays loaded after its last user lets go.
  static std::map<std::string, std::shared_ptr<AnimatorController>, std::less<>> cache;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  std::vector<std::string> errors;
  std::shared_ptr<AnimatorController> c;
  // The name becomes part of a path, so "", "a/b" and "../door" are refused before a path is
  // built.
  if (name.empty() || name.find_first_of("/\\") != std::string_view::npos || name.starts_with('.')) {
    errors.push_back("Animator controller \"" + std::string(name) + "\": not a plain asset name");
  } else {
    c = Load(std::filesystem::path(DefaultAssetsDir()) / "anim" / (std::string(name) + ".json"), errors);
  }
  for (const auto& e : errors) Log::Write(e);
  // Null results are stored too, which is what stops a second read and a second log entry. A file
  // that is repaired while the program runs isn't picked up.
  cache.emplace(std::string(name), c);
  return c;
}

// Exact, case-sensitive match. The result is a position in parameters_, the same index that
// AnimatorCondition stores.
int AnimatorController::FindParameter(std::string_view parameterName) const {
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == parameterName) return static_cast<int>(i);
  return -1;
}

// Gives the index that transitions and defaultState_ use, or -1 when no state has exactly this
// name.
int AnimatorController::FindState(std::string_view stateName) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == stateName) return static_cast<int>(i);
  return -1;
}

}  // namespace qv
