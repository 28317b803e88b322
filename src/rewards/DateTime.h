#pragma once

#include <cstdint>
#include <optional>

#include "rewards/TimeSpan.h"

// A moment, kept as UTC ticks (100 ns) since 1 January of year 1. The reward clocks store it in
// the 64-bit binary date-time form: the kind in the two top bits (0 unspecified, 1 UTC, 2 and 3
// local) and the ticks in the other 62; a local moment holds its UTC ticks, an unspecified one the
// ticks of the local wall clock.
struct DateTime {
  static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 31 December 9999, 23:59:59.9999999

  int64_t utcTicks = 0;

  // The local clock.
  static DateTime Now();
  // The local kind, as the reward clocks write "now".
  int64_t ToBinary() const;
  // Empty when the ticks fall outside year 1 to 9999.
  static std::optional<DateTime> FromBinary(int64_t data);

  DateTime operator+(TimeSpan span) const { return {utcTicks + span.ticks}; }
  TimeSpan operator-(DateTime o) const { return {utcTicks - o.utcTicks}; }
};
