#include "app/Arguments.h"

#include <charconv>

#include "app/FrameTime.h"

namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end;
}

}  // namespace

Arguments Arguments::Parse(const std::vector<std::string>& args) {
  Arguments a;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        a.error = arg + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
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
      if (!ParseNumber(v, seed)) {
        a.error = "--seed needs a whole number, not '" + v + "'";
        break;
      }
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
         "               [--config KEY=VALUE]... [--local-ads]\n";
}
