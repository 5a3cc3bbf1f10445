#include <gtest/gtest.h>

#include <json/json.h>

#include <memory>
#include <string>

#include "PlayerMovie/MovieJson.h"
#include "plat/Text.h"

namespace {

Json::Value ParseStrict(const std::string& text) {
  Json::CharReaderBuilder builder;
  Json::CharReaderBuilder::strictMode(&builder.settings_);
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string error;
  EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &error)) << error << " in " << text;
  return root;
}

}  // namespace

// Names with quotes, backslashes, control characters and line separators come back whole
// through a strict JSON reader (only the quote and the backslash were escaped before, so a
// tab or a line break made the movie's request unreadable).
TEST(MovieJsonTest, EveryValueSurvivesAStrictReader) {
  const std::wstring names[] = {L"plain.mp3", L"say \"hi\".mp3", L"C:\\music\\a.mp3", L"tab\there.mp3",
                                L"two\nlines\r.mp3", std::wstring(L"bell\x07\x1f.mp3"), L"sep\u2028\u2029.mp3",
                                L"歌曲 <b>&amp;</b>.mp3"};
  for (const std::wstring& name : names) {
    const Json::Value song = ParseStrict(SongRequest(L"0003x", name, L"https://h/m?a=1&b=\"2\""));
    EXPECT_EQ(song["title"].asString(), plat::ToUtf8(name));
    EXPECT_EQ(song["url"].asString(), "https://h/m?a=1&b=\"2\"");
  }
  EXPECT_EQ(JsonString(L"a\tb\u2028"), "\"a\\tb\\u2028\"");
  EXPECT_EQ(JsonString(std::wstring(L"\x01")), "\"\\u0001\"");
}

// The address list keeps the order s, l, h and only the non-empty addresses; the default
// key is "s" with a standard address and "l" otherwise (also with only a high one).
TEST(MovieJsonTest, ContentRequestListsTheAddressesThatExist) {
  struct Case {
    VideoAddresses urls;
    std::string expected;
  } cases[] = {
      {{L"S", L"L", L"H"}, R"({"url":[{"s":"S"},{"l":"L"},{"h":"H"}],"default":"s","contentid":"id"})"},
      {{L"", L"", L"H"}, R"({"url":[{"h":"H"}],"default":"l","contentid":"id"})"},
      {{L"", L"L", L""}, R"({"url":[{"l":"L"}],"default":"l","contentid":"id"})"},
      {{L"S", L"", L"H"}, R"({"url":[{"s":"S"},{"h":"H"}],"default":"s","contentid":"id"})"},
      {{L"", L"", L""}, R"({"url":[],"default":"l","contentid":"id"})"},
  };
  for (const Case& c : cases) EXPECT_EQ(ContentRequest(c.urls, L"id"), c.expected);
}
