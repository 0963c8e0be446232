// The page's floating-point text and GUIDs, built here on their own (the desktop's
// standard library is what they must behave like).
#include <gtest/gtest.h>
#include <uuid/uuid.h>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <regex>
#include <set>
#include <string>
#include <system_error>

#include "engine/number_text.h"

namespace {

// Each text is read as from_chars reads it: the same value, stopping at the same
// character, with the same verdict.
TEST(WebNumberText, ParsesAsFromCharsDoes) {
  const char* texts[] = {
      "0",     "1.5",    "-2.25", "1e3",          "1e-3", "  1",          "+1",   "",
      "-",     ".5",     "5.",    "1.5x",         "0x10", "inf",          "-inf", "nan",
      "1e400", "1e-400", "abc",   "3.4028235e38", "0.1",  "123456789.125"};
  for (const char* text : texts) {
    const std::string s(text);
    // Both start at the same value, which no text in the table spells, so a parser that reports
    // success without storing a result fails the comparison below.
    double want = -7, got = -7;
    const auto expected = std::from_chars(s.data(), s.data() + s.size(), want);
    const auto actual = engine::ParseFloating(s.data(), s.data() + s.size(), got);
    EXPECT_EQ(actual.ec, expected.ec) << "'" << s << "'";
    // from_chars skips no blanks and takes no plus sign, so "  1" and "+1" end here along with "",
    // "-" and "abc".
    if (expected.ec == std::errc::invalid_argument) continue;
    EXPECT_EQ(actual.ptr - s.data(), expected.ptr - s.data()) << "'" << s << "'";
    // Out of range still consumes the whole number, so for "1e400" the end position is compared
    // above, but from_chars stores no value to compare.
    if (expected.ec != std::errc()) continue;
    // NaN is unequal even to itself, so EXPECT_EQ would fail on a correct result.
    if (std::isnan(want)) {
      EXPECT_TRUE(std::isnan(got)) << s;
    } else {
      EXPECT_EQ(got, want) << "'" << s << "'";
    }
    // The float overload must round on its own: 123456789.125 is exact as a double but becomes
    // 123456792 here.
    float wantF = -7, gotF = -7;
    const auto expectedF = std::from_chars(s.data(), s.data() + s.size(), wantF);
    const auto actualF = engine::ParseFloating(s.data(), s.data() + s.size(), gotF);
    EXPECT_EQ(actualF.ec, expectedF.ec) << "'" << s << "' as float";
    if (expectedF.ec == std::errc() && !std::isnan(wantF)) {
      EXPECT_EQ(gotF, wantF) << s;
    }
  }
}

// Written the shortest way that reads back the same float, as to_chars writes it (the
// two may choose another notation for the same digits).
TEST(WebNumberText, FormatsTheShortestRoundTrip) {
  const float values[] = {
      0.f,   1.f,      -2.5f, 0.1f,          1.f / 3.f,
      100.f, 123456.f, 1e-7f, 3.4028235e38f, std::numeric_limits<float>::denorm_min()};
  for (float value : values) {
    std::array<char, 32> mine{}, theirs{};
    const auto [end, ec] = engine::FormatFloating(mine.data(), mine.data() + mine.size(), value);
    ASSERT_EQ(ec, std::errc()) << value;
    const std::string text(mine.data(), end);
    // Reading back checks the sign and magnitude, which the digit comparison below throws away.
    float back = -1;
    std::from_chars(text.data(), text.data() + text.size(), back);
    EXPECT_EQ(back, value) << text;
    const auto [theirEnd, theirEc] =
        std::to_chars(theirs.data(), theirs.data() + theirs.size(), value);
    ASSERT_EQ(theirEc, std::errc());
    // Keeps only the significant digits: 1e-07 and 0.0000001 both become "1", as do 100 and 1e+02.
    auto digits = [](std::string t) {
      std::string d;
      for (char c : t.substr(0, t.find('e')))
        if (std::isdigit(static_cast<unsigned char>(c))) d += c;
      // For zero nothing is found, so npos erases the whole string; below, npos + 1 wraps to 0,
      // which is a valid erase on the empty string.
      d.erase(0, d.find_first_not_of('0'));
      d.erase(d.find_last_not_of('0') + 1);
      return d;
    };
    EXPECT_EQ(digits(text), digits(std::string(theirs.data(), theirEnd))) << text;
  }
  // The three digits of 0.125 also need a point or an exponent, so no notation fits in three
  // characters.
  std::array<char, 3> tiny{};
  EXPECT_EQ(engine::FormatFloating(tiny.data(), tiny.data() + tiny.size(), 0.125f).ec,
            std::errc::value_too_large);
}

TEST(WebGuids, AreLowerCaseVersionFourAndDiffer) {
  // The fixed 4 is the version digit, and [89ab] is a digit whose top two bits are 10, the
  // variant.
  const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    uuid_t id;
    uuid_generate_random(id);
    // 36 characters of text and the terminating null.
    std::array<char, 37> text{};
    uuid_unparse_lower(id, text.data());
    const std::string guid(text.data());
    EXPECT_TRUE(std::regex_match(guid, form)) << guid;
    seen.insert(guid);
  }
  // The set drops duplicates, so one repeated GUID would leave fewer than 200.
  EXPECT_EQ(seen.size(), 200u);
}

}  // namespace
