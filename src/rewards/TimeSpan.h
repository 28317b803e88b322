#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

// A span of time in 100-ns ticks. The time server's time of day and the stored claim time are
// written as "h:m:s" (or "h:m"), with an optional leading "-": hours 0-23, minutes and seconds
// 0-59, digits only.
struct TimeSpan {
  static constexpr int64_t kTicksPerSecond = 10'000'000;

  int64_t ticks = 0;

  static TimeSpan FromHMS(int64_t hours, int64_t minutes, int64_t seconds) {
    return {((hours * 60 + minutes) * 60 + seconds) * kTicksPerSecond};
  }
  // Empty when the text is not such a span.
  static std::optional<TimeSpan> Parse(std::string_view text);
  // The same without the sign: a time of day, 00:00:00 to 23:59:59.
  static std::optional<TimeSpan> ParseTimeOfDay(std::string_view text) {
    if (!text.empty() && text.front() == '-') return std::nullopt;
    return Parse(text);
  }

  double TotalSeconds() const { return static_cast<double>(ticks) / kTicksPerSecond; }
  double TotalMilliseconds() const { return static_cast<double>(ticks) / (kTicksPerSecond / 1000); }

  TimeSpan operator+(TimeSpan o) const { return {ticks + o.ticks}; }
  TimeSpan operator-(TimeSpan o) const { return {ticks - o.ticks}; }
  auto operator<=>(const TimeSpan&) const = default;
};
