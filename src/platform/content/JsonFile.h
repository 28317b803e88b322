#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/FieldRegistry.h"

namespace qv {

// Deeper JSON than this is refused before it is parsed (a scene of 64 nested objects needs about
// 130 levels, field values included).
inline constexpr int kMaxJsonDepth = 256;

// Reads and parses one content file. On failure the reason, prefixed with `shownName`, is added to
// `errors` (with the line and column for bad JSON) and nothing is returned.
std::optional<json> ReadJsonFile(const std::filesystem::path& path, const std::string& shownName,
                                 std::vector<std::string>& errors);

}  // namespace qv
