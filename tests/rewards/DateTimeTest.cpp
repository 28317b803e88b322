/*
 * Checks how clock texts turn into tick counts and how a moment is packed into one 64-bit number
 * and read back. TimeSpan::Parse is given texts it must read and texts it must refuse. DateTime
 * goes through ToBinary and FromBinary, where the top bits say how the ticks are meant; input that
 * cannot be read gives an empty optional.
 */
#include "rewards/DateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "rewards/TimeSpan.h"

namespace {

TEST(TimeSpan, ReadsClockTextsAndRefusesTheRest) {
  struct Case {
    const char* text;
    bool reads;
    int64_t seconds;
  };
  // A leading minus applies to the whole time, so -1:30:00 is -(3600 + 1800) = -5400 seconds.
  const Case cases[] = {
      {"14:05:09", true, 14 * 3600 + 5 * 60 + 9},
      {"2:0:0", true, 7200},
      {"0:0", true, 0},
      {"23:59:59", true, 86399},
      {"-1:30:00", true, -5400},
      {"24:00:00", false, 0},
      {"12:60:00", false, 0},
      {"12:00:60", false, 0},
      {"12", false, 0},
      {"12:00:00:00", false, 0},
      {"12::00", false, 0},
      {" 12:00:00", false, 0},
      {"12:0a:00", false, 0},
      {"123:00:00", false, 0},
      {"", false, 0},
      {"Standby", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto span = TimeSpan::Parse(c.text);
    ASSERT_EQ(span.has_value(), c.reads);
    if (span) {
      EXPECT_EQ(span->ticks, c.seconds * TimeSpan::kTicksPerSecond);
    }
  }
}

// 1 January 2020, 00:00 UTC.
constexpr int64_t k2020 = 637'134'336'000'000'000;

TEST(DateTime, TheBinaryFormKeepsTheKindInTheTwoTopBits) {
  // Bit 62 marks UTC and bit 63 local time; with neither set the kind is unspecified.
  const int64_t utcKind = k2020 | (int64_t{1} << 62);
  const int64_t localKind = static_cast<int64_t>(static_cast<uint64_t>(k2020) | (uint64_t{1} << 63));
  EXPECT_EQ(localKind, -8'586'237'700'854'775'808) << "written as signed decimal text";
  EXPECT_EQ(DateTime{k2020}.ToBinary(), localKind) << "now is local: its UTC ticks with the local kind";
  EXPECT_EQ(DateTime::FromBinary(localKind)->utcTicks, k2020);
  EXPECT_EQ(DateTime::FromBinary(utcKind)->utcTicks, k2020);

  const DateTime now = DateTime::Now();
  EXPECT_EQ(DateTime::FromBinary(now.ToBinary())->utcTicks, now.utcTicks);
}

TEST(DateTime, AnUnspecifiedKindIsTheLocalWallClock) {
  const char* old = std::getenv("TZ");
  // Copied because setenv may invalidate the pointer that getenv returned.
  const std::string saved = old ? old : "";
  setenv("TZ", "QQQ-2", 1);  // two hours east of UTC
  tzset();
  const int64_t twoHours = 2 * 3600 * TimeSpan::kTicksPerSecond;
  // The ticks read 02:00 on a clock two hours ahead, which is 00:00 UTC. The result is checked
  // only after the zone is put back, so a failed check cannot leave it changed.
  const auto moment = DateTime::FromBinary(k2020 + twoHours);
  if (old) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
  ASSERT_TRUE(moment);
  EXPECT_EQ(moment->utcTicks, k2020);
}

TEST(DateTime, TicksOutsideTheCalendarDoNotRead) {
  EXPECT_FALSE(DateTime::FromBinary(DateTime::kMaxTicks + 1));
  EXPECT_FALSE(DateTime::FromBinary((int64_t{1} << 62) - 1)) << "the largest 62-bit tick count is past year 9999";
  EXPECT_TRUE(DateTime::FromBinary(DateTime::kMaxTicks | (int64_t{1} << 62)));
}

}  // namespace
