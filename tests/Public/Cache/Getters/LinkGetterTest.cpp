#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Cache/CacheLinkItem.h"
#include "Cache/Getters/COutLinkListGetter.h"
#include "QuorelSdk/SdkCatalog.h"
#include "QuorelSdk/SdkShare.h"
#include "plat/Text.h"
#include "sdk/SdkFixture.h"
#include "support/ManualClock.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kLinkPath[] = "/lumoraApp/devapp/IOutLink";

class LinkGetterTest : public SdkTest {
 protected:
  // Adds count file links (a folder of count new files, one link each).
  static void AddLinks(int count) {
    if (count == 0) return;
    static int made = 0;
    const std::wstring folder = MakeFolder(Root(), L"links" + std::to_wstring(++made));
    PostHook("disk-fill", "account=" + std::string(kAccount) + "&parent=" + plat::ToUtf8(folder) +
                              "&files=" + std::to_string(count));
    tagGetDiskParam list;
    list.MSISDN = Account();
    list.catalogID = folder;
    tagGetDiskRet files;
    ASSERT_EQ(SyncLsAll(list, files, nullptr), 0);
    tagGetOutLinkParam param;
    param.account = Account();
    for (const tagContentInfo& file : files.contentList) param.coIDLst.push_back(file.contentID);
    tagGetOutLinkRet made_links;
    ASSERT_EQ(GetOutLink(param, made_links, nullptr, nullptr), 0);
  }

  static std::size_t ListRequests() {
    std::size_t count = 0;
    for (const support::JournalEntry& entry : Requests(kLinkPath)) {
      if (entry.body.find("<getOutLinkLst") != std::string::npos) ++count;
    }
    return count;
  }

  // Starts a listing as the cache manager does and waits (at most 10 s) until it ended.
  static bool ListAndWait(COutLinkListGetter& getter) {
    getter.ClearForStart();
    if (!getter.StartListing()) return false;
    return WaitFor([&getter] { return getter.Restart(); });
  }

  template <class Condition>
  static bool WaitFor(Condition condition) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!condition() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return condition();
  }

  static void AddFailures(int count) {
    for (int i = 0; i < count; ++i) {
      ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Code(kLinkPath, 9304).Root("getOutLinkLst")));
    }
  }
};

// Pages of 100: no links at all marks the list empty; exactly 100 end after the first
// page; 200 ask for a third page, which brings none, and then end. Links of files are
// kind 3 items with their counts.
TEST_F(LinkGetterTest, ListsInPagesOfAHundred) {
  const struct {
    int add;
    std::size_t links;
    std::size_t requests;
    bool empty;
  } cases[] = {{0, 0, 1, true}, {100, 100, 1, false}, {100, 200, 3, false}};
  COutLinkListGetter getter;
  getter.SetAccount(Account());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.links);
    AddLinks(c.add);
    ASSERT_TRUE(Emu().Reset());
    ASSERT_TRUE(ListAndWait(getter));
    EXPECT_TRUE(getter.Ready());
    EXPECT_EQ(getter.Empty(), c.empty);
    EXPECT_EQ(ListRequests(), c.requests);
    const std::vector<CacheItem*> list = getter.CurrentList();
    ASSERT_EQ(list.size(), c.links);
    if (list.empty()) continue;
    EXPECT_EQ(list[0]->IsFile, kCacheItemLink);
    EXPECT_EQ(static_cast<const CacheLinkItem*>(list[0])->BrowseCount, 0);
    EXPECT_FALSE(list[0]->Name.empty());
  }
}

// A failing service restarts the listing after 100, 200 and 400 ms of the getter's clock,
// three times at most; then the listing ends without a list and asks to be restarted.
TEST_F(LinkGetterTest, FailuresRestartWithBackOffThreeTimes) {
  AddLinks(1);
  const struct {
    int failures;
    bool ready;
    std::size_t requests;
    std::uint64_t waitedMs;
  } cases[] = {{0, true, 1, 0}, {2, true, 3, 300}, {3, true, 4, 700}, {4, false, 4, 700}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failures);
    ASSERT_TRUE(Emu().Reset());
    AddFailures(c.failures);
    support::ManualClock clock;
    clock.AdvanceOnWaits();
    const std::uint64_t start = clock.TickCount64();
    COutLinkListGetter getter(clock);
    getter.SetAccount(Account());
    ASSERT_TRUE(ListAndWait(getter));
    EXPECT_EQ(getter.Ready(), c.ready);
    EXPECT_EQ(getter.CurrentList().size(), c.ready ? 1u : 0u);
    EXPECT_EQ(ListRequests(), c.requests);
    EXPECT_EQ(clock.TickCount64() - start, c.waitedMs);
  }
}

// A listing started while an older one still waits for its page makes that page stale:
// it neither replaces nor withdraws the newer list.
TEST_F(LinkGetterTest, StaleReplyLeavesTheNewListAlone) {
  AddLinks(2);
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Delay(kLinkPath, 1200).Root("getOutLinkLst").After(2)));
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Delay(kLinkPath, 400).Root("getOutLinkLst")));
  COutLinkListGetter getter;
  getter.SetAccount(Account());
  ASSERT_TRUE(getter.StartListing());
  ASSERT_TRUE(WaitFor([] { return ListRequests() == 1; }));
  ASSERT_TRUE(ListAndWait(getter));
  ASSERT_TRUE(getter.Ready());
  // A third listing, of another getter, whose page comes back after the stale one.
  COutLinkListGetter later;
  later.SetAccount(Account());
  ASSERT_TRUE(ListAndWait(later));
  EXPECT_TRUE(getter.Ready());
  EXPECT_EQ(getter.CurrentList().size(), 2u);
  EXPECT_EQ(ListRequests(), 3u);
}

// Removed links leave the current list but stay alive; the result tells whether the last
// id was found.
TEST_F(LinkGetterTest, RemoveLinksKeepsTheItemsAlive) {
  AddLinks(3);
  COutLinkListGetter getter;
  getter.SetAccount(Account());
  ASSERT_TRUE(ListAndWait(getter));
  const std::vector<CacheItem*> before = getter.CurrentList();
  ASSERT_EQ(before.size(), 3u);
  const std::wstring first = before[0]->Id;
  EXPECT_FALSE(getter.RemoveLinks({first, L"missing"}));
  EXPECT_TRUE(getter.RemoveLinks({L"missing", before[1]->Id}));
  EXPECT_EQ(getter.CurrentList(), std::vector<CacheItem*>{before[2]});
  EXPECT_EQ(before[0]->Id, first);
}

}  // namespace
