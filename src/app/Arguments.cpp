/*
 * Turns the command line into an Arguments value and supplies the texts printed for help, the
 * version and a wrong command line. Parse walks the arguments once, left to right, and stops at
 * the first one it cannot accept, leaving a one-line reason in `error`. It prints nothing and
 * opens no file, so acting on the result is left to the caller, who has to look at `error` before
 * trusting the other fields.
 */
#include "app/Arguments.h"

#include <charconv>
#include <type_traits>

#include "platform/core/ParseDecimal.h"

#include "app/FrameTime.h"

namespace {

// Succeeds only if the whole text is a number that fits T. For an int, "12" passes, while "12x"
// stops short of the end, an empty text has no digits and "99999999999" is out of range.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  // Decided at compile time, so the integer from_chars call is never instantiated for a
  // floating-point T.
  if constexpr (std::is_floating_point_v<T>) {
    return qv::ParseDecimal(text, out);
  } else {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
  }
}

}  // namespace

// Options seen before an error keep their effect in the result. A repeated option overwrites its
// earlier value, except --config, which adds to a list.
Arguments Arguments::Parse(const std::vector<std::string>& args) {
  Arguments a;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the next argument as the option's value, even one that starts with "--". Moving `i` on
    // keeps the loop from reading that value as an option; `arg` still refers to the option's own
    // name, which the error messages use.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        a.error = arg + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    // Help and the version answer at once, whatever follows them.
    if (arg == "--help" || arg == "-h") {
      a.help = true;
      break;
    }
    if (arg == "--version") {
      a.version = true;
      break;
    }
    if (arg == "--headless") {
      a.headless = true;
    } else if (arg == "--check-content") {
      a.checkContent = true;
    } else if (arg == "--autoplay") {
      a.autoplay = true;
    } else if (arg == "--script") {
      if (!value(a.script)) break;
    } else if (arg == "--levels") {
      if (!value(a.levels)) break;
    } else if (arg == "--endless") {
      if (!value(v)) break;
      // A wave below 1 is refused, so 0 in `endless` can only mean that the option was not given.
      if (!ParseNumber(v, a.endless) || a.endless < 1) {
        a.error = "--endless needs a wave number, not '" + v + "'";
        break;
      }
    } else if (arg == "--record") {
      if (!value(a.record)) break;
    } else if (arg == "--replay") {
      if (!value(a.replay)) break;
    } else if (arg == "--config") {
      if (!value(v)) break;
      // Splits at the first '=', so "a=b=c" gives the key "a" and the value "b=c". "a=" is
      // accepted with an empty value; "=b" has no key and is refused.
      const size_t eq = v.find('=');
      if (eq == std::string::npos || eq == 0) {
        a.error = "--config needs key=value, not '" + v + "'";
        break;
      }
      a.config.emplace_back(v.substr(0, eq), v.substr(eq + 1));
    } else if (arg == "--local-ads") {
      a.localAds = true;
    } else if (arg == "--scene") {
      if (!value(a.scene)) break;
    } else if (arg == "--data-dir") {
      if (!value(a.dataDir)) break;
    } else if (arg == "--seed") {
      uint64_t seed = 0;
      if (!value(v)) break;
      // The type is unsigned, so "-1" is refused rather than wrapped round to a huge seed.
      if (!ParseNumber(v, seed)) {
        a.error = "--seed needs a whole number, not '" + v + "'";
        break;
      }
      // Being optional, the field tells a given seed of 0 from no seed at all.
      a.seed = seed;
    } else if (arg == "--seconds" || arg == "--frame-time") {
      double d = 0;
      if (!value(v)) break;
      if (!ParseNumber(v, d) || d < 0) {
        a.error = arg + " needs a number of seconds, not '" + v + "'";
        break;
      }
      if (arg == "--seconds") {
        a.seconds = d;
      } else if (!FrameTime::Valid(d)) {
        a.error = "--frame-time must be " + FrameTime::kRange;
        break;
      } else {
        a.frameTime = static_cast<float>(d);
      }
    } else {
      a.error = "unknown option '" + arg + "'";
      break;
    }
  }
  return a;
}

std::string Arguments::Usage() {
  return "usage: quorvex [--headless] [--scene NAME] [--seconds S] [--frame-time S] [--seed N]\n"
         "               [--data-dir DIR] [--autoplay [--levels A-B | --endless WAVE]] [--script FILE] [--check-content]\n"
         "               [--record FILE] [--replay FILE]\n"
         "               [--config KEY=VALUE]... [--local-ads]\n"
         "       quorvex --help | --version\n";
}

std::string Arguments::Help() {
  return Usage() +
         "\n"
         "Without options the game opens its window on the main menu.\n"
         "\n"
         "  --scene NAME        start on this scene (Main, Map_Level, Level1 to Level23, Endless)\n"
         "  --seconds S         stop after S seconds of play\n"
         "  --headless          play without a window or sound and print what the labels show\n"
         "  --frame-time S      the length of a headless frame (default 1/60)\n"
         "  --seed N            seed the game's random numbers\n"
         "  --data-dir DIR      keep the stored settings in DIR\n"
         "  --autoplay          let the built-in pilot fly\n"
         "  --levels A-B        with --headless --autoplay: play these levels, one line each\n"
         "  --endless WAVE      with --headless --autoplay: play endless mode up to this wave\n"
         "  --record FILE       record the pilot's play of --scene as a replay\n"
         "  --replay FILE       play a recorded replay (in the window, or with --headless)\n"
         "  --script FILE       run a scenario of steps without a window (docs/scenarios.md)\n"
         "  --check-content     check every scene and template and stop\n"
         "  --config KEY=VALUE  override a setting of config.json (repeatable)\n"
         "  --local-ads         the watchable ads in a headless run too\n"
         "  --help, -h          print this and stop\n"
         "  --version           print the version and stop\n"
         "\n"
         "Controls: drag the ship with the mouse or a finger; or hold Space and steer with the arrow\n"
         "keys or WASD; or hold A on a gamepad and steer with the left stick or the d-pad. Lifting\n"
         "the finger slows the game. Escape (or B on a gamepad) is the back key; F11 switches\n"
         "fullscreen.\n";
}

std::string Arguments::Version() { return std::string("quorvex ") + QV_VERSION; }
