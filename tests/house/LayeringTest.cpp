/*
 * Scans the sources under src/ once for include lines and checks the list against the layering
 * rules. Includes() builds and keeps the list, FolderOf() names the layer at each end of an
 * include, and each rule collects pointers to the entries that break it for Describe() to print. A
 * rule passes when its collection stays empty, so the first test makes sure that the list itself
 * is well filled.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The rules of the source tree's layers, read from the includes of every file under src/.
namespace {

namespace fs = std::filesystem;

// A folder missing here is not a game folder to IsGame(), so the rules about game folders pass
// over it; "app", "boards" and the platform layers are left out on purpose of those rules.
const std::set<std::string> kGameFolders = {"battle", "player", "enemies", "bosses", "pool", "progress",
                                            "rewards", "menus", "services", "shared"};

// The pairs of game folders that include each other because their behaviour is one: bullets and
// enemies, the battle manager and the spawner, the rewarded video and the features waiting for it.
const std::set<std::pair<std::string, std::string>> kMutualPairs = {
    {"enemies", "player"}, {"battle", "enemies"}, {"progress", "services"}, {"rewards", "services"}};

// What of menus/ the floors below may read: the two class-wide switches.
const std::set<std::string> kMenusFromBelow = {"menus/PlayScenes.h", "menus/DecoInMain.h"};

// Quoted targets are stored without their quotes and system ones with their angle brackets, so a
// leading '<' tells the two apart.
struct Include {
  std::string file;    // as from src/, e.g. "battle/LevelManager.cpp"
  std::string folder;  // the file's top folder under src/, or "platform/<layer>"
  std::string target;  // the included path, e.g. "menus/FXSound.h" or "<SDL.h>"
};

// Platform paths keep two parts: "platform/core/Log.h" gives "platform/core", while
// "menus/FXSound.h" gives "menus". A path without a slash comes back whole.
std::string FolderOf(const std::string& path) {
  const auto slash = path.find('/');
  std::string top = path.substr(0, slash);
  if (top != "platform") return top;
  const auto second = path.find('/', slash + 1);
  return path.substr(0, second);
}

// The list is built on the first call and never changed after, which keeps the pointers the tests
// take into it valid.
const std::vector<Include>& Includes() {
  static const std::vector<Include> all = [] {
    std::vector<Include> found;
    const fs::path src = fs::path(QV_TESTS_DIR).parent_path() / "src";
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
      const auto ext = entry.path().extension();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      const std::string file = fs::relative(entry.path(), src).generic_string();
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);) {
        if (line.rfind("#include ", 0) != 0) continue;
        // The opening delimiter is at index 9, so the search for the closing one starts at 10. For
        // #include "a.h" it is found at 13, and 13 - 9 + 1 = 5 characters keep both delimiters.
        const std::string target = line.substr(9, line.find_first_of(">\"", 10) - 9 + 1);
        if (target.front() == '"') {
          found.push_back({file, FolderOf(file), target.substr(1, target.size() - 2)});
        } else {
          found.push_back({file, FolderOf(file), target});
        }
      }
    }
    return found;
  }();
  return all;
}

bool IsGame(const std::string& folder) { return kGameFolders.count(folder) > 0; }

std::string Describe(const std::vector<const Include*>& bad) {
  std::string text;
  for (const Include* i : bad) text += "\n  " + i->file + " includes " + i->target;
  return text;
}

// With an empty list every rule below would pass without having checked anything.
TEST(Layering, TheSourceTreeIsReadAtAll) { EXPECT_GT(Includes().size(), 1000u); }

TEST(Layering, TheEngineIncludesNoGameFolderAndItsLayersRunOnlyDownwards) {
  std::vector<const Include*> bad;
  for (const Include& i : Includes()) {
    if (i.folder.rfind("platform", 0) != 0 || i.target.front() == '<') continue;
    const std::string to = FolderOf(i.target);
    const bool game = IsGame(to) || to == "app";
    // The backends sit above the engine: only the program and the backends themselves reach them.
    const bool backend = (to == "platform/sdl" || to == "platform/headless" || to == "platform/web") && to != i.folder;
    // Core may include no other platform layer; the other layers are free among themselves,
    // backends aside.
    const bool aboveCore = i.folder == "platform/core" && to != "platform/core";
    if (game || backend || aboveCore) bad.push_back(&i);
  }
  EXPECT_TRUE(bad.empty()) << Describe(bad);
}

TEST(Layering, SharedIncludesNoOtherGameFolder) {
  std::vector<const Include*> bad;
  for (const Include& i : Includes()) {
    if (i.folder != "shared" || i.target.front() == '<') continue;
    const std::string to = FolderOf(i.target);
    if (IsGame(to) && to != "shared") bad.push_back(&i);
  }
  EXPECT_TRUE(bad.empty()) << Describe(bad);
}

TEST(Layering, OnlyTheFoldersWhoseBehaviourIsOneIncludeEachOther) {
  std::map<std::pair<std::string, std::string>, const Include*> edges;
  for (const Include& i : Includes()) {
    const std::string to = FolderOf(i.target);
    // emplace keeps the first include found for each ordered pair, which is enough to name one
    // culprit in each direction.
    if (i.target.front() != '<' && IsGame(i.folder) && IsGame(to) && to != i.folder) edges.emplace(std::pair{i.folder, to}, &i);
  }
  std::vector<const Include*> bad;
  for (const auto& [edge, include] : edges) {
    const auto& [from, to] = edge;
    // Taking just the alphabetically smaller folder first reports a pair once. It also means that
    // a pair in kMutualPairs must be written in that order: {"battle", "enemies"} matches, the
    // reverse never would.
    if (from < to && edges.count({to, from}) && !kMutualPairs.count({from, to})) {
      bad.push_back(include);
      bad.push_back(edges.at({to, from}));
    }
  }
  EXPECT_TRUE(bad.empty()) << Describe(bad);
}

TEST(Layering, TheMenusAreReachedFromBelowOnlyThroughTheirTwoSwitches) {
  std::vector<const Include*> bad;
  for (const Include& i : Includes()) {
    // Folders outside the game set, such as "app", may include what they like of menus.
    if (!IsGame(i.folder) || i.folder == "menus" || FolderOf(i.target) != "menus") continue;
    if (!kMenusFromBelow.count(i.target)) bad.push_back(&i);
  }
  EXPECT_TRUE(bad.empty()) << Describe(bad);
}

TEST(Layering, OnlyTheBoardServerIncludesItsOwnHeaders) {
  std::vector<const Include*> bad;
  for (const Include& i : Includes()) {
    if (i.folder != "boards" && FolderOf(i.target) == "boards") bad.push_back(&i);
  }
  EXPECT_TRUE(bad.empty()) << Describe(bad);
}

TEST(Layering, GameFoldersIncludeNoSdlOrCurl) {
  std::vector<const Include*> bad;
  for (const Include& i : Includes()) {
    const bool outside = i.target.rfind("<SDL", 0) == 0 || i.target.rfind("<curl/", 0) == 0;
    if (IsGame(i.folder) && outside) bad.push_back(&i);
  }
  EXPECT_TRUE(bad.empty()) << Describe(bad);
}

}  // namespace
