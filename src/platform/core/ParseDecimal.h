#pragma once

#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

namespace qv {

// Reads the whole of `text` as a floating-point number in the form std::from_chars takes (no
// leading space or '+', no hexadecimal); false, leaving `out` alone, when anything else is there.
// The browser build's standard library has no floating-point from_chars: there strtod reads it.
template <class T>
bool ParseDecimal(std::string_view text, T& out) {
  static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);
#if defined(__cpp_lib_to_chars)
  T value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  out = value;
  return true;
#else
  if (text.empty() || text.front() == '+' || text.front() == ' ' || text.front() == '\t' || text.front() == '\n' ||
      text.find_first_of("xX") != std::string_view::npos) {
    return false;
  }
  const std::string copy(text);  // strtod needs the end marked
  char* end = nullptr;
  const T value = std::is_same_v<T, float> ? std::strtof(copy.c_str(), &end) : std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) return false;
  out = value;
  return true;
#endif
}

}  // namespace qv
