#pragma once

#include <filesystem>
#include <memory>
#include <string>

// A new player's store in a data folder of its own for the length of a run, removed afterwards;
// the player's own data folder is left as it was. The folder gets a name nobody can guess or take
// first (mkdtemp) and is held locked while the run lives, so that a later run can tell it from one
// left by a killed run.
class ScratchStore {
 public:
  // The store in a new folder named after `use`, or none with the reason in `error`.
  static std::unique_ptr<ScratchStore> Make(const std::string& use, std::string& error);
  ~ScratchStore();
  ScratchStore(const ScratchStore&) = delete;
  ScratchStore& operator=(const ScratchStore&) = delete;

 private:
  ScratchStore(std::filesystem::path dir, int lock);

  std::filesystem::path dir_;
  int lock_;
  std::string previous_;
};
