#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace qv {

// The JSON text of `value`, for every file and line the game writes. Bytes in its strings that
// are not UTF-8 (a login name in Latin-1, a byte given on the command line, a stored text kept as
// bytes) are written as U+FFFD, so writing never throws.
inline std::string JsonText(const nlohmann::json& value, int indent = -1) {
  return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace qv
