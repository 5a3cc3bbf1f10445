// The received and sent share caches against the emulator: the share list in pages into
// Share.db and MyShare.db (read back with the sqlite3 program), sharers, unread marks and
// counts, and leave, cancel and read marks at the service, failures included.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Cache/Getters/CFolderGetter.h"
#include "Cache/Manager/CacheChangeInfo.h"
#include "Cache/Manager/CacheMessages.h"
#include "PlugInContract/ShareCopyOrder.h"
#include "QuorelSdk/SdkShare.h"
#include "ShareCache/CShareCacheManager.h"
#include "ShareCache/ShareCacheMessages.h"
#include "plat/Text.h"
#include "plat/msg/MessageLoop.h"
#include "plat/msg/Window.h"
#include "sdk/SdkFixture.h"
#include "support/FakeContacts.h"
#include "server/src/aas/Aas.h"

namespace {

constexpr char kSharePath[] = "/lumoraApp/devapp/oxel_share.IShare";
constexpr char kFriend[] = "13922223333";
constexpr char kFriendToken[] = "friend-token-2";
constexpr int kServiceFailure = 200000500;

std::wstring Friend() { return plat::FromUtf8(kFriend); }

// What the sqlite3 program prints for sql on the database, without the last newline.
std::string Cli(const std::wstring& db, const std::string& sql) {
  const std::string command = "sqlite3 '" + plat::ToUtf8(db) + "' \"" + sql + "\" 2>&1";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

class ShareCacheTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    AddAccount(kFriend, kFriendToken);
    view_ = plat::CreateWindow(L"ShareView", L"", nullptr, [this](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
      return OnMessage(h, m, w, l);
    });
    ASSERT_NE(view_, nullptr);
  }
  void TearDown() override {
    if (cache_) cache_->CloseCache();
    cache_.reset();
    plat::DestroyWindow(view_);
    CAas::SetTokenInfo(Account(), plat::FromUtf8(kToken), plat::FromUtf8(kDevice));
    SdkTest::TearDown();
  }

  plat::LRESULT OnMessage(plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
    if (m == WM_SHARE_NEW_COUNT) {
      counts_.push_back(static_cast<int>(w));
      return 0;
    }
    if (m == WM_CACHE_ERROR_EVENT) {
      std::unique_ptr<CacheErrorEvent> event(reinterpret_cast<CacheErrorEvent*>(l));
      failures_.push_back(*event);
      return 0;
    }
    if (m == WM_CACHE_DATA_CHANGE_EVENT) {
      std::unique_ptr<CacheChangeInfo> info(reinterpret_cast<CacheChangeInfo*>(l));
      if (info->kind == CacheChangeInfo::kChanged) shown_.push_back(info->Id);
      return 0;
    }
    return plat::DefWindowProc(h, m, w, l);
  }

  // The account's objects shared with the friend; ids of files, then folders.
  static void Share(const std::vector<std::wstring>& files, const std::vector<std::wstring>& folders) {
    tagInviteShareReq request{Account(), {{Friend(), L"1", L"", L"", L"1", L""}}, {}, L"0"};
    for (const std::wstring& id : files) request.sharingRscList.push_back({id, L"1", L""});
    for (const std::wstring& id : folders) request.sharingRscList.push_back({id, L"2", L""});
    tagInviteShareRet invited;
    ASSERT_EQ(InviteShare(request, invited, nullptr, nullptr), 0);
  }
  static std::vector<std::wstring> Files(int count) {
    std::vector<std::wstring> ids;
    for (int i = 0; i < count; ++i) ids.push_back(PutFile(Root(), "s" + std::to_string(i) + ".txt", "x"));
    return ids;
  }

  // A cache of the type for the account, started and showing its root.
  void Start(int type, const std::wstring& account, const char* token) {
    CAas::SetTokenInfo(account, plat::FromUtf8(token), plat::FromUtf8(kDevice));
    cache_ = std::make_unique<CShareCacheManager>(type, SdkShareListService(), contacts_);
    ASSERT_TRUE(cache_->InitCache(view_, L"user-1", account));
    Open(Root());
  }
  void Open(const std::wstring& id) {
    const std::size_t from = shown_.size();
    cache_->FolderGetter().RequestFolder(id);
    ASSERT_TRUE(Until([&] {
      for (std::size_t i = from; i < shown_.size(); ++i) {
        if (shown_[i] == id) return true;
      }
      return false;
    }));
  }
  bool Until(const std::function<bool()>& done) { return plat::RunLoopUntil(done, 30000) == plat::LoopEnd::Done; }
  std::string Sql(const std::string& sql) { return Cli(cache_->GetDbPath(), sql); }
  // Whether the query prints value within the wait; the failure names what it printed last.
  testing::AssertionResult SqlBecomes(const std::string& sql, const std::string& value) {
    std::string last;
    if (Until([&] { return (last = Sql(sql)) == value; })) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "it printed last: " << last;
  }
  static std::vector<std::string> ShareBodies(const std::string& root) {
    std::vector<std::string> found;
    for (const std::string& body : Bodies(kSharePath)) {
      if (body.find("<" + root) != std::string::npos) found.push_back(body);
    }
    return found;
  }
  // Shown items linked to a sharer row.
  std::size_t LinkedShown() {
    std::size_t linked = 0;
    cache_->ReadDisplayList([&](const std::vector<CacheItem*>& items) {
      for (const CacheItem* item : items) linked += item->Related > 0 ? 1 : 0;
    });
    return linked;
  }
  static std::string RootFileCount() { return "select count(*) from FileInfo where ParentId='" + std::string(kRoot) + "'"; }

  // The friend knows the account as "Alice".
  std::shared_ptr<FakeContacts> contactService_ = [] {
    auto service = std::make_shared<FakeContacts>();
    service->Add(L"Alice", {Account()});
    return service;
  }();
  CContactInfo contacts_{contactService_};
  plat::HWND view_ = nullptr;
  std::unique_ptr<CShareCacheManager> cache_;
  std::vector<int> counts_;
  std::vector<CacheErrorEvent> failures_;
  std::vector<std::wstring> shown_;
};

// 250 received shares come in three pages into Share.db, each unread with its sharer; the
// new-share count reaches the view; a read mark clears one at once and at the service, and
// opening an unread shared folder marks it read once.
TEST_F(ShareCacheTest, ReceivedSharesInPagesWithSharersAndUnreadMarks) {
  const std::wstring trip = MakeFolder(Root(), L"Trip");
  const std::vector<std::wstring> files = Files(249);
  Share(files, {trip});
  Start(1, Friend(), kFriendToken);

  ASSERT_TRUE(SqlBecomes(RootFileCount(), "249"));
  EXPECT_EQ(Sql("select count(*) from CatalogInfo where ParentId='" + std::string(kRoot) + "'"), "1");
  EXPECT_NE(cache_->GetDbPath().find(L"/" + Friend() + L"/Share/Share.db"), std::wstring::npos);
  std::vector<std::string> pages = ShareBodies("getShareList");
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_NE(pages[1].find("<startRange>101</startRange>"), std::string::npos);
  EXPECT_NE(pages[2].find("<endRange>300</endRange>"), std::string::npos);
  ASSERT_TRUE(SqlBecomes("select count(*), count(distinct Number), min(Number) from SharerTable", "250|1|" + std::string(kAccount)));
  EXPECT_EQ(Sql("select count(*) from FileInfo where BeRead=1"), "249");
  ASSERT_TRUE(Until([&] { return !counts_.empty() && counts_.back() == ((250 << 16) | 1); }));
  ASSERT_TRUE(SqlBecomes("select count(*) from SharerTable where Name='Alice'", "250"));
  SharerRecord sharer;
  ASSERT_TRUE(cache_->FindSharer(trip, sharer));
  EXPECT_EQ(sharer.Number, Account());
  EXPECT_EQ(sharer.Name, L"Alice");
  ASSERT_TRUE(Until([&] { return LinkedShown() == 250; }));  // each shown share to its sharer row

  ASSERT_EQ(cache_->MarkFilesRead({files[0]}), 1);
  ASSERT_TRUE(SqlBecomes("select BeRead from FileInfo where FileId='" + plat::ToUtf8(files[0]) + "'", "0"));
  ASSERT_TRUE(Until([&] { return counts_.back() == ((249 << 16) | 1); }));
  ASSERT_TRUE(Until([&] { return ShareBodies("replyShare").size() == 1; }));
  EXPECT_NE(ShareBodies("replyShare")[0].find(plat::ToUtf8(files[0])), std::string::npos);

  Open(trip);
  ASSERT_TRUE(Until([&] { return ShareBodies("replyShare").size() == 2; }));
  EXPECT_NE(ShareBodies("replyShare")[1].find(plat::ToUtf8(trip)), std::string::npos);
  EXPECT_EQ(Sql("select BeRead from CatalogInfo where CatalogId='" + plat::ToUtf8(trip) + "'"), "0");
  Open(Root());
  Open(trip);
  Open(Root());
  EXPECT_EQ(ShareBodies("replyShare").size(), 2u);  // read once
}

// A leave the service refuses keeps the share and tells the view (kind 2); the next one
// removes it from Share.db and from the service.
TEST_F(ShareCacheTest, LeaveLeavesTheCacheOnlyWhenTheServiceDid) {
  const std::vector<std::wstring> files = Files(3);
  Share(files, {});
  Start(1, Friend(), kFriendToken);
  ASSERT_TRUE(SqlBecomes(RootFileCount(), "3"));

  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Code(kSharePath, kServiceFailure).Root("leaveShare")));
  ASSERT_EQ(cache_->QueueLeaveShare({files[1]}, {}), 1);
  ASSERT_TRUE(Until([&] { return !failures_.empty(); }));
  EXPECT_EQ(failures_[0].kind, kShareErrorLeave);
  EXPECT_EQ(failures_[0].errorCode, kServiceFailure);
  EXPECT_NE(failures_[0].text.find(std::to_wstring(kServiceFailure)), std::wstring::npos);
  EXPECT_EQ(Sql(RootFileCount()), "3");

  ASSERT_EQ(cache_->QueueLeaveShare({files[1]}, {}), 1);
  ASSERT_TRUE(SqlBecomes(RootFileCount(), "2"));
  EXPECT_EQ(Sql("select count(*) from FileInfo where FileId='" + plat::ToUtf8(files[1]) + "'"), "0");
  EXPECT_EQ(failures_.size(), 1u);
  tagGetShareListRsp listed;
  ASSERT_EQ(GetShareList({Friend(), L"0", L"", L"", L"1", L"100", L"", L"", L"", L""}, listed, nullptr, nullptr), 0);
  EXPECT_EQ(listed.detailShareRspInfoList.size(), 2u);
}

// Every cancel of a batch is sent; the one the service refuses stays in MyShare.db and is
// reported (kind 4). A share cancelled elsewhere leaves without a service call.
TEST_F(ShareCacheTest, CancelSendsEveryRequestAndKeepsTheRefusedShare) {
  const std::vector<std::wstring> files = Files(3);
  Share(files, {});
  Start(2, Account(), kToken);
  ASSERT_TRUE(SqlBecomes(RootFileCount(), "3"));
  EXPECT_NE(cache_->GetDbPath().find(L"/" + Account() + L"/MyShare/MyShare.db"), std::wstring::npos);

  support::EmulatorFault refuse = support::EmulatorFault::Code(kSharePath, kServiceFailure).Root("cancelShare");
  refuse.skip = 1;
  ASSERT_TRUE(Emu().AddFault(refuse));
  std::vector<CancelShareItem> items;
  for (const std::wstring& id : files) items.push_back({id, L"1", L"n"});
  ASSERT_EQ(cache_->QueueCancelShare({}, 0), 0);
  ASSERT_EQ(cache_->QueueCancelShare(items, 0), 1);
  ASSERT_TRUE(Until([&] { return !failures_.empty(); }));
  EXPECT_EQ(failures_[0].kind, kShareErrorCancel);
  EXPECT_EQ(failures_[0].errorCode, kServiceFailure);
  EXPECT_EQ(ShareBodies("cancelShare").size(), 3u);
  ASSERT_TRUE(SqlBecomes("select FileId from FileInfo where ParentId='" + std::string(kRoot) + "'", plat::ToUtf8(files[1])));

  // Cancelled elsewhere first: the listing the local cancel asks for must not bring it back.
  ASSERT_EQ(SdkShareListService().CancelShare({Account(), files[1], L"1"}), 0);
  const std::size_t sent = ShareBodies("cancelShare").size();
  ASSERT_EQ(cache_->QueueCancelShare({{files[1], L"1", L"n"}}, 1), 1);
  ASSERT_TRUE(SqlBecomes(RootFileCount(), "0"));
  EXPECT_EQ(ShareBodies("cancelShare").size(), sent);
  EXPECT_EQ(failures_.size(), 1u);
}

// The sent cache shows only its share list: a request for a shared folder is not taken,
// and the root is served again when asked for.
TEST_F(ShareCacheTest, SentCacheNeverLeavesItsRoot) {
  const std::wstring trip = MakeFolder(Root(), L"Trip");
  PutFile(trip, "inner.txt", "x");
  Share({}, {trip});
  Start(2, Account(), kToken);
  ASSERT_TRUE(SqlBecomes("select count(*) from CatalogInfo where ParentId='" + std::string(kRoot) + "'", "1"));

  const std::size_t shown = shown_.size();
  cache_->FolderGetter().RequestFolder(trip);
  EXPECT_FALSE(plat::RunLoopUntil([&] {
    for (std::size_t i = shown; i < shown_.size(); ++i) {
      if (shown_[i] == trip) return true;
    }
    return false;
  }, 3000) == plat::LoopEnd::Done);
  EXPECT_EQ(cache_->FolderGetter().Applied().text, Root());
  EXPECT_EQ(Sql("select count(*) from FileInfo where ParentId='" + plat::ToUtf8(trip) + "'"), "0");
  Open(Root());
}

}  // namespace
