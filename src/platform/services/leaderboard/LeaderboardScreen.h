#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/Label.h"

namespace qv {

// The local leaderboard screen (the "panel_leaderboard" template): the player's name and one row
// per board, copied from the hidden `row` object (with "Title" and "Score" labels) `rowSpacing`
// canvas units apart and named after it with their number ("Row1", "Row2", ...). Its close button destroys the screen.
class LeaderboardScreen : public Component {
 public:
  static constexpr const char* kTemplate = "panel_leaderboard";

  Ref<Label> player;
  Ref<GameObject> row;
  float rowSpacing = 150;

  // The screen on show, made from the template when there is none; null (and a log line) when the
  // template cannot be had.
  static LeaderboardScreen* Open();
  // The screen on show; null when none is.
  static LeaderboardScreen* Shown();
  // Rows of (title, score), top to bottom; replaces the rows shown before.
  void Show(const std::string& playerName, const std::vector<std::pair<std::string, std::int64_t>>& rows);
  void OnClick_Close();

  void Awake() override;
  void OnDestroy() override;

  static void Fields(FieldList<LeaderboardScreen, Component>& f);

 private:
  std::vector<Ref<GameObject>> shown_;
};

}  // namespace qv
