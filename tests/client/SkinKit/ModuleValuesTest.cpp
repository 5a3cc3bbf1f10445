#include <gtest/gtest.h>

#include "SkinKit/ModuleValues.h"

// A 20-character identifier gets the prefix; any other length comes back unchanged.
TEST(ModuleValues, CatalogPrefixOnlyOnTwentyCharacters) {
  const std::wstring twenty(20, L'7');
  struct Case {
    std::wstring id;
    std::wstring expected;
  };
  const Case cases[] = {
      {twenty, L"cat_" + twenty},
      {std::wstring(19, L'7'), std::wstring(19, L'7')},
      {std::wstring(21, L'7'), std::wstring(21, L'7')},
      {L"", L""},
      {std::wstring(20, L'中'), L"cat_" + std::wstring(20, L'中')},
  };
  for (const Case& c : cases) EXPECT_EQ(AddCatalogPrefix(c.id, L"cat_"), c.expected) << c.id.size();
  EXPECT_EQ(AddCatalogPrefix(twenty, L""), twenty);
}

// The holder is made once: the first call's null host stays, a later host is ignored, and
// the stored values (and the full ids they make) are seen through every later call. (The
// only test touching the holder.)
TEST(ModuleValues, OneHolderKeepsTheFirstHost) {
  ModuleValues& first = GetModuleValues(nullptr);
  EXPECT_TRUE(first.firstValue.empty());
  EXPECT_TRUE(first.catalogPrefix.empty());
  auto* host = reinterpret_cast<IApplication*>(&first);
  ModuleValues& later = GetModuleValues(host);
  EXPECT_EQ(&later, &first);
  EXPECT_EQ(later.host, nullptr);
  SetModuleValues(L"token-1", L"cat_", later);
  EXPECT_EQ(GetModuleValues(nullptr).firstValue, L"token-1");
  EXPECT_EQ(GetModuleValues(nullptr).catalogPrefix, L"cat_");
  EXPECT_EQ(MakeFullCatalogId(std::wstring(20, L'7')), L"cat_" + std::wstring(20, L'7'));
  EXPECT_EQ(MakeFullCatalogId(L"short"), L"short");
}
