#include "platform/content/JsonFile.h"

#include <fstream>
#include <sstream>

namespace qv {
namespace {

// Where the nesting first goes past kMaxJsonDepth, as "line L, column C"; empty if it never does.
// Done before parsing, so no parser or destructor ever walks an absurdly deep document.
std::string FindTooDeep(const std::string& text) {
  int depth = 0, line = 1, column = 0;
  bool inString = false, escaped = false;
  for (char ch : text) {
    ++column;
    if (ch == '\n') {
      ++line;
      column = 0;
    }
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (ch == '\\') {
        escaped = true;
      } else if (ch == '"') {
        inString = false;
      }
    } else if (ch == '"') {
      inString = true;
    } else if (ch == '[' || ch == '{') {
      if (++depth > kMaxJsonDepth) return "line " + std::to_string(line) + ", column " + std::to_string(column);
    } else if (ch == ']' || ch == '}') {
      --depth;
    }
  }
  return {};
}

}  // namespace

std::optional<json> ReadJsonFile(const std::filesystem::path& path, const std::string& shownName,
                                 std::vector<std::string>& errors) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    errors.push_back(shownName + ": cannot read the file");
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  const std::string content = text.str();
  if (std::string where = FindTooDeep(content); !where.empty()) {
    errors.push_back(shownName + ": nested more than " + std::to_string(kMaxJsonDepth) + " levels deep at " + where);
    return std::nullopt;
  }
  try {
    return json::parse(content);
  } catch (const json::exception& e) {
    // nlohmann's text starts with "[json.exception.parse_error.101] "; the rest says where and why.
    std::string what = e.what();
    if (size_t end = what.find("] "); end != std::string::npos) what.erase(0, end + 2);
    errors.push_back(shownName + ": bad JSON: " + what);
    return std::nullopt;
  }
}

}  // namespace qv
