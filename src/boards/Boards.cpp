#include "boards/Boards.h"

#include <charconv>

#include "platform/services/Config.h"

namespace boards {

std::vector<Board> GameBoards() {
  return {{qv::Config::Text("leaderboards.hiscore"), Counts::Score, Keep::Best},
          {qv::Config::Text("leaderboards.unlockmap"), Counts::LevelsWon, Keep::Best},
          {qv::Config::Text("leaderboards.totalcoins"), Counts::Coins, Keep::Sum}};
}

const Board* FindBoard(const std::vector<Board>& boards, std::string_view id) {
  for (const Board& board : boards)
    if (board.id == id) return &board;
  return nullptr;
}

int LevelOf(const std::string& scene) {
  if (scene.rfind("Level", 0) != 0 || scene.size() == 5 || scene[5] < '1' || scene[5] > '9') return 0;
  int level = 0;
  const auto [end, error] = std::from_chars(scene.data() + 5, scene.data() + scene.size(), level);
  return error == std::errc() && end == scene.data() + scene.size() ? level : 0;
}

std::optional<std::int64_t> ValueOf(const Board& board, const std::string& scene, const Claim& claim, std::string& error) {
  switch (board.counts) {
    case Counts::Score:
      return claim.score;
    case Counts::Coins:
      return claim.coins;
    case Counts::LevelsWon:
      if (LevelOf(scene) > 0 && claim.won) return LevelOf(scene);
      error = "only a level won counts on " + board.id;
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace boards
