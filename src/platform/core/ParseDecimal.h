#pragma once

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace qv {

// strtod held to std::from_chars' rules: the whole text, no leading space or '+', no hexadecimal,
// nothing out of range.
// The browser build's standard library has no floating-point from_chars; this reads for it there.
template <class T>
bool ParseDecimalByStrtod(std::string_view text, T& out) {
  static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);
  if (text.empty() || text.front() == '+' || std::isspace(static_cast<unsigned char>(text.front())) ||
      text.find_first_of("xX") != std::string_view::npos) {
    return false;
  }
  const std::string copy(text);  // strtod reads up to a terminating zero
  char* end = nullptr;
  T value = 0;
  errno = 0;
  if constexpr (std::is_same_v<T, float>) {
    value = std::strtof(copy.c_str(), &end);
  } else {
    value = std::strtod(copy.c_str(), &end);
  }
  if (end != copy.c_str() + copy.size() || errno == ERANGE) return false;  // out of range, as from_chars says
  out = value;
  return true;
}

// Reads the whole of `text` as a floating-point number in the form std::from_chars takes; false,
// leaving `out` alone, when anything else is there.
template <class T>
bool ParseDecimal(std::string_view text, T& out) {
#if defined(__cpp_lib_to_chars)
  T value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  out = value;
  return true;
#else
  return ParseDecimalByStrtod(text, out);
#endif
}

}  // namespace qv
