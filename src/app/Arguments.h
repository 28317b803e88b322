#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// What the command line asked for.
struct Arguments {
  bool help = false;     // --help, -h: print Help() and stop
  bool version = false;  // --version: print Version() and stop
  bool headless = false;
  bool checkContent = false;
  bool autoplay = false;
  std::string script;           // --script FILE
  std::string levels;           // --levels 1-23: the levels the autopilot plays headless
  int endless = 0;              // --endless WAVE: the autopilot plays endless mode up to that wave
  std::string record;           // --record FILE: write the autopilot's play of --scene as a replay
  std::string replay;           // --replay FILE: play a recorded replay
  std::string scene;            // --scene NAME: the scene to start on
  std::string dataDir;          // --data-dir DIR: where the stored settings live
  std::optional<uint64_t> seed;  // --seed N
  double seconds = 0;           // --seconds S: run length, in the window too (0 = until the run ends)
  float frameTime = 1.0f / 60;  // --frame-time S
  // --config key=value (repeatable): overrides a setting of assets/config.json
  std::vector<std::pair<std::string, std::string>> config;
  bool localAds = false;        // --local-ads: the watchable ad services, headless too
  std::string error;            // set when the command line cannot be understood

  static Arguments Parse(const std::vector<std::string>& args);
  // The synopsis, shown with a command-line error.
  static std::string Usage();
  // The synopsis, what each option does and the controls.
  static std::string Help();
  // "quorvex" and the version.
  static std::string Version();
};
