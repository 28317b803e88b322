#pragma once

#include <string>
#include <string_view>

// Whether `text` has the shape of `pattern`: '9' stands for any digit, anything else for itself.
inline bool Shaped(const std::string& text, std::string_view pattern) {
  if (text.size() != pattern.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (pattern[i] == '9' ? !digit : text[i] != pattern[i]) return false;
  }
  return true;
}
