#include "platform/ui/WordWrap.h"

#include <algorithm>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextMetrics.h"

namespace qv {
namespace {

// The label is drawn at the window's scale, where the font's hinting can make a line a little
// wider than its measure at the label's own size; this keeps the renderer from breaking it again.
constexpr float kScaleSlack = 0.96f;

bool StartsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// The longest head of `word` that fits, at least one whole character.
size_t FittingHead(std::string_view word, float width, const std::function<float(std::string_view)>& measure) {
  size_t fits = 0;
  for (size_t end = 1; end <= word.size(); ++end) {
    if (end < word.size() && !StartsCharacter(word[end])) continue;
    if (fits > 0 && measure(word.substr(0, end)) > width) break;
    fits = end;
  }
  return fits;
}

void WrapParagraph(std::string_view paragraph, float width, const std::function<float(std::string_view)>& measure,
                   std::vector<std::string>& lines) {
  std::string line;
  size_t at = 0;
  while (at < paragraph.size()) {
    const size_t start = paragraph.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    const size_t stop = std::min(paragraph.find(' ', start), paragraph.size());
    std::string_view word = paragraph.substr(start, stop - start);
    at = stop;
    if (!line.empty()) {
      const std::string longer = line + " " + std::string(word);
      if (measure(longer) <= width) {
        line = longer;
        continue;
      }
      lines.push_back(std::move(line));
      line.clear();
    }
    while (measure(word) > width) {
      const size_t head = FittingHead(word, width, measure);
      if (head == word.size()) break;  // one character wider than the line: it stands alone
      lines.emplace_back(word.substr(0, head));
      word.remove_prefix(head);
    }
    line = word;
  }
  lines.push_back(std::move(line));
}

}  // namespace

std::string WrapWords(std::string_view text, float width, const std::function<float(std::string_view)>& measure) {
  if (width <= 0) return std::string(text);
  std::vector<std::string> lines;
  for (size_t at = 0;;) {
    const size_t end = std::min(text.find('\n', at), text.size());
    WrapParagraph(text.substr(at, end - at), width, measure, lines);
    if (end == text.size()) break;
    at = end + 1;
  }
  std::string wrapped;
  for (size_t i = 0; i < lines.size(); ++i) wrapped += (i ? "\n" : "") + lines[i];
  return wrapped;
}

std::string WrapToLabel(const Label& label, std::string_view text) {
  const TextMetrics& metrics = TextMetrics::Get();
  const int size = label.fontSize();
  return WrapWords(text, RectTransform::RectOf(*label.gameObject()).width * kScaleSlack,
                   [&](std::string_view line) { return metrics.Width(line, size); });
}

}  // namespace qv
