#pragma once

#include <string>

namespace qv {

// The persisted key/value store: 32-bit signed integers and texts, one type per key, kept in
// memory and written to one file by Save. The default file is DataFolder() + "prefs.json", opened
// on first use. Main thread only.
class Prefs {
 public:
  // Saves any unsaved writes to the current file, then loads the store from filePath.
  static void Open(const std::string& filePath);

  // A key that was never written, or holds the other type, reads as the default.
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  // Replaces the file at once (a crash leaves either the old or the new file, never a mix).
  // On failure the values stay in memory and a later Save tries again.
  static bool Save();
  // The orderly-exit hook: saves unsaved writes, then forgets the file and every value.
  static void Close();
};

}  // namespace qv
