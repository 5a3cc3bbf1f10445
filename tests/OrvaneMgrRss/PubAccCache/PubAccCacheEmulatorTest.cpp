// The public-account cache against the emulator: the two lists fetched into PubAcc.db (read
// back with the sqlite3 program), shown by tab, merged again over a database that went
// stale, subscribe and cancel at the service, failures, a fetch that fails, read marks and
// an account's published folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Cache/Getters/CFolderGetter.h"
#include "Cache/Manager/CacheChangeInfo.h"
#include "Cache/Manager/CacheMessages.h"
#include "Cache/Transfer/CThumbnailManager.h"
#include "PubAccCache/CPubAccCacheManager.h"
#include "PubAccCache/PubAccMessages.h"
#include "PubAccCache/RssGoneRecord.h"
#include "QuorelSdk/SdkOffline.h"
#include "QuorelSdk/SdkShare.h"
#include "plat/Text.h"
#include "plat/msg/MessageLoop.h"
#include "plat/msg/Window.h"
#include "sdk/SdkFixture.h"
#include "server/src/aas/Aas.h"
#include "support/ProgramRun.h"
#include "support/TempHome.h"

namespace {

constexpr char kPubAccPath[] = "/lumoraApp/devapp/oxel_share.IPubAcc";
constexpr char kSharePath[] = "/lumoraApp/devapp/oxel_share.IShare";
constexpr int kRefused = 9000;

// What the sqlite3 program prints for sql on the database, without the last newline.
std::string Cli(const std::wstring& db, const std::string& sql) {
  std::string out = support::RunProgram({"sqlite3", plat::ToUtf8(db), sql}).output;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// The cache with its navigation level and current folder row in sight.
class ProbedCache : public CPubAccCacheManager {
 public:
  // (name, path) of the current level.
  std::pair<std::wstring, std::wstring> Level() const {
    std::lock_guard guard(viewLock);
    if (path.empty()) return {};
    return {path.back().Name, path.back().Path};
  }
  std::size_t Depth() const {
    std::lock_guard guard(viewLock);
    return path.size();
  }
};

struct Done {
  int failures;
  int cancel;
};

class PubAccCacheTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    view_ = plat::CreateWindow(L"PubAccView", L"", nullptr,
                               [this](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) { return OnMessage(h, m, w, l); });
    ASSERT_NE(view_, nullptr);
  }
  void TearDown() override {
    if (cache_) {
      cache_->CloseCache();
      std::filesystem::remove_all(std::filesystem::path(cache_->GetDbPath()).parent_path());  // the next test starts empty
    }
    cache_.reset();
    plat::DestroyWindow(view_);
    SdkTest::TearDown();
  }

  plat::LRESULT OnMessage(plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
    if (m == WM_PUBACC_UNREAD_COUNT) {
      counts_.push_back(static_cast<int>(w));
      return 0;
    }
    if (m == WM_PUBACC_SUBSCRIBE_DONE) {
      done_.push_back({static_cast<int>(w), static_cast<int>(l)});
      return 0;
    }
    if (m == WM_CACHE_DATA_CHANGE_EVENT) {
      std::unique_ptr<CacheChangeInfo> info(reinterpret_cast<CacheChangeInfo*>(l));
      if (info->kind == CacheChangeInfo::kChanged) shown_.push_back(*info);
      return 0;
    }
    // The records of the messages this view takes are its own to free, read or not.
    if (m == WM_PUBACC_ACCOUNT_GONE) {
      delete reinterpret_cast<RssGoneRecord*>(w);
      return 0;
    }
    if (m == WM_CACHE_THUMB_EVENT) {
      delete reinterpret_cast<ThumbFinishedList*>(l);
      return 0;
    }
    return plat::DefWindowProc(h, m, w, l);
  }

  // A cache for the test's account, started and showing its root in the tab.
  void Start(int tab = CPubAccCacheManager::kCentreTab) {
    cache_ = std::make_unique<CPubAccCacheManager>();
    cache_->SetRootTab(tab, tab);
    ASSERT_TRUE(cache_->InitCache(view_, L"user-1", Account()));
    Open(Root());
  }
  void Open(const std::wstring& id) {
    const std::size_t from = shown_.size();
    cache_->FolderGetter().RequestFolder(id);
    ASSERT_TRUE(Until([&] { return ShownSince(from, id); }));
  }
  void ShowTab(int tab) {
    cache_->SetRootTab(tab, tab);
    Open(Root());
  }
  bool ShownSince(std::size_t from, const std::wstring& id) {
    for (std::size_t i = from; i < shown_.size(); ++i) {
      if (shown_[i].Id == id) return true;
    }
    return false;
  }
  // Root lists published keeping the scroll position since from: after SetRefresh and after
  // a fetch was taken.
  std::size_t KeptSince(std::size_t from) {
    std::size_t n = 0;
    for (std::size_t i = from; i < shown_.size(); ++i) n += shown_[i].Id == Root() && shown_[i].first == 1 ? 1 : 0;
    return n;
  }
  bool Until(const std::function<bool()>& done) { return plat::RunLoopUntil(done, 30000) == plat::LoopEnd::Done; }
  std::string Sql(const std::string& sql) { return Cli(cache_->GetDbPath(), sql); }
  bool SqlBecomes(const std::string& sql, const std::string& value) {
    return Until([&] { return Sql(sql) == value; });
  }
  // The public account ids the view is shown, in order.
  std::vector<std::wstring> Shown() {
    std::vector<std::wstring> ids;
    cache_->ReadDisplayList([&](const std::vector<CacheItem*>& items) {
      for (const CacheItem* item : items) {
        if (const auto* account = dynamic_cast<const CachePubAccItem*>(item)) ids.push_back(account->PubAccount);
      }
    });
    return ids;
  }
  bool ShownBecomes(const std::vector<std::wstring>& ids) {
    return Until([&] { return Shown() == ids; });
  }
  // A field of the account in the cache's list; -1 when the list has no such account.
  template <class Field>
  int FieldOf(const std::wstring& pubAccount, Field CachePubAccItem::*field) {
    std::unique_ptr<CachePubAccItem> account = cache_->FindPubAccount(pubAccount);
    return account ? (*account).*field : -1;
  }
  std::wstring FolderOf(const std::wstring& pubAccount) {
    std::unique_ptr<CachePubAccItem> account = cache_->FindPubAccount(pubAccount);
    return account ? account->Id : std::wstring();
  }
  static std::size_t RequestsWith(const std::string& root) {
    std::size_t n = 0;
    for (const std::string& body : Bodies(kPubAccPath)) n += body.find("<" + root + ">") != std::string::npos ? 1 : 0;
    return n;
  }
  // The service's list of the account's subscriptions.
  static std::vector<std::wstring> SubscribedAtService() {
    tagGetPublicAccReq req;
    req.account = Account();
    req.subflag = L"1";
    tagGetPubAccRspList list;
    EXPECT_EQ(GetPublicAcc(req, &list, nullptr, nullptr), 0);
    std::vector<std::wstring> ids;
    for (const tagGetPubAccRsp& entry : list.pubAccList) ids.push_back(entry.pubaccount);
    return ids;
  }
  bool DoneBecomes(int failures, int cancel) {
    return Until([&] { return !done_.empty() && done_.back().failures == failures && done_.back().cancel == cancel; });
  }
  static std::string RowsOf(const std::string& table) { return "select * from " + table + " order by 1"; }

  plat::HWND view_ = nullptr;
  std::unique_ptr<CPubAccCacheManager> cache_;
  std::vector<int> counts_;
  std::vector<Done> done_;
  std::vector<CacheChangeInfo> shown_;
};

// The first fetch fills an empty PubAcc.db in the account's folder: every account of both
// lists with positions 1 to 6 in fetch order, its texts as the service sent them (CJK,
// blanks, "%" and "_"), and a folder row under the root. The centre shows the recommended
// accounts while nothing is subscribed, every unsubscribed one with the more flag; my
// subscriptions the account of share level 1, whose news is counted.
TEST_F(PubAccCacheTest, FirstFetchFillsPubAccDbAndTabsShowTheirAccounts) {
  Start();
  ASSERT_TRUE(SqlBecomes("select count(*) from PubAccInfo", "6"));
  EXPECT_NE(cache_->GetDbPath().find(L"/" + Account() + L"/PubAcc/PubAcc.db"), std::wstring::npos);
  EXPECT_EQ(Sql("select group_concat(PubAccount || ':' || SortType, ' ') from (select * from PubAccInfo order by SortType)"),
            "pa001:1 pa002:2 pa003:3 pa004:4 pa005:5 pa006:6");
  EXPECT_EQ(Sql("select CatalogName from PubAccInfo where PubAccount in ('pa001','pa003','pa006') order by PubAccount"),
            "云盘新闻\n旅行 笔记\n半价_50% 优惠");
  EXPECT_EQ(Sql("select IsFile, SubFlag, ReadStatus, ShareLev, RecommFlag from PubAccInfo where PubAccount='pa004'"),
            "2|0|2|1|0");
  const std::string folder = plat::ToUtf8(FolderOf(L"pa006"));
  EXPECT_EQ(Sql("select CatalogName, ParentId, Path from CatalogInfo where CatalogId='" + folder + "'"),
            "半价_50% 优惠|" + std::string(kRoot) + "|" + kRoot + "/" + folder);
  EXPECT_NE(Sql("select ThumbURL from PubAccInfo where PubAccount='pa001'").find("https://127.0.0.1:"), std::string::npos);

  ASSERT_TRUE(ShownBecomes({L"pa001", L"pa002", L"pa005"}));
  EXPECT_EQ(cache_->DisplayMode(), CPubAccCacheManager::kModeRecommended);
  ASSERT_TRUE(Until([&] { return !counts_.empty() && counts_.back() == (1 << 16); }));

  cache_->SetMoreFlag(true);
  ShowTab(CPubAccCacheManager::kCentreTab);
  ASSERT_TRUE(ShownBecomes({L"pa001", L"pa002", L"pa003", L"pa004", L"pa005", L"pa006"}));
  EXPECT_EQ(cache_->DisplayMode(), CPubAccCacheManager::kModeUnsubscribed);
  std::vector<CacheChildEntry> children;
  EXPECT_EQ(cache_->GetChildName(L"", children), 1);
  EXPECT_EQ(children.size(), 6u);

  ShowTab(CPubAccCacheManager::kMineTab);
  ASSERT_TRUE(ShownBecomes({L"pa004"}));
  const std::vector<std::string> asked = Bodies(kPubAccPath);  // one page of each list first
  ASSERT_GE(asked.size(), 2u);
  EXPECT_NE(asked[0].find("<subflag>1</subflag>"), std::string::npos);
  EXPECT_NE(asked[1].find("<subflag>0</subflag>"), std::string::npos);
}

// Subscribing moves an account to my subscriptions at the service and in the cache (SubFlag
// in PubAccInfo); an account pending or already in the state asked for is not sent again;
// news of a newly subscribed account counts. A cancel brings it back to the centre.
TEST_F(PubAccCacheTest, SubscribeAndCancelMoveAnAccount) {
  Start(CPubAccCacheManager::kMineTab);
  ASSERT_TRUE(SqlBecomes("select count(*) from PubAccInfo", "6"));
  ASSERT_TRUE(ShownBecomes({L"pa004"}));

  ASSERT_EQ(cache_->ChangeSubscription(1, {L"pa002", L"pa001"}), 1);
  EXPECT_EQ(cache_->ChangeSubscription(1, {L"pa002"}), 0);  // pending
  ASSERT_TRUE(DoneBecomes(0, 0));
  EXPECT_EQ(SubscribedAtService(), (std::vector<std::wstring>{L"pa001", L"pa002"}));
  EXPECT_EQ(Sql("select PubAccount from PubAccInfo where SubFlag=1 order by PubAccount"), "pa001\npa002");
  EXPECT_EQ(FieldOf(L"pa002", &CachePubAccItem::Pending), 0);
  ASSERT_TRUE(Until([&] { return counts_.back() == (2 << 16); }));  // pa001's news and pa004's
  EXPECT_EQ(cache_->ChangeSubscription(1, {L"pa002"}), 0);  // subscribed already
  EXPECT_EQ(cache_->IsSubscribeState(L"pa002", 1), 1);
  EXPECT_EQ(cache_->IsSubscribeState(L"pa002", 0), 0);
  ShowTab(CPubAccCacheManager::kMineTab);
  ASSERT_TRUE(ShownBecomes({L"pa004", L"pa001", L"pa002"}));

  ASSERT_EQ(cache_->ChangeSubscription(0, {L"pa001"}), 1);
  ASSERT_TRUE(DoneBecomes(0, 1));
  ASSERT_TRUE(ShownBecomes({L"pa004", L"pa002"}));  // published again at once
  EXPECT_EQ(SubscribedAtService(), std::vector<std::wstring>{L"pa002"});
  EXPECT_EQ(Sql("select SubFlag from PubAccInfo where PubAccount='pa001'"), "0");
  ASSERT_TRUE(Until([&] { return counts_.back() == (1 << 16); }));
  ShowTab(CPubAccCacheManager::kCentreTab);
  ASSERT_TRUE(ShownBecomes({L"pa001", L"pa003", L"pa004", L"pa005", L"pa006"}));  // something is subscribed
}

// Failures count per account: an unknown account's entry fails alone; a whole refused call
// fails every account asked for (never 0, which the page takes for success) and leaves none
// of them pending.
TEST_F(PubAccCacheTest, FailedSubscribesCountEveryAccountAndReleaseThem) {
  Start();
  ASSERT_TRUE(SqlBecomes("select count(*) from PubAccInfo", "6"));
  ASSERT_EQ(cache_->ChangeSubscription(1, {L"pa003", L"pa999"}), 1);
  ASSERT_TRUE(DoneBecomes(1, 0));
  EXPECT_EQ(SubscribedAtService(), std::vector<std::wstring>{L"pa003"});

  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Code(kPubAccPath, kRefused).Root("crtSubPubAcc")));
  const std::size_t before = done_.size();
  ASSERT_EQ(cache_->ChangeSubscription(1, {L"pa005", L"pa006"}), 1);
  ASSERT_TRUE(Until([&] { return done_.size() > before; }));
  EXPECT_EQ(done_.back().failures, 2);
  for (const wchar_t* id : {L"pa005", L"pa006"}) {
    EXPECT_EQ(FieldOf(id, &CachePubAccItem::Pending), 0) << plat::ToUtf8(id);
    EXPECT_EQ(FieldOf(id, &CachePubAccItem::SubFlag), 0) << plat::ToUtf8(id);
  }
  ASSERT_EQ(cache_->ChangeSubscription(1, {L"pa005"}), 1);  // no longer pending: asked again
  ASSERT_TRUE(DoneBecomes(0, 0));
}

// A fetch that fails (every attempt refused) leaves PubAccInfo and the account folders as
// they were, row for row, and the accounts shown.
TEST_F(PubAccCacheTest, FailedFetchLeavesTheStoredAccounts) {
  Start();
  ASSERT_TRUE(SqlBecomes("select count(*) from PubAccInfo", "6"));
  const std::string accounts = Sql(RowsOf("PubAccInfo"));
  const std::string folders = Sql(RowsOf("CatalogInfo"));
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Code(kPubAccPath, kRefused).Root("getPubAcc").Always()));
  const std::size_t asked = RequestsWith("getPubAcc");
  const std::size_t from = shown_.size();
  cache_->SetRefresh();
  ASSERT_TRUE(Until([&] { return KeptSince(from) == 2; }));  // the refresh, then the failed fetch taken
  EXPECT_EQ(RequestsWith("getPubAcc"), asked + 4);
  EXPECT_EQ(Sql(RowsOf("PubAccInfo")), accounts);
  EXPECT_EQ(Sql(RowsOf("CatalogInfo")), folders);
  EXPECT_EQ(Shown(), (std::vector<std::wstring>{L"pa001", L"pa002", L"pa005"}));
}

// A later start merges the fetch into what PubAcc.db kept: known accounts keep their stored
// position and logo state, a changed read state is written, and an account the service no
// longer lists leaves PubAccInfo with its folders and files.
TEST_F(PubAccCacheTest, MergeIntoAStaleDatabase) {
  Start();
  ASSERT_TRUE(SqlBecomes("select count(*) from PubAccInfo", "6"));
  cache_->CloseCache();
  const std::string root = kRoot;
  Sql("update PubAccInfo set SortType=100, Thumbnail=65537 where PubAccount='pa003';"
      "update PubAccInfo set ReadStatus=1 where PubAccount='pa004';"
      "insert into PubAccInfo(CatalogId, CatalogName, PubAccount, IsFile, SortType, SubFlag) values('gone1','Gone','pa0',2,0,0);"
      "insert into CatalogInfo(CatalogId, CatalogName, ParentId, Path) values('gone1','Gone','" + root + "','" + root + "/gone1');"
      "insert into CatalogInfo(CatalogId, CatalogName, ParentId, Path) values('gone2','Sub','gone1','" + root + "/gone1/gone2');"
      "insert into FileInfo(FileId, FileName, ParentId) values('gonef','f.txt','gone2');");
  ASSERT_EQ(Sql("select count(*) from PubAccInfo"), "7");

  cache_ = std::make_unique<CPubAccCacheManager>();
  cache_->SetRootTab(0, 0);
  cache_->SetMoreFlag(true);
  ASSERT_TRUE(cache_->InitCache(view_, L"user-1", Account()));
  cache_->FolderGetter().RequestFolder(Root());
  ASSERT_TRUE(SqlBecomes("select count(*) from PubAccInfo", "6"));
  EXPECT_EQ(Sql("select SortType, Thumbnail from PubAccInfo where PubAccount='pa003'"), "100|65537");
  EXPECT_EQ(Sql("select ReadStatus from PubAccInfo where PubAccount='pa004'"), "2");
  ASSERT_TRUE(SqlBecomes("select count(*) from CatalogInfo where CatalogId like 'gone%'", "0"));
  ASSERT_TRUE(SqlBecomes("select count(*) from FileInfo where FileId='gonef'", "0"));
  ASSERT_TRUE(ShownBecomes({L"pa001", L"pa002", L"pa004", L"pa005", L"pa006", L"pa003"}));
}

// Read marks: the account reads at once in memory and in PubAccInfo, the badge drops, and
// the service is told (its next list has the account read).
TEST_F(PubAccCacheTest, ReadMarksReachTheServiceAndTheBadge) {
  Start(CPubAccCacheManager::kMineTab);
  ASSERT_TRUE(SqlBecomes("select count(*) from PubAccInfo", "6"));
  ASSERT_TRUE(Until([&] { return !counts_.empty() && counts_.back() == (1 << 16); }));
  EXPECT_EQ(cache_->SetAccountsRead({}), 0);
  const std::wstring folder = FolderOf(L"pa004");
  ASSERT_EQ(cache_->SetAccountsRead({folder}), 1);
  ASSERT_TRUE(SqlBecomes("select ReadStatus from PubAccInfo where PubAccount='pa004'", "1"));
  EXPECT_EQ(FieldOf(L"pa004", &CachePubAccItem::ReadStatus), 1);
  ASSERT_TRUE(Until([&] { return counts_.back() == 0; }));
  ASSERT_TRUE(Until([&] {
    for (const std::string& body : Bodies(kSharePath)) {
      if (body.find("<replyShare>") != std::string::npos && body.find(plat::ToUtf8(folder)) != std::string::npos) return true;
    }
    return false;
  }));
  const std::size_t asked = RequestsWith("getPubAcc");
  const std::size_t from = shown_.size();
  cache_->SetRefresh();
  ASSERT_TRUE(Until([&] { return KeptSince(from) == 2; }));  // the refresh, then the fetch merged
  EXPECT_EQ(RequestsWith("getPubAcc"), asked + 2);
  EXPECT_EQ(Sql("select ReadStatus from PubAccInfo where PubAccount='pa004'"), "1");
}

// An account opens on its published folder: its files and sub-folder listed into PubAcc.db
// from the publisher's disk, a file of it downloads, and the account is found from the
// folder's path at every depth.
TEST_F(PubAccCacheTest, AnAccountOpensOnItsPublishedFolder) {
  Start();
  ASSERT_TRUE(ShownBecomes({L"pa001", L"pa002", L"pa005"}));
  EXPECT_EQ(cache_->CurrentAccount(), nullptr);  // the root
  const std::wstring folder = FolderOf(L"pa002");
  Open(folder);
  const std::string id = plat::ToUtf8(folder);
  ASSERT_TRUE(SqlBecomes("select group_concat(FileName, ' ') from (select FileName from FileInfo where ParentId='" + id +
                             "' order by FileName)",
                         "logo.png notes.md welcome.txt"));
  ASSERT_TRUE(SqlBecomes("select CatalogName from CatalogInfo where ParentId='" + id + "'", "docs"));
  using Downloaded = Delivered<tagDownloadFileExRet>;
  Downloaded::Reset();
  const std::wstring welcome = plat::FromUtf8(Sql("select FileId from FileInfo where FileName='welcome.txt'"));
  const std::string local = ::testing::TempDir() + "pubacc-welcome.txt";
  ASSERT_EQ(downloadFileEx(Account(), welcome, L"", plat::FromUtf8(local), &Downloaded::On), 0);
  ASSERT_TRUE(Downloaded::Wait());
  EXPECT_EQ(Downloaded::Result(), 0);
  EXPECT_EQ(support::ReadFile(local), "welcome.txt of Photo Tips\nBetter pictures every week\n");
  std::unique_ptr<CachePubAccItem> current = cache_->CurrentAccount();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->PubAccount, L"pa002");
  const std::wstring docs = plat::FromUtf8(Sql("select CatalogId from CatalogInfo where ParentId='" + id + "'"));
  Open(docs);
  ASSERT_TRUE(SqlBecomes("select FileName from FileInfo where ParentId='" + plat::ToUtf8(docs) + "'", "guide.txt"));
  current = cache_->CurrentAccount();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->PubAccount, L"pa002");
}

// An account the service renamed since the last start: its folder row and the name paths
// below it take the new name, and entering the account's folder (the second level) shows
// the row as stored, after the root's row was written back with its listing stamp.
TEST_F(PubAccCacheTest, RenamedAccountFolderAtTheSecondLevel) {
  Start();
  ASSERT_TRUE(SqlBecomes("select count(*) from PubAccInfo", "6"));
  const std::wstring folder = FolderOf(L"pa002");
  const std::string id = plat::ToUtf8(folder);
  const std::string name = Sql("select CatalogName from PubAccInfo where CatalogId='" + id + "'");
  cache_->CloseCache();
  const std::string root = kRoot;
  Sql("update PubAccInfo set CatalogName='Old' where CatalogId='" + id + "';"
      "update CatalogInfo set CatalogName='Old', NamePath='Old' where CatalogId='" + id + "';"
      "insert into CatalogInfo(CatalogId, CatalogName, ParentId, Path, NamePath) values('sub1','docs','" + id + "','" +
      root + "/" + id + "/sub1','Old\\docs');");

  auto probed = std::make_unique<ProbedCache>();
  ProbedCache& cache = *probed;
  cache_ = std::move(probed);
  cache_->SetRootTab(0, 0);
  ASSERT_TRUE(cache_->InitCache(view_, L"user-1", Account()));
  Open(Root());
  ASSERT_TRUE(SqlBecomes("select CatalogName || '|' || NamePath from CatalogInfo where CatalogId='" + id + "'",
                         name + "|" + name));
  EXPECT_EQ(Sql("select NamePath from CatalogInfo where CatalogId='sub1'"), name + "\\docs");

  Open(folder);
  ASSERT_EQ(cache.Depth(), 2u);
  const auto [levelName, levelPath] = cache.Level();
  EXPECT_EQ(plat::ToUtf8(levelName), name);
  EXPECT_EQ(plat::ToUtf8(levelPath), root + "/" + id);
  EXPECT_GT(std::stoll(Sql("select ifnull(max(QueryTime), 0) from CatalogInfo where CatalogId='" + root + "'")), 1000);
  ASSERT_NE(cache_->CurrentAccount(), nullptr);
  EXPECT_EQ(cache_->CurrentAccount()->PubAccount, L"pa002");
}

// The page's reported flag (from a synchronous subscribe) is applied by the cache thread
// before the call returns: in memory, in PubAccInfo, in the state asked about.
TEST_F(PubAccCacheTest, ReportedFlagIsApplied) {
  Start();
  ASSERT_TRUE(SqlBecomes("select count(*) from PubAccInfo", "6"));
  EXPECT_EQ(cache_->IsSubscribeState(L"pa003", 1), 0);
  EXPECT_EQ(cache_->IsSubscribeState(L"", 1), 1);
  EXPECT_EQ(cache_->IsSubscribeState(L"unknown", 1), 1);
  ASSERT_EQ(cache_->SetSubscribeFlag(L"pa003", 1), 1);
  EXPECT_EQ(cache_->IsSubscribeState(L"pa003", 1), 1);
  EXPECT_EQ(FieldOf(L"pa003", &CachePubAccItem::SubFlag), 1);
  EXPECT_EQ(Sql("select SubFlag from PubAccInfo where PubAccount='pa003'"), "1");
}

// Copies of the account list taken on the user-interface thread while the cache thread
// replaces the list fetch after fetch are whole lists, never a list half replaced.
TEST_F(PubAccCacheTest, CopiesWhileTheListIsReplaced) {
  Start();
  ASSERT_TRUE(SqlBecomes("select count(*) from PubAccInfo", "6"));
  const std::size_t from = shown_.size();
  std::size_t refreshes = 0;
  ASSERT_TRUE(Until([&] {
    if (KeptSince(from) >= 2 * refreshes) {
      cache_->SetRefresh();
      ++refreshes;
    }
    for (int i = 0; i < 50; ++i) {
      const PubAccList copies = cache_->CopyAccounts();
      EXPECT_EQ(copies.size(), 6u);
      std::vector<CacheChildEntry> children;
      EXPECT_EQ(cache_->GetChildName(Root(), children), 1);
      EXPECT_EQ(children.size(), 0u);  // the recommendations: no children listed
      for (const auto& account : copies) EXPECT_FALSE(account->Name.empty());
    }
    return refreshes > 5;
  }));
}

// A logo asked of the cache's thumbnail downloader lands under the account's catalogue id in
// the thumbnail folder, a real PNG from the service's HTTPS host, and marks the account.
TEST_F(PubAccCacheTest, LogoDownloadMarksTheAccount) {
  cache_ = std::make_unique<CPubAccCacheManager>();
  cache_->SetRootTab(0, 0);
  cache_->GetThumbnailManager()->SetPreviewFolder(plat::FromUtf8(::testing::TempDir() + "pubacc-previews"));
  ASSERT_TRUE(cache_->InitCache(view_, L"user-1", Account()));
  Open(Root());
  ASSERT_TRUE(ShownBecomes({L"pa001", L"pa002", L"pa005"}));
  std::unique_ptr<CachePubAccItem> account = cache_->FindPubAccount(L"pa002");
  ASSERT_NE(account, nullptr);
  cache_->GetThumbnailManager()->AddThumbTasks(Root(), {{account->Id, account->BigThumbURL}});
  const std::string id = plat::ToUtf8(account->Id);
  ASSERT_TRUE(SqlBecomes("select Thumbnail from PubAccInfo where CatalogId='" + id + "'", "1"));
  const std::string logo = plat::ToUtf8(cache_->GetThumbDir()) + id + ".jpg";
  const std::string bytes = support::RunProgram({"head", "-c", "8", logo}).output;
  EXPECT_EQ(bytes, std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(FieldOf(L"pa002", &CachePubAccItem::Thumbnail), 1);
}

// The account folder a path names: the component after the root, whatever its length; a
// path that is not the root's, or whose component is empty or no plain id, names none.
TEST(PubAccPathTest, AccountIdOfPath) {
  const struct {
    const wchar_t* path;
    const wchar_t* id;  // null: refused
  } cases[] = {
      {L"00019700101000000001/00024000000000000123", L"00024000000000000123"},
      {L"00019700101000000001/00024000000000000123/0002400000000000099", L"00024000000000000123"},
      {L"00019700101000000001/abc", L"abc"},
      {L"00019700101000000001/1234567890123456789012345678901234567890", L"1234567890123456789012345678901234567890"},
      {L"00019700101000000001", nullptr},
      {L"00019700101000000001/", nullptr},
      {L"00019700101000000001//x", nullptr},
      {L"00019700101000000001/../x", nullptr},
      {L"00019700101000000001/a b", nullptr},
      {L"00019700101000000002/x", nullptr},
      {L"x/00019700101000000001/y", nullptr},
      {L"", nullptr},
  };
  for (const auto& c : cases) {
    std::wstring id = L"unchanged";
    const bool found = CPubAccCacheManager::AccountIdOfPath(c.path, id);
    EXPECT_EQ(found, c.id != nullptr) << plat::ToUtf8(c.path);
    EXPECT_EQ(id, c.id ? c.id : L"unchanged") << plat::ToUtf8(c.path);
  }
}

}  // namespace
