// Numbers in texts (settings, sprite sizes, the command line) read the same on the desktop and in
// the browser, whose standard library has no floating-point from_chars.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/ParseDecimal.h"

using namespace qv;

namespace {

// Both readers go through one table, so a text taken by one and refused by the other fails here.
// The refused rows include what plain strtod would take: leading blanks, a plus sign, hex such as
// 0x10, and a number followed by other characters.
TEST(ParseDecimalTest, TheBrowsersReadingTakesAndRefusesWhatFromCharsDoes) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {"1.5", true, 1.5},    {"-2", true, -2},      {"0.25", true, 0.25}, {".5", true, 0.5},
      {"3.", true, 3},       {"1e3", true, 1000},   {"2E-2", true, 0.02}, {"inf", true, INFINITY},
      {"", false, 0},        {" 1", false, 0},      {"\t1", false, 0},    {"1 ", false, 0},
      {"+1", false, 0},      {"0x10", false, 0},    {"1,5", false, 0},    {"12px", false, 0},
      {"1e", false, 0},      {"-", false, 0},       {"1e400", false, 0},  {"abc", false, 0},
  };
  for (const Case& c : cases) {
    // -7 is no row's value, so finding it afterwards shows that a refused text left the output
    // untouched.
    double byFromChars = -7, byStrtod = -7;
    EXPECT_EQ(ParseDecimal(c.text, byFromChars), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(ParseDecimalByStrtod(c.text, byStrtod), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_EQ(byFromChars, c.value) << c.text;
      EXPECT_EQ(byStrtod, c.value) << c.text;
    } else {
      EXPECT_EQ(byFromChars, -7) << "left alone: " << c.text;
      EXPECT_EQ(byStrtod, -7) << "left alone: " << c.text;
    }
  }
  // A float target must hold the float nearest to 0.1, which is not equal to the double 0.1.
  float f = 0, g = 0;
  EXPECT_TRUE(ParseDecimal("0.1", f));
  EXPECT_TRUE(ParseDecimalByStrtod("0.1", g));
  EXPECT_EQ(f, 0.1f);
  EXPECT_EQ(g, 0.1f);
}

}  // namespace
