#include <gtest/gtest.h>

#include <string>

#include "plat/PercentEncode.h"

namespace {

// Unreserved bytes stay, every other byte is "%XX" in upper-case hex; a blank is "%20" in a
// URL component and "+" in a form value.
TEST(PercentEncode, ComponentsAndFormValues) {
  const struct {
    std::string text;
    std::string component;
    std::string form;
  } cases[] = {
      {"aZ09-._~", "aZ09-._~", "aZ09-._~"},
      {"a b", "a%20b", "a+b"},
      {"50% off+more", "50%25%20off%2Bmore", "50%25+off%2Bmore"},
      {"我的 文件&", "%E6%88%91%E7%9A%84%20%E6%96%87%E4%BB%B6%26", "%E6%88%91%E7%9A%84+%E6%96%87%E4%BB%B6%26"},
      {"#pubfile/1", "%23pubfile%2F1", "%23pubfile%2F1"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plat::PercentEncode(c.text), c.component) << c.text;
    EXPECT_EQ(plat::FormEncode(c.text), c.form) << c.text;
  }
}

}  // namespace
