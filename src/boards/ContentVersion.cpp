#include "boards/ContentVersion.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/Arguments.h"
#include "app/Replay.h"
#include "boards/Crypto.h"

namespace fs = std::filesystem;

namespace boards {

std::string ContentVersion(const std::string& assetsDir, std::string& error) {
  std::vector<std::string> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(assetsDir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file()) files.push_back(fs::relative(it->path(), assetsDir).generic_string());
  }
  if (ec || files.empty()) {
    error = "cannot read the assets folder " + assetsDir + (ec ? ": " + ec.message() : ": it is empty");
    return "";
  }
  std::sort(files.begin(), files.end());
  Sha256 hash;
  hash.Add(Arguments::Version()).Add("\n").Add(std::to_string(Replay::kVersion)).Add("\n");
  for (const std::string& file : files) {
    std::ifstream in(fs::path(assetsDir) / file, std::ios::binary);
    if (!in) {
      error = "cannot read " + file + " of the assets folder " + assetsDir;
      return "";
    }
    // The name and the length first: no two folders hash alike by moving bytes between files.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    hash.Add(file).Add(std::string(1, '\0')).Add(std::to_string(bytes.size())).Add(std::string(1, '\0')).Add(bytes);
  }
  return hash.Hex();
}

}  // namespace boards
