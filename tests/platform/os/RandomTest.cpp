#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "plat/Random.h"

using namespace plat;

namespace {

// Matches text against a pattern where 'X' is an upper-case hex digit, 'Y' one of 8 9 A B,
// and every other character stands for itself.
bool Matches(std::string_view text, std::string_view pattern) {
  if (text.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    bool ok = pattern[i] == 'X' ? hex : pattern[i] == 'Y' ? std::string_view("89AB").find(c) != std::string_view::npos : c == pattern[i];
    if (!ok) return false;
  }
  return true;
}

TEST(Random, BytesHaveTheAskedLength) {
  for (std::size_t n : {0u, 1u, 16u, 100000u}) EXPECT_EQ(RandomBytes(n).size(), n);
  EXPECT_NE(RandomBytes(64), std::string(64, '\0'));
  EXPECT_NE(RandomBytes(32), RandomBytes(32));
}

// Both text forms, upper case, with the version-4 and RFC 4122 variant digits in place.
TEST(Random, GuidTextForms) {
  const struct {
    GuidForm form;
    std::string_view pattern;
  } cases[] = {
      {GuidForm::Braced, "{XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX}"},
      {GuidForm::Bare, "XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX"},
  };
  for (const auto& c : cases) {
    for (int i = 0; i < 200; ++i) {
      std::string guid = NewGuidString(c.form);
      ASSERT_TRUE(Matches(guid, c.pattern)) << guid;
    }
  }
  EXPECT_TRUE(Matches(NewGuidString(), cases[0].pattern)) << "braced by default";
}

TEST(Random, GuidsDoNotRepeat) {
  std::set<std::string> seen;
  for (int i = 0; i < 10000; ++i) EXPECT_TRUE(seen.insert(NewGuidString()).second);
}

}  // namespace
