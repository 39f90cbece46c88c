/*
 * Checks how JSON text becomes named fields that are read back as text. Parse reports success,
 * after which FieldText, Has and Keys answer about the top-level object. A failed Parse leaves a
 * message in Error and drops what an earlier Parse had stored. Input nested 200000 levels deep
 * covers both a refused and an accepted case.
 */
#include "platform/data/JsonDocument.h"

#include <gtest/gtest.h>

namespace {

using platform::JsonDocument;

TEST(JsonDocumentTest, ReadsEveryFieldAsText) {
  JsonDocument document;
  ASSERT_TRUE(document.Parse(R"({
    "urlAndroid": "https://example.com/more-games",
    "skipLaunchAndroid": 2,
    "minsBetweenShowsAndroid": 2.5,
    "needShowPageAndroid": true,
    "portrait": "false",
    "bannerStatusAndroid": null,
    "list": [1, 2],
    "nested": {"a": 1},
    "empty": ""
  })")) << document.Error();

  // Null, arrays and objects count as present but read as empty text, just like ""; nullopt is
  // kept for a key that is absent.
  const std::pair<const char*, std::optional<std::string>> expected[] = {
      {"urlAndroid", "https://example.com/more-games"},
      {"skipLaunchAndroid", "2"},
      {"minsBetweenShowsAndroid", "2.5"},
      {"needShowPageAndroid", "true"},
      {"portrait", "false"},
      {"bannerStatusAndroid", ""},
      {"list", ""},
      {"nested", ""},
      {"empty", ""},
      {"absent", std::nullopt},
  };
  for (const auto& [key, text] : expected) {
    SCOPED_TRACE(key);
    EXPECT_EQ(document.FieldText(key), text);
    EXPECT_EQ(document.Has(key), text.has_value());
  }
  EXPECT_EQ(document.Keys().size(), 9u);
}

TEST(JsonDocumentTest, OnlyAnObjectIsAccepted) {
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  for (std::string_view text : {std::string_view(""), std::string_view("[1, 2]"),
                                std::string_view("42"), std::string_view("\"text\""),
                                std::string_view("{\"a\": 1,}"), std::string_view("{\"a\": "),
                                std::string_view("<html>portal</html>"), std::string_view(deep)}) {
    SCOPED_TRACE(text.substr(0, 40));
    JsonDocument document;
    // A good parse comes first, so the checks below show that the old field "a" is really dropped.
    ASSERT_TRUE(document.Parse(R"({"a": 1})"));
    EXPECT_FALSE(document.Parse(text));
    EXPECT_FALSE(document.Error().empty());
    EXPECT_TRUE(document.IsEmpty());
    EXPECT_EQ(document.FieldText("a"), std::nullopt);
  }
}

TEST(JsonDocumentTest, DeeplyNestedFieldsParseAndRelease) {
  // The deep array sits inside an object here, so it must be accepted, and releasing it must not
  // exhaust the stack.
  const std::string text = "{\"a\": " + std::string(200000, '[') + std::string(200000, ']') +
                           ", \"b\": 7}";
  JsonDocument document;
  ASSERT_TRUE(document.Parse(text));
  EXPECT_EQ(document.FieldText("b"), "7");
  EXPECT_EQ(document.FieldText("a"), "");
}

}  // namespace
