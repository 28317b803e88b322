/*
 * Reads the system clock as ticks and converts moments to and from the packed 64-bit form. Reading
 * checks the range twice, since turning a local wall clock into UTC can move it past either end.
 */
#include "rewards/DateTime.h"

#include <chrono>
#include <ctime>

namespace {

constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;
constexpr uint64_t kKindShift = 62;
constexpr uint64_t kTicksMask = (uint64_t{1} << kKindShift) - 1;
constexpr uint64_t kKindUnspecified = 0, kKindLocal = 2;

// Wall-clock ticks of the local time zone to UTC ticks.
int64_t LocalWallToUtc(int64_t wallTicks) {
  const int64_t unixTicks = wallTicks - kUnixEpochTicks;
  int64_t seconds = unixTicks / TimeSpan::kTicksPerSecond;
  int64_t rest = unixTicks % TimeSpan::kTicksPerSecond;
  // Division rounds towards zero, so a moment before 1970 leaves a negative rest; one tick before
  // becomes second -1 and rest 9,999,999.
  if (rest < 0) {
    rest += TimeSpan::kTicksPerSecond;
    seconds -= 1;
  }
  const std::time_t wall = static_cast<std::time_t>(seconds);
  std::tm fields{};
  gmtime_r(&wall, &fields);
  // mktime reads the same fields as local time; -1 makes it work out summer time itself, where the
  // 0 from gmtime_r would mean standard time.
  fields.tm_isdst = -1;
  const std::time_t utc = std::mktime(&fields);
  return static_cast<int64_t>(utc) * TimeSpan::kTicksPerSecond + rest + kUnixEpochTicks;
}

}  // namespace

DateTime DateTime::Now() {
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  const int64_t unixTicks = std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>>(sinceEpoch).count();
  return {unixTicks + kUnixEpochTicks};
}

int64_t DateTime::ToBinary() const {
  return static_cast<int64_t>((static_cast<uint64_t>(utcTicks) & kTicksMask) | (kKindLocal << kKindShift));
}

std::optional<DateTime> DateTime::FromBinary(int64_t data) {
  const uint64_t bits = static_cast<uint64_t>(data);
  const uint64_t kind = bits >> kKindShift;
  int64_t ticks = static_cast<int64_t>(bits & kTicksMask);
  if (ticks > kMaxTicks) return std::nullopt;
  if (kind == kKindUnspecified) ticks = LocalWallToUtc(ticks);
  if (ticks < 0 || ticks > kMaxTicks) return std::nullopt;
  return DateTime{ticks};
}
