#pragma once

#include <filesystem>
#include <string>

// A new player's store in a data folder of its own for the length of a run, removed afterwards;
// the player's own data folder is left as it was.
class ScratchStore {
 public:
  // The folder is named after `use` and the process.
  explicit ScratchStore(const std::string& use);
  ~ScratchStore();
  ScratchStore(const ScratchStore&) = delete;
  ScratchStore& operator=(const ScratchStore&) = delete;

 private:
  std::filesystem::path dir_;
  std::string previous_;
};
