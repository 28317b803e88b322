#pragma once

#include <string>

namespace qv {

// The window as the player left it: its size when not fullscreen (in window points) and whether
// it was fullscreen. Kept in window.json of the data folder, beside the stored settings and
// replaced the same safe way; it is the desktop's own, not one of the game's stored keys.
struct WindowSettings {
  static constexpr int kDefaultWidth = 540;
  static constexpr int kDefaultHeight = 960;
  static constexpr int kMinimumWidth = kDefaultWidth / 4;
  static constexpr int kMinimumHeight = kDefaultHeight / 4;
  static constexpr int kLargest = 16384;

  int width = kDefaultWidth;
  int height = kDefaultHeight;
  bool fullscreen = false;

  bool operator==(const WindowSettings&) const = default;

  // window.json in the data folder.
  static std::string DefaultFile();
  // The defaults when there is no file yet; the defaults and one log line when it cannot be read
  // or holds what no window can be (it is replaced at the next save).
  static WindowSettings Load(const std::string& path);
  // False, with the reason in `error`, when the file cannot be written; the old one then stays.
  bool Save(const std::string& path, std::string& error) const;
};

}  // namespace qv
