#include "platform/ui/WordWrap.h"

#include <gtest/gtest.h>

#include <string_view>

namespace qv {
namespace {

// One unit of width per character, so a case's width is a count of characters.
float Characters(std::string_view text) {
  float n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

TEST(WordWrap, BreaksBetweenWordsAndWordsTooLongBetweenCharacters) {
  struct Case {
    const char* text;
    float width;
    const char* wrapped;
  };
  const Case cases[] = {
      {"", 10, ""},
      {"fits on one", 11, "fits on one"},
      {"two words", 5, "two\nwords"},
      {"one two three four", 9, "one two\nthree\nfour"},
      {"a  b   c", 3, "a b\nc"},  // runs of spaces become one
      {"  lead and trail  ", 8, "lead and\ntrail"},
      {"keep\nbreaks here", 20, "keep\nbreaks here"},
      {"para\n\nafter", 20, "para\n\nafter"},
      {"abcdefghij", 4, "abcd\nefgh\nij"},
      {"go /very/long/path", 6, "go\n/very/\nlong/p\nath"},
      {"\xc5\xbelu\xc5\xa5ou\xc4\x8dk\xc3\xbd k\xc5\xaf\xc5\x88", 4,  // never inside a character
       "\xc5\xbelu\xc5\xa5\nou\xc4\x8dk\n\xc3\xbd\nk\xc5\xaf\xc5\x88"},
      {"ab", 0.5f, "a\nb"},  // a character wider than the line stands alone
      {"no width given", 0, "no width given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(WrapWords(c.text, c.width, Characters), c.wrapped);
  }
}

}  // namespace
}  // namespace qv
