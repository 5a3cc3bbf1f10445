#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Cache/CacheItem.h"
#include "Cache/Getters/CPubAccGetter.h"
#include "QuorelSdk/SdkCatalog.h"
#include "plat/Text.h"
#include "plat/XmlCursor.h"
#include "sdk/SdkFixture.h"

namespace {

using Clock = std::chrono::steady_clock;

// What a listing handed over until it reported done (or 10 s passed).
struct Collected {
  CacheItemList folders;
  CacheItemList files;
  bool done = false;
  bool error = false;
};

class DiskGetterTest : public SdkTest {
 protected:
  static void Fill(const std::wstring& parent, int folders, int files) {
    PostHook("disk-fill", "account=" + std::string(kAccount) + "&parent=" + plat::ToUtf8(parent) +
                              "&folders=" + std::to_string(folders) + "&files=" + std::to_string(files));
  }

  // A folder of the root holding 40 folders and 80 files.
  static std::wstring FolderOf120() {
    const std::wstring id = MakeFolder(Root(), L"big");
    Fill(id, 40, 80);
    return id;
  }

  static Collected Drain(CDiskGetter& getter) {
    Collected got;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!got.done && Clock::now() < deadline) {
      if (!getter.FetchItems(got.folders, got.files, got.done, got.error) || !got.done) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    }
    return got;
  }

  // "catalogID start-end" of each listing request, oldest first.
  static std::vector<std::string> Pages() {
    std::vector<std::string> pages;
    for (const support::JournalEntry& entry : Requests(kCatalogPath)) {
      plat::XmlCursor xml;
      xml.SetDoc(plat::FromUtf8(entry.body));
      if (!xml.FindElem(L"getDisk")) continue;
      std::wstring page;
      for (const wchar_t* name : {L"catalogID", L"startNumber", L"endNumber"}) {
        xml.ResetChildPos();
        page += (xml.FindChildElem(name) ? xml.GetChildData() : L"?") + std::wstring(page.empty() ? L" " : L"-");
      }
      pages.push_back(plat::ToUtf8(page.substr(0, page.size() - 1)));
    }
    return pages;
  }

  // Until the journal holds that many listing requests (at most 10 s).
  static bool WaitForPages(std::size_t count) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Pages().size() < count && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return Pages().size() >= count;
  }

  static std::string Page(const std::wstring& folder, const char* range) { return plat::ToUtf8(folder) + " " + range; }

  static void ExpectAllUnder(const Collected& got, const std::wstring& folder, const std::wstring& namePath) {
    for (const CacheItemPtr& item : got.folders) {
      EXPECT_EQ(item->ParentId, folder);
      EXPECT_EQ(item->NamePath, namePath + L"\\" + item->Name);
    }
    for (const CacheItemPtr& item : got.files) {
      EXPECT_EQ(item->ParentId, folder);
      EXPECT_EQ(item->NamePath, namePath);
    }
  }

  void SetUp() override {
    SdkTest::SetUp();
    getter_.SetAccount(L"key", Account());
  }

  CPubAccGetter getter_;
};

// A folder of 120 entries is asked for as 1 to 50, then 51 to 251, and ends after the second
// page; every item comes under the folder with its name path, and done comes once all
// were taken.
TEST_F(DiskGetterTest, ListsAFolderInAPageOf50ThenOf201) {
  const std::wstring folder = FolderOf120();
  ASSERT_TRUE(Emu().Reset());
  getter_.SetFileStyle([](const std::wstring& name) { return static_cast<short>(name.size()); });
  ASSERT_TRUE(getter_.StartListing(folder, L"", L"\\big"));
  Collected got = Drain(getter_);
  ASSERT_TRUE(got.done);
  EXPECT_FALSE(got.error);
  EXPECT_EQ(got.folders.size(), 40u);
  ASSERT_EQ(got.files.size(), 80u);
  EXPECT_EQ(got.files[0]->Style, static_cast<short>(got.files[0]->Name.size()));
  ExpectAllUnder(got, folder, L"\\big");
  EXPECT_EQ(Pages(), (std::vector<std::string>{Page(folder, "1-50"), Page(folder, "51-251")}));
  EXPECT_FALSE(getter_.HasPendingFor(folder));
}

// A listing is under way from its start, before any page came (nothing waits to be fetched
// yet), until its end was fetched; only for its own folder.
TEST_F(DiskGetterTest, ListingUnderWayUntilItsEndWasFetched) {
  const std::wstring folder = MakeFolder(Root(), L"slow");
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Delay(kCatalogPath, 500)));
  EXPECT_FALSE(getter_.ListingUnderWay(folder));
  ASSERT_TRUE(getter_.StartListing(folder, L"", L"\\slow"));
  EXPECT_TRUE(getter_.ListingUnderWay(folder));
  EXPECT_FALSE(getter_.HasPendingFor(folder));
  EXPECT_FALSE(getter_.ListingUnderWay(Root()));
  ASSERT_TRUE(Drain(getter_).done);
  EXPECT_FALSE(getter_.ListingUnderWay(folder));
}

// A failing page is sent again at once: five failures and the listing goes on, the sixth
// in a row ends it with the error flag.
TEST_F(DiskGetterTest, RetriesAPageFiveTimes) {
  for (int failures : {5, 6}) {
    SCOPED_TRACE(failures);
    ASSERT_TRUE(Emu().Reset());
    for (int i = 0; i < failures; ++i) {
      ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Code(kCatalogPath, 9304).Root("getDisk")));
    }
    ASSERT_TRUE(getter_.StartListing(Root(), L"", L""));
    Collected got = Drain(getter_);
    ASSERT_TRUE(got.done);
    EXPECT_EQ(got.error, failures == 6);
    EXPECT_EQ(got.folders.empty(), failures == 6);
    EXPECT_EQ(Pages().size(), 6u);
  }
}

// A new listing makes the replies of the one before it stale: the old folder's late page
// neither ends the new listing nor adds its items.
TEST_F(DiskGetterTest, StaleReplyIsDropped) {
  const std::wstring folder = FolderOf120();
  ASSERT_TRUE(Emu().Reset());
  // The third listing request (the new folder's second page) waits longest.
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Delay(kCatalogPath, 1500).Root("getDisk").After(2)));
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Delay(kCatalogPath, 500).Root("getDisk")));
  ASSERT_TRUE(getter_.StartListing(Root(), L"", L"root"));
  ASSERT_TRUE(WaitForPages(1));
  ASSERT_TRUE(getter_.StartListing(folder, L"", L"\\big"));
  Collected got = Drain(getter_);
  ASSERT_TRUE(got.done);
  EXPECT_FALSE(got.error);
  EXPECT_EQ(got.folders.size() + got.files.size(), 120u);
  ExpectAllUnder(got, folder, L"\\big");
  EXPECT_EQ(Pages(), (std::vector<std::string>{Page(Root(), "1-50"), Page(folder, "1-50"), Page(folder, "51-251")}));
}

// A page that brings nothing ends the listing even though the folder's count was not
// reached (entries were deleted between the pages).
TEST_F(DiskGetterTest, EmptyPageEndsTheListing) {
  const std::wstring folder = FolderOf120();
  tagGetDiskParam param;
  param.MSISDN = Account();
  param.catalogID = folder;
  tagGetDiskRet all;
  ASSERT_EQ(SyncLsAll(param, all, nullptr), 0);
  ASSERT_TRUE(Emu().Reset());
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Delay(kCatalogPath, 1500).Root("getDisk").After(1)));
  ASSERT_TRUE(getter_.StartListing(folder, L"", L"\\big"));
  ASSERT_TRUE(WaitForPages(2));
  DELCATALOGPARA remove;
  remove.ownerMSISDN = Account();
  for (const tagCatalogInfo& info : all.catalogList) remove.catalogIDs.push_back(info.catalogID);
  for (std::size_t i = 0; i < 35; ++i) remove.contentIDs.push_back(all.contentList[i].contentID);
  ASSERT_EQ(SyncRemove(remove), 0);  // 45 entries are left, all among the first 50
  Collected got = Drain(getter_);
  ASSERT_TRUE(got.done);
  EXPECT_FALSE(got.error);
  EXPECT_EQ(got.folders.size() + got.files.size(), 50u);
  EXPECT_EQ(Pages(), (std::vector<std::string>{Page(folder, "1-50"), Page(folder, "51-251")}));
}

// A reply that arrives after its getter was destroyed touches nothing of it.
TEST_F(DiskGetterTest, ReplyAfterTheGetterIsGone) {
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Delay(kCatalogPath, 800).Root("getDisk").After(1)));
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Delay(kCatalogPath, 300).Root("getDisk")));
  {
    CDiskGetter gone;
    gone.SetAccount(L"key", Account());
    ASSERT_TRUE(gone.StartListing(Root(), L"", L""));
  }
  ASSERT_TRUE(getter_.StartListing(Root(), L"", L""));
  Collected got = Drain(getter_);
  EXPECT_TRUE(got.done);
  EXPECT_EQ(Pages().size(), 2u);
}

// The received-shares set of the file manager's getter is empty and complete from the start.
TEST_F(DiskGetterTest, ShareSetStartsEmptyAndComplete) {
  CacheItemList folders;
  CacheItemList files;
  bool done = false;
  bool error = true;
  ASSERT_TRUE(getter_.FetchShareItems(folders, files, done, error));
  EXPECT_TRUE(done);
  EXPECT_FALSE(error);
  EXPECT_TRUE(folders.empty() && files.empty());
}

}  // namespace
