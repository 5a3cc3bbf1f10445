#include <gtest/gtest.h>

#include <string>

#include "Cache/Db/CacheDbText.h"

namespace {

struct ReplaceCase {
  const wchar_t* text;
  const wchar_t* what;
  const wchar_t* with;
  const wchar_t* expected;
};

// Each occurrence is replaced once; the search goes on after the inserted text.
TEST(CacheDbTextTest, ReplaceAllNeverSearchesInsertedText) {
  const ReplaceCase cases[] = {
      {L"a/b/c", L"/", L"//", L"a//b//c"},
      {L"aaa", L"a", L"aa", L"aaaaaa"},
      {L"abab", L"ab", L"", L""},
      {L"xyz", L"", L"-", L"xyz"},
      {L"", L"a", L"b", L""},
      {L"照片照片", L"片", L"/片", L"照/片照/片"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReplaceAll(c.text, c.what, c.with), c.expected) << c.text;
}

// The escape character is doubled first, so the escapes added after it stay single.
TEST(CacheDbTextTest, EscapeLikePatternPrefixesEverySpecialCharacter) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"plain", L"plain"},
      {L"100%", L"100/%"},
      {L"a_b", L"a/_b"},
      {L"a/b", L"a//b"},
      {L"/%", L"///%"},
      {L"[x](y)&z", L"/[x/]/(y/)/&z"},
      {L"it's", L"it's"},
  };
  for (const auto& [keyword, expected] : cases) EXPECT_EQ(EscapeLikePattern(keyword), expected) << keyword;
}

// Short ids stay; long ones keep their last part after "/" (else "\"), at most 42 characters.
TEST(CacheDbTextTest, NormalizeCatalogIdCutsLongIdsAtTheirLastSeparator) {
  const std::wstring id42(42, L'1');
  struct Case {
    std::wstring id;
    bool ok;
    std::wstring expected;
  };
  const Case cases[] = {
      {id42, true, id42},
      {L"", true, L""},
      {L"00019700101000000001/" + id42, true, id42},
      {L"a/b\\" + id42 + L"x", true, L"b\\" + id42.substr(0, 40)},
      {L"root\\" + id42 + L"9", true, id42},
      {L"root/" + id42 + L"xyz", true, id42},
      {id42 + L"9", false, id42 + L"9"},
  };
  for (const auto& c : cases) {
    std::wstring id = c.id;
    EXPECT_EQ(NormalizeCatalogId(id), c.ok) << c.id;
    EXPECT_EQ(id, c.expected) << c.id;
  }
}

}  // namespace
