// The exposure event's text: the service's layout, and one valid JSON object whatever
// the values hold.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "RemoteFlags/AmplitudeExposure.h"

namespace {

// Whitespace counts here: the text opens with a line break, lines end in "\r\n", "user_id" sits
// one space further in than "event_type" and "event_properties" one space less. Tidying the
// indentation of this literal breaks the match.
TEST(ExposureBody, PlainValuesGiveTheServiceLayoutCharacterForCharacter) {
  const std::string expected =
      "\r\n        {\r\n"
      "            \"api_key\": \"k1\",\r\n"
      "            \"events\": [\r\n"
      "                {\r\n"
      "                    \"event_type\": \"$exposure\",\r\n"
      "                     \"user_id\": \"\",\r\n"
      "                    \"device_id\": \"d-42\",\r\n"
      "                   \"event_properties\": {\r\n"
      "                        \"flag_key\": \"inter_end\",\r\n"
      "                        \"variant\": \"on\"\r\n"
      "            }\r\n"
      "                }\r\n"
      "            ]\r\n"
      "        }";
  EXPECT_EQ(AmplitudeExposure::Body("k1", "d-42", "inter_end", "on"), expected);
}

TEST(ExposureBody, AnyValueStaysOneStringOfTheParsedObject) {
  // Each value goes into all four parameters. The third entry would close its string and open a
  // second object if it were pasted in unescaped. The control-character entry passes its length,
  // 12, because a plain literal would end at the embedded zero byte.
  const std::string cases[] = {
      "quote\"inside",
      "back\\slash\\",
      "\"},\"injected\":{\"x\":\"",
      std::string("ctl\x01\x1f\t\r\n\0end", 12),
      "d\xC3\xA9vice-\xE6\x97\xA5\xE6\x9C\xAC-\xF0\x9F\x9A\xA2",
      "",
  };
  for (const std::string& value : cases) {
    const std::string body = AmplitudeExposure::Body(value, value, value, value);
    // With false as the third argument a bad text gives a discarded value instead of an exception,
    // so the assertion can print the body.
    const nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << body;
    EXPECT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed["api_key"], value);
    ASSERT_EQ(parsed["events"].size(), 1u);
    const nlohmann::json& event = parsed["events"][0];
    EXPECT_EQ(event["event_type"], "$exposure");
    EXPECT_EQ(event["user_id"], "");
    EXPECT_EQ(event["device_id"], value);
    EXPECT_EQ(event["event_properties"], (nlohmann::json{{"flag_key", value}, {"variant", value}}));
    EXPECT_EQ(event.size(), 4u);
  }
}

// 0xFF and 0xFE never occur in UTF-8. Each becomes its own U+FFFD, bytes EF BF BD, so two bad
// bytes give two replacements after "id".
TEST(ExposureBody, BytesThatAreNotUtf8BecomeReplacementCharacters) {
  const std::string body = AmplitudeExposure::Body("k", "id\xFF\xFE", "inter_end", "on");
  const nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
  ASSERT_FALSE(parsed.is_discarded());
  EXPECT_EQ(parsed["events"][0]["device_id"], "id\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
