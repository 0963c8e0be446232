// Names shown in faults and log lines: quoted, with nothing that a terminal or a
// line-reading script would take for a line break or an escape.

#include "engine/quote.h"

#include <gtest/gtest.h>

namespace {

TEST(Quoted, WritesOutEveryControlCharacterAndKeepsTextReadable) {
  const std::pair<std::string, std::string> cases[] = {
      {"Boat_4_Seat_1", "\"Boat_4_Seat_1\""},
      {"", "\"\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"one\ntwo\r\tthree", "\"one\\ntwo\\r\\tthree\""},
      {"\x1b[2Kok", "\"\\u001B[2Kok\""},
      {std::string("nul\0end", 7), "\"nul\\u0000end\""},
      {"del\x7f", "\"del\\u007F\""},
      {"C1 \xc2\x9b"
       "31m",
       "\"C1 \\u009B31m\""},                      // CSI as a UTF-8 code point
      {"bare \x9b byte", "\"bare \\x9B byte\""},  // not UTF-8 at all
      {"cut \xe2\x82", "\"cut \\xE2\\x82\""},     // a sequence cut short
      {"overlong \xc0\xaf", "\"overlong \\xC0\\xAF\""},
      {"Bo\xc3\xa9t \xe2\x9b\xb5", "\"Bo\xc3\xa9t \xe2\x9b\xb5\""},  // é and a sailboat stay
  };
  for (const auto& [text, quoted] : cases) EXPECT_EQ(engine::Quoted(text), quoted) << text;
  EXPECT_EQ(engine::EscapeControls("a \"b\"\nc"), "a \"b\"\\nc");
}

}  // namespace
