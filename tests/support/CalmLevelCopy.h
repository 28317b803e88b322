#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/content/Content.h"

// A copy of the game's content for one test, removed afterwards, in which one level scene has its
// formations' fire and dives, its lone chases and its boss's guns switched off: what is left is
// whether the turns can be cleared and the boss beaten.
class CalmLevelCopy {
 public:
  CalmLevelCopy(const std::string& scene, const std::string& tag)
      : assets_(std::filesystem::temp_directory_path() / (tag + "-" + std::to_string(::getpid())) / "assets") {
    namespace fs = std::filesystem;
    using nlohmann::json;
    fs::remove_all(assets_.parent_path());
    fs::create_directories(assets_);
    fs::copy(qv::DefaultAssetsDir(), assets_, fs::copy_options::recursive);
    const fs::path file = assets_ / "scenes" / (scene + ".json");
    json level = json::parse(std::ifstream(file));
    for (json& entry : level["objects"]) {
      if (entry.value("template", "") != "turn") continue;
      entry["set"]["ChickenControl"]["checkHunt"] = false;
      entry["set"]["ChickenControl"]["willSpawnBullet"] = false;
      for (json& child : entry["children"]) {
        if (child.value("template", "").rfind("boss_", 0) == 0) child["set"]["Body/WaitBossBeginGun"]["enabled"] = false;
        if (!child.contains("components")) continue;
        for (json& c : child["components"])
          if (c["type"] == "SpawnChicken") c["huntAlone"] = false;
      }
    }
    std::ofstream(file) << level.dump(1);
  }
  ~CalmLevelCopy() { std::filesystem::remove_all(assets_.parent_path()); }
  CalmLevelCopy(const CalmLevelCopy&) = delete;
  CalmLevelCopy& operator=(const CalmLevelCopy&) = delete;

  std::string assets() const { return assets_.string(); }

 private:
  std::filesystem::path assets_;
};
