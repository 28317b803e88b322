/*
 * Reads a time text by cutting a field at each colon and checking it against its own limit; the
 * first bad field makes the whole result empty.
 */
#include "rewards/TimeSpan.h"

#include <charconv>

namespace {

// A field of one or two digits up to `max` (from_chars alone would take "-3").
bool ReadField(std::string_view text, int max, int64_t& out) {
  if (text.empty() || text.size() > 2 || text.front() < '0' || text.front() > '9') return false;
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses "5x", where from_chars stops early but still gives a value.
  if (ec != std::errc() || end != text.data() + text.size() || value > max) return false;
  out = value;
  return true;
}

}  // namespace

std::optional<TimeSpan> TimeSpan::Parse(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  int64_t fields[3] = {0, 0, 0};
  const int limits[3] = {23, 59, 59};
  int count = 0;
  while (true) {
    // Refuses a fourth field before limits and fields are read past their end.
    if (count == 3) return std::nullopt;
    const size_t colon = text.find(':');
    if (!ReadField(text.substr(0, colon), limits[count], fields[count])) return std::nullopt;
    ++count;
    if (colon == std::string_view::npos) break;
    text.remove_prefix(colon + 1);
  }
  if (count < 2) return std::nullopt;
  // "-1:30" leaves seconds at 0: 5400 s, so -54,000,000,000 ticks.
  const TimeSpan span = FromHMS(fields[0], fields[1], fields[2]);
  return negative ? TimeSpan{-span.ticks} : span;
}
