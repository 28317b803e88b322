#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace qv {

class Label;

// `text` with its lines broken between words so that no line is wider than `width`, as `measure`
// gives the width of a line. A word wider than a line on its own is broken between characters
// (never inside one). The text's own line breaks stay; the spaces where a line is broken go, and
// runs of spaces become one. A width of 0 or less leaves the text as it is.
std::string WrapWords(std::string_view text, float width, const std::function<float(std::string_view)>& measure);

// `text` wrapped to fit the label's rectangle at its font size in the game's font (TextMetrics).
std::string WrapToLabel(const Label& label, std::string_view text);

}  // namespace qv
