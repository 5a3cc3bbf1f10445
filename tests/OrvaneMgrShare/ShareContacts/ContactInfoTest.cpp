#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ShareContacts/CContactInfo.h"
#include "support/FakeContacts.h"

namespace {

// Each number of a contact names it, a later contact wins a shared number, and the map is
// used only once complete; the chain runs once.
TEST(ContactInfoTest, NumbersNameTheirContactOnceComplete) {
  auto service = std::make_shared<FakeContacts>();
  service->Add(L"Ann", {L"1391", L"1392"});
  service->Add(L"Bob", {L"1392"});
  CContactInfo info(service);
  std::wstring name;
  EXPECT_FALSE(info.Lookup(L"1391", name));
  ASSERT_TRUE(info.StartFetch());
  EXPECT_TRUE(info.StartFetch());
  EXPECT_EQ(service->calls, (std::vector<std::string>{"token", "login", "auth", "items"}));
  ASSERT_TRUE(info.Lookup(L"1391", name));
  EXPECT_EQ(name, L"Ann");
  ASSERT_TRUE(info.Lookup(L"1392", name));
  EXPECT_EQ(name, L"Bob");
  EXPECT_FALSE(info.Lookup(L"1393", name));
}

// A partial list is never used; an empty complete one is; a failed step ends the chain.
TEST(ContactInfoTest, PartialListsAndFailedSteps) {
  struct Case {
    const char* name;
    std::wstring token;
    int loginStatus;
    int total;
    bool complete;
    std::size_t calls;
  };
  for (const Case& c : {Case{"partial", L"aas", 0, 120, false, 4}, Case{"empty", L"aas", 0, 0, true, 4},
                        Case{"no token", L"", 0, 0, false, 1}, Case{"login refused", L"aas", 5, 0, false, 2}}) {
    SCOPED_TRACE(c.name);
    auto service = std::make_shared<FakeContacts>();
    service->token = c.token;
    service->loginStatus = c.loginStatus;
    if (c.total > 0) service->Add(L"Ann", {L"1391"});
    service->list.nTotalCount = c.total;
    CContactInfo info(service);
    EXPECT_EQ(info.StartFetch(), !c.token.empty());
    EXPECT_EQ(info.Complete(), c.complete);
    EXPECT_EQ(service->calls.size(), c.calls);
    std::wstring name;
    EXPECT_FALSE(info.Lookup(L"1391", name));
  }
}

}  // namespace
