#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "boards/BoardStore.h"

namespace boards {

// What a run puts on a board.
enum class Counts { Score, LevelsWon, Coins };

struct Board {
  std::string id;
  Counts counts;
  Keep keep;
};

// The game's three boards under the identifiers of its configuration (leaderboards.hiscore,
// .unlockmap and .totalcoins): the best score of any run, the highest level won, and the coins of
// every run added up.
std::vector<Board> GameBoards();

const Board* FindBoard(const std::vector<Board>& boards, std::string_view id);

// What a run of `scene` that ended as `claim` puts on the board; none with the reason in `error`
// when such a run does not count there.
std::optional<std::int64_t> ValueOf(const Board& board, const std::string& scene, const Claim& claim, std::string& error);

// The level number of "Level7"; 0 for any other scene.
int LevelOf(const std::string& scene);

}  // namespace boards
