/*
 * Pins down the exact text records are written as, and what is accepted or refused when text is
 * read back. Each struct is followed by a DOCKSIDE_JSON_RECORD line naming its members, and ToJson
 * and FromJson then work on it, nested records and lists included. A parse result tests true when
 * it holds a value; otherwise its error says what was wrong and, for broken or too deeply nested
 * text, where. ParseJson and ParseJsonText give a free tree instead of a record and keep to the
 * same depth bound.
 */
#include "engine/json/json_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace records {

// Members deliberately out of alphabetical order.
struct Progress {
  int32_t coin = 0;
  int32_t score = 0;
  int32_t level = 1;
  int32_t roundsPlayed = 0;
};
DOCKSIDE_JSON_RECORD(Progress, coin, score, level, roundsPlayed)

struct Gate {
  // 64 bits wide: the round trip below uses -9000000000, which a 32-bit member could not hold.
  int64_t inter = 2;
  bool on = true;
};
DOCKSIDE_JSON_RECORD(Gate, inter, on)

struct Everything {
  std::string name;
  float speed = 0.f;
  Gate gate;
  std::vector<int32_t> levels;
};
DOCKSIDE_JSON_RECORD(Everything, name, speed, gate, levels)

}  // namespace records

namespace {

using engine::FromJson;
using engine::ToJson;
using records::Progress;

TEST(JsonRecord, IsCompactWithMembersInDeclarationOrder) {
  EXPECT_EQ(ToJson(Progress{}), R"({"coin":0,"score":0,"level":1,"roundsPlayed":0})");
  EXPECT_EQ(ToJson(Progress{0, 0, 8, 6}), R"({"coin":0,"score":0,"level":8,"roundsPlayed":6})");
}

TEST(JsonRecord, NestedRecordsListsAndTextsComeBackAsTheyWent) {
  records::Everything e{"b\xC3\xA9 \"q\"\n", 2.5f, {-9000000000, false}, {1, 2, 3}};
  const std::string text = ToJson(e);
  // The quotes and the line feed come out as two-character escapes, while the two bytes of é pass
  // through unescaped.
  EXPECT_EQ(text, R"({"name":"bé \"q\"\n","speed":2.5,"gate":{"inter":-9000000000,"on":false},)"
                  R"("levels":[1,2,3]})");
  auto back = FromJson<records::Everything>(text);
  ASSERT_TRUE(back) << back.error;
  EXPECT_EQ(back.value->name, e.name);
  // 2.5 has an exact binary form, so comparing floats for equality holds here.
  EXPECT_EQ(back.value->speed, 2.5f);
  EXPECT_EQ(back.value->gate.inter, -9000000000);
  EXPECT_FALSE(back.value->gate.on);
  EXPECT_EQ(back.value->levels, e.levels);
}

TEST(JsonRecord, MissingMembersKeepTheirDefaultsAndUnknownOnesAreIgnored) {
  auto back = FromJson<Progress>(R"({"level":8,"gems":3})");
  ASSERT_TRUE(back) << back.error;
  EXPECT_EQ(back.value->level, 8);
  EXPECT_EQ(back.value->coin, 0);
  // Writing the record again shows that "gems" is not carried along: an unknown member is lost on
  // a read and write.
  EXPECT_EQ(ToJson(*back.value), R"({"coin":0,"score":0,"level":8,"roundsPlayed":0})");
}

TEST(JsonRecord, TextThatIsNotTheRecordGivesAnErrorValueNamingTheFault) {
  struct Case {
    const char* text;
    const char* fault;
  };
  // Faults are matched as parts of the error. Numbers are neither rounded nor wrapped: 1.5 is
  // refused, and so is -2147483649, one below the least int32_t. A fault in a nested record names
  // the outer member first, then the inner one.
  const Case cases[] = {
      {"", "empty"},
      {"coin: 0", "not valid JSON"},
      {R"({"coin":0,"level":)", "not valid JSON"},
      {"[0,0,1,0]", "expected a JSON object, not array"},
      {R"({"coin":"many"})", "member \"coin\": expected a whole number, not string"},
      {R"({"level":1.5})", "member \"level\": expected a whole number, not 1.5"},
      {R"({"level":3000000000})", "member \"level\": 3000000000 is out of range"},
      {R"({"level":-2147483649})", "member \"level\": -2147483649 is out of range"},
      {R"({"gate":{"on":1}})", "member \"gate\": member \"on\": expected true or false"},
  };
  for (const Case& c : cases) {
    // Only Everything has a gate. Read as Progress, that text would hold just an unknown member
    // and give no error.
    auto back = (std::string_view(c.text).find("gate") != std::string_view::npos)
                    ? FromJson<records::Everything>(c.text).error
                    : FromJson<Progress>(c.text).error;
    EXPECT_NE(back.find(c.fault), std::string::npos) << c.text << " -> " << back;
  }
  // The least int32_t itself is still accepted, so the range check is not one off.
  EXPECT_EQ(FromJson<Progress>(R"({"level":-2147483648})").value->level, INT32_MIN);
}

TEST(JsonRecord, BytesThatAreNotUtf8BecomeReplacementCharactersInsteadOfAThrow) {
  records::Everything e;
  // The byte FF occurs nowhere in UTF-8. It becomes U+FFFD, the bytes EF BF BD, and the closing
  // quote after it stays in place.
  e.name = "ok\xFF";
  EXPECT_NE(ToJson(e).find("\"name\":\"ok\xEF\xBF\xBD\","), std::string::npos) << ToJson(e);
}

TEST(JsonTree, ParsesAnyJsonOrSaysWhyNot) {
  auto tree = engine::ParseJson(R"({"inter_end":{"key":"on","payload":{"inter_end":3}}})");
  ASSERT_TRUE(tree) << tree.error;
  EXPECT_EQ((*tree.value)["inter_end"]["payload"]["inter_end"].get<int>(), 3);
  // The text is five characters long, so column 6 is just past its end, where the value was due.
  auto bad = engine::ParseJson("{\"a\":");
  EXPECT_FALSE(bad);
  EXPECT_NE(bad.error.find("line 1, column 6"), std::string::npos) << bad.error;
}

// Text nested deeper than the bound is refused before a tree is made: a tree that deep
// would be copied and written by recursion, to the end of the stack.
TEST(JsonTree, NestingBeyondTheBoundIsRefusedWhereItGoesTooDeep) {
  const size_t bound = engine::kJsonMaxDepth;
  // Depth 2 with brackets gives "[[]]". Objects need the inner text, since a member must have a
  // value: {"a":{"a":1}}.
  auto nested = [](size_t depth, std::string_view open, std::string_view close,
                   std::string_view inner = "") {
    std::string text;
    for (size_t i = 0; i < depth; ++i) text += open;
    text += inner;
    for (size_t i = 0; i < depth; ++i) text += close;
    return text;
  };
  struct Case {
    std::string text;
    std::string fault;  // empty: parsed
  };
  const std::string tooDeep = "nested deeper than " + std::to_string(bound) + " lists and objects";
  // The column is that of the first bracket too many. In the two-member case the object takes five
  // columns and one level, so the list bracket numbered bound is the one refused, at column 5 +
  // bound; 261 therefore holds only while the bound is 256, and must change with it.
  const Case cases[] = {
      {nested(bound, "[", "]"), ""},
      {nested(bound, "{\"a\":", "}", "1"), ""},
      {nested(bound + 1, "[", "]"), tooDeep + " at line 1, column " + std::to_string(bound + 1)},
      // One member far too deep, then another: the shape that was copied by recursion.
      {"{\"a\":" + nested(75000, "[", "]") + ",\"b\":1}", tooDeep + " at line 1, column 261"},
      {"{\n\"a\":\n" + nested(60000, "{\"x\":", "}", "1") + "}", tooDeep + " at line 3, column"},
      // Brackets in strings are text, escaped quotes included.
      {"[\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"]", ""},
  };
  for (const Case& c : cases) {
    // Some of these texts run past 100000 characters, so the trace shows just their start.
    SCOPED_TRACE(c.text.substr(0, 40));
    std::string error;
    const std::optional<engine::Json> tree = engine::ParseJsonText<engine::Json>(c.text, error);
    if (c.fault.empty()) {
      EXPECT_TRUE(tree) << error;
    } else {
      EXPECT_FALSE(tree);
      // Only the start is compared, because one case leaves the column number open.
      EXPECT_EQ(error.substr(0, c.fault.size()), c.fault) << error;
      EXPECT_FALSE(engine::ParseJson(c.text));
      // The member "a" is unknown to Progress and would be ignored at a lesser depth, so the bound
      // must apply to skipped members too.
      EXPECT_FALSE(engine::FromJson<Progress>(c.text));
    }
  }
}

}  // namespace
