// The cache manager's threads against the emulator: navigation, the listing merge and the
// change reports, with a window of the test thread standing in for the view.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Cache/CacheItemConvert.h"
#include "Cache/Getters/CFolderGetter.h"
#include "Cache/Getters/CPubAccGetter.h"
#include "Cache/Manager/CCacheManager.h"
#include "Cache/Manager/CacheChangeInfo.h"
#include "Cache/Manager/CacheEditMessages.h"
#include "Cache/Manager/CacheMessages.h"
#include "Cache/Transfer/CUpDownloadSetter.h"
#include "Cache/Transfer/TransferStateCode.h"
#include "Database/AccountFolder.h"
#include "QuorelSdk/SdkCatalog.h"
#include "QuorelSdk/SdkShare.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/msg/MessageLoop.h"
#include "plat/msg/Window.h"
#include "sdk/SdkFixture.h"
#include "server/src/aas/Aas.h"
#include "support/TempHome.h"

namespace {

using Ids = std::vector<std::wstring>;

// A manager with a Cache.db of its own that reports its navigation path each time it enters
// a folder.
class PathManager : public CCacheManager {
 public:
  PathManager() = default;
  // With a transfer-state store of the test instead of the plug-in's.
  explicit PathManager(CUpDownloadSetter& store) : CCacheManager(0, plat::SystemClock(), &store) {}
  explicit PathManager(int type) : CCacheManager(type) {}

  // Where a share cache's plug-in puts the shares of a virtual folder.
  CShareListGetter& Shares() { return *listGetter; }
  // Whether a server listing of the folder waits to be merged.
  bool ListingWaits(const std::wstring& folderId) const { return listGetter->HasPendingFor(folderId); }

  std::wstring GetDbPath() override {
    std::wstring dbPath = CCacheManager::GetDbPath();
    return dbPath.insert(dbPath.size() - 3, L"-" + std::to_wstring(number_));
  }

  Ids Path() {
    std::lock_guard<std::mutex> guard(lock_);
    return entered_;
  }
  int Entries() {
    std::lock_guard<std::mutex> guard(lock_);
    return entries_;
  }

 protected:
  void EnterFolderHook() override {
    Ids ids;
    for (const FolderPathEntry& entry : path) ids.push_back(entry.Id);
    std::lock_guard<std::mutex> guard(lock_);
    entered_ = ids;
    ++entries_;
  }

 private:
  static inline std::atomic<int> made_{0};
  const int number_ = ++made_;
  std::mutex lock_;
  Ids entered_;
  int entries_ = 0;
};

struct Change {
  int kind;
  std::wstring id;
  int first;
  int style;
  Ids shown;  // kind 0: the names the display list held when the change was announced
  Ids transfers;  // kind 0: "name progress" of the shown items with a progress, " pinned" added for MatchFlag 8
};

class CacheManagerServiceTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    view_ = plat::CreateWindow(L"CacheView", L"", nullptr,
                               [this](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
                                 return OnMessage(h, m, w, l);
                               });
    ASSERT_NE(view_, nullptr);
    manager_ = std::make_unique<PathManager>();
    ASSERT_TRUE(manager_->InitCache(view_, L"user-1", Account()));
  }

  void TearDown() override {
    Close();
    plat::DestroyWindow(view_);
    SdkTest::TearDown();
  }

  // Joins the cache's threads while the manager can still be asked about the notifications
  // the cache thread sends meanwhile, then frees it.
  void Close() {
    if (!manager_) return;
    manager_->CloseCache();
    manager_.reset();
  }

  plat::LRESULT OnMessage(plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
    if (m == WM_CACHE_DATA_CHANGE_EVENT) {
      std::unique_ptr<CacheChangeInfo> info(reinterpret_cast<CacheChangeInfo*>(l));
      Change change{info->kind, info->Id, info->first, info->style, {}, {}};
      // While the manager goes (TearDown), its close still serves a last notification.
      if (info->kind == CacheChangeInfo::kAboutToChange && manager_) {
        change.shown = ShownNames();
        change.transfers = ShownTransfers();
      }
      changes_.push_back(change);
      return 0;
    }
    if (m == WM_CACHE_FOLDER_GONE) {
      std::unique_ptr<std::wstring> id(reinterpret_cast<std::wstring*>(l));
      gone_.push_back(*id);
      return 0;
    }
    if (m == WM_CACHE_LISTING_FAILED) {
      failures_.push_back(static_cast<int>(w));
      return 0;
    }
    if (m == WM_MKDIR) {
      std::unique_ptr<wchar_t[]> id(reinterpret_cast<wchar_t*>(l));
      editAnswers_.push_back(static_cast<int>(w));
      return 0;
    }
    if (m == WM_UPDATE_CATALOG) {
      std::unique_ptr<CacheItem> folder(reinterpret_cast<CacheItem*>(l));
      editAnswers_.push_back(static_cast<int>(w));
      return 0;
    }
    return plat::DefWindowProc(h, m, w, l);
  }

  // The names the display list holds, read as the view reads it.
  Ids ShownNames() {
    Ids names;
    manager_->ReadDisplayList([&](const std::vector<CacheItem*>& shown) {
      for (const CacheItem* item : shown) names.push_back(item->Name);
    });
    return names;
  }

  // "name progress" of each shown item with a progress, " pinned" added for MatchFlag 8.
  Ids ShownTransfers() {
    Ids transfers;
    manager_->ReadDisplayList([&](const std::vector<CacheItem*>& shown) {
      for (const CacheItem* item : shown) {
        if (item->Progress == 0 && item->MatchFlag != 8) continue;
        transfers.push_back(item->Name + L" " + std::to_wstring(item->Progress) + (item->MatchFlag == 8 ? L" pinned" : L""));
      }
    });
    return transfers;
  }

  // A copy of the shown folder of that name; null when none is shown.
  std::unique_ptr<CacheFolder> ShownFolder(const std::wstring& name) {
    std::unique_ptr<CacheFolder> copy;
    manager_->ReadDisplayList([&](const std::vector<CacheItem*>& shown) {
      for (const CacheItem* item : shown) {
        if (item->Name == name && item->IsFile == kCacheItemFolder) copy.reset(static_cast<CacheFolder*>(item->Copy().release()));
      }
    });
    return copy;
  }

  // Serves the view's messages until done() holds (at most 20 s).
  bool Until(const std::function<bool()>& done) {
    return plat::RunLoopUntil(done, 20000) == plat::LoopEnd::Done;
  }

  // Index of the first kind-2 change for the folder from index `from` on, or -1.
  int ChangedAt(const std::wstring& id, std::size_t from = 0) const {
    for (std::size_t i = from; i < changes_.size(); ++i) {
      if (changes_[i].kind == CacheChangeInfo::kChanged && changes_[i].id == id) return static_cast<int>(i);
    }
    return -1;
  }

  // Asks for a folder and waits until the manager entered it and the view was shown it.
  bool Open(const std::wstring& id) {
    const int before = manager_->Entries();
    const std::size_t from = changes_.size();
    manager_->FolderGetter().RequestFolder(id);
    return Until([&] { return manager_->Entries() > before && ChangedAt(id, from) >= 0; });
  }

  // Runs sql (with one id to bind) on Cache.db over a connection of the test's own and
  // hands read the result of its first step: SQLITE_ROW with the row, SQLITE_DONE or an error.
  void Sql(const std::string& sql, const std::wstring& id, const std::function<void(int step, sqlite3_stmt*)>& read) {
    sqlite3* db = nullptr;
    int step = SQLITE_CANTOPEN;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(plat::ToUtf8(manager_->GetDbPath()).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
      sqlite3_busy_timeout(db, 5000);
      step = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
      if (step == SQLITE_OK) {
        const std::string text = plat::ToUtf8(id);
        sqlite3_bind_text(st, 1, text.c_str(), -1, SQLITE_TRANSIENT);
        step = sqlite3_step(st);
      }
    }
    read(step, st);
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
  // One integer; -1 when it cannot be read. A statement without a row (an update) gives 0.
  int Query(const std::string& sql, const std::wstring& id) {
    int value = -1;
    Sql(sql, id, [&](int step, sqlite3_stmt* st) {
      value = step == SQLITE_ROW ? sqlite3_column_int(st, 0) : step == SQLITE_DONE ? 0 : -1;
    });
    return value;
  }
  // One text; empty when there is none.
  std::wstring Text(const std::string& sql, const std::wstring& id) {
    std::wstring value;
    Sql(sql, id, [&](int step, sqlite3_stmt* st) {
      const auto* text = step == SQLITE_ROW ? sqlite3_column_text(st, 0) : nullptr;
      if (text != nullptr) value = plat::FromUtf8(reinterpret_cast<const char*>(text));
    });
    return value;
  }
  int ChildRows(const std::wstring& parent) { return Query("SELECT COUNT(*) FROM CatalogInfo WHERE ParentId = ?", parent); }
  int ShareType(const std::wstring& id) { return Query("SELECT ShareType FROM CatalogInfo WHERE CatalogId = ?", id); }

  plat::HWND view_ = nullptr;
  CUpDownloadSetter store_;  // for a manager made with it; outlives it
  std::unique_ptr<PathManager> manager_;
  std::vector<Change> changes_;
  Ids gone_;
  std::vector<int> editAnswers_;  // the status of each rename and new-folder answer
  std::vector<int> failures_;     // the codes of WM_CACHE_LISTING_FAILED
};

// The path follows the view into a folder, its child and grandchild, back to the root, straight
// to the grandchild from the root (rebuilt from Cache.db) and back up to the child.
TEST_F(CacheManagerServiceTest, NavigationKeepsThePathFromTheRoot) {
  const std::wstring root = Root();
  const std::wstring a = MakeFolder(root, L"a");
  const std::wstring b = MakeFolder(a, L"b");
  const std::wstring c = MakeFolder(b, L"c");
  struct Step {
    std::wstring id;
    Ids path;
  };
  const Step steps[] = {
      {root, {root}}, {a, {root, a}}, {b, {root, a, b}}, {c, {root, a, b, c}},
      {root, {root}}, {c, {root, a, b, c}}, {a, {root, a}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(plat::ToUtf8(step.id));
    ASSERT_TRUE(Open(step.id));
    EXPECT_EQ(manager_->Path(), step.path);
  }
}

// InitCache refuses a view that is not a window, an empty user id, an account that names no
// folder, and a second call, which rebinds nothing.
TEST_F(CacheManagerServiceTest, InitCacheRefusesBadInputAndASecondCall) {
  EXPECT_FALSE(manager_->InitCache(view_, L"user-2", L"other"));
  CCacheManager fresh;
  EXPECT_FALSE(fresh.InitCache(nullptr, L"user-1", Account()));
  EXPECT_FALSE(fresh.InitCache(view_, L"", Account()));
  for (const std::wstring account : {L"", L".", L"..", L"../13800000000", L"a/b", L"a\\b"}) {
    EXPECT_FALSE(fresh.InitCache(view_, L"user-1", account)) << plat::ToUtf8(account);
    EXPECT_EQ(fresh.GetDbPath(), L"");
  }
  ASSERT_TRUE(Open(Root()));  // the first binding still serves the view
}

// Cache.db and the thumbnails lie in the account's folder beside user.db, so that deleting
// the account deletes them; a cache that an earlier version kept outside it moves in at the
// start.
TEST_F(CacheManagerServiceTest, CacheLivesInTheAccountFolder) {
  const std::string data = plat::DataDir();
  const std::string older = data + "/OrvaneMgr/13900000009/Cache";
  ASSERT_EQ(plat::MakeDirs(older + "/ThumbFile"), 0);
  support::WriteFile(older + "/ThumbFile/T1", "picture");
  CCacheManager moved;
  ASSERT_TRUE(moved.InitCache(view_, L"user-9", L"13900000009"));
  EXPECT_EQ(moved.GetDbPath(), plat::FromUtf8(data + "/13900000009/Cache/Cache.db"));
  EXPECT_EQ(moved.GetThumbDir(), plat::FromUtf8(data + "/13900000009/Cache/ThumbFile/"));
  EXPECT_EQ(support::ReadFile(data + "/13900000009/Cache/ThumbFile/T1"), "picture");
  EXPECT_FALSE(std::filesystem::exists(data + "/OrvaneMgr/13900000009"));
  moved.CloseCache();
  EXPECT_TRUE(accountfolder::Delete(data, L"13900000009"));
  EXPECT_FALSE(std::filesystem::exists(data + "/13900000009"));
}

// A folder that is neither on the path, nor shown, nor in Cache.db is refused with message
// 2053, and the folder shown before is applied and shown again.
TEST_F(CacheManagerServiceTest, UnknownFolderFallsBackToThePreviousOne) {
  const std::wstring a = MakeFolder(Root(), L"a");
  ASSERT_TRUE(Open(Root()));
  ASSERT_TRUE(Open(a));
  const int before = manager_->Entries();
  const std::size_t from = changes_.size();
  manager_->FolderGetter().RequestFolder(L"00019700101000009999");
  ASSERT_TRUE(Until([&] { return !gone_.empty() && manager_->Entries() > before && ChangedAt(a, from) >= 0; }));
  EXPECT_EQ(gone_, Ids{L"00019700101000009999"});
  EXPECT_EQ(manager_->Path(), (Ids{Root(), a}));
}

// A listing in two pages: an entry the server no longer has stays shown until the last page
// was merged; its row then goes from Cache.db.
TEST_F(CacheManagerServiceTest, VanishedEntryGoesOnlyAfterTheLastPage) {
  const std::wstring big = MakeFolder(Root(), L"big");
  for (int i = 0; i < 60; ++i) MakeFolder(big, L"f" + std::to_wstring(100 + i));
  const std::wstring doomed = MakeFolder(big, L"zz-doomed");
  ASSERT_TRUE(Open(Root()));
  ASSERT_TRUE(Open(big));
  ASSERT_TRUE(Until([&] { return ChildRows(big) == 61; }));

  DELCATALOGPARA remove;
  remove.ownerMSISDN = Account();
  remove.catalogIDs = {doomed};
  ASSERT_EQ(SyncRemove(remove), 0);
  // The second page comes late, so that the first one is merged on its own.
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Delay(kCatalogPath, 1500).Root("getDisk").After(1)));
  const std::size_t from = changes_.size();
  manager_->SetRefresh();
  ASSERT_TRUE(Until([&] { return ChildRows(big) == 60; }));
  int announced = 0;
  for (std::size_t i = from; i < changes_.size(); ++i) {
    if (changes_[i].kind != CacheChangeInfo::kAboutToChange || changes_[i].id != big) continue;
    ++announced;
    const Ids& shown = changes_[i].shown;
    EXPECT_EQ(std::count(shown.begin(), shown.end(), L"zz-doomed"), 1) << "announcement " << announced;
  }
  EXPECT_GE(announced, 1);  // the last page's change at least
}

// A listing of the shown folder that the service never answers (the connection dropped at
// every try) tells the view once, with the last try's code, and keeps the rows it had; a
// listing answered tells nothing.
TEST_F(CacheManagerServiceTest, FailedListingTellsTheViewAndKeepsTheRows) {
  const std::wstring folder = MakeFolder(Root(), L"资料 100%_a");
  MakeFolder(folder, L"kept");
  ASSERT_TRUE(Open(Root()));
  ASSERT_TRUE(Open(folder));
  ASSERT_TRUE(Until([&] { return ChildRows(folder) == 1; }));
  EXPECT_TRUE(failures_.empty());

  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Drop(kCatalogPath).Root("getDisk").Always()));
  manager_->SetRefresh();
  ASSERT_TRUE(Until([&] { return !failures_.empty(); }));
  ASSERT_EQ(failures_.size(), 1u);
  EXPECT_LT(failures_[0], -1) << "the code of the last try";
  EXPECT_EQ(ChildRows(folder), 1);
  EXPECT_EQ(ShownNames(), Ids{L"kept"});
}

// The synchronous requests of the view's thread are answered from Cache.db by the cache
// thread while the view keeps being served.
TEST_F(CacheManagerServiceTest, SynchronousRequestsAnswerFromCacheDb) {
  const std::wstring a = MakeFolder(Root(), L"a");
  const std::wstring b = MakeFolder(a, L"b");
  ASSERT_TRUE(Open(Root()));
  ASSERT_TRUE(Open(a));
  ASSERT_TRUE(Until([&] { return ChildRows(a) == 1; }));

  std::vector<CacheChildEntry> children;
  EXPECT_EQ(manager_->GetChildName(L"", children), 1);  // empty: the root's children
  const auto listed = std::find_if(children.begin(), children.end(), [&](const CacheChildEntry& e) { return e.Id == a; });
  ASSERT_NE(listed, children.end());
  EXPECT_EQ(listed->Name, L"a");
  children.clear();
  EXPECT_EQ(manager_->GetChildName(L"00019700101000009999", children), 1);  // no row: empty answer
  EXPECT_TRUE(children.empty());

  std::wstring parent;
  EXPECT_TRUE(manager_->GetParentId(parent, b));
  EXPECT_EQ(parent, a);

  std::unique_ptr<CacheFolder> first;
  std::unique_ptr<CacheFolder> second;
  ASSERT_TRUE(manager_->QueryItemSync(b, first));
  ASSERT_TRUE(manager_->QueryItemSync(b, second));
  EXPECT_NE(first.get(), second.get());  // each caller owns a row of its own
  EXPECT_EQ(first->Name, L"b");
  EXPECT_FALSE(manager_->QueryItemSync(L"00019700101000009999", first));

  std::vector<CachePathPair> pairs;
  manager_->GetPathItems(b, pairs);
  ASSERT_FALSE(pairs.empty());
  EXPECT_EQ(pairs.back().Name, L"b");
}

// Sharing with contacts sets or clears only bit 1 of each item's own ShareType, in the list
// and in every row, also for items the view does not show.
TEST_F(CacheManagerServiceTest, ShareStateKeepsEachItemsLinkBit) {
  const std::wstring a = MakeFolder(Root(), L"a");
  const std::wstring b = MakeFolder(Root(), L"b");
  const std::wstring inner = MakeFolder(a, L"inner");
  ASSERT_TRUE(Open(Root()));
  ASSERT_TRUE(Open(a));
  ASSERT_TRUE(Open(Root()));
  // The root's listing is merged before b's row gets its link: a later merge would write the
  // service's share state over it. The empty request is served after the merge.
  ASSERT_TRUE(Until([&] { return !manager_->ListingUnderWay(Root()); }));
  ASSERT_TRUE(manager_->SetItemsRequest({}, 0));
  ASSERT_TRUE(Until([&] { return ShareType(b) == 0 && ShareType(inner) == 0; }));
  ASSERT_EQ(Query("UPDATE CatalogInfo SET ShareType = 1 WHERE CatalogId = ?", b), 0);  // b has a share link

  CacheFolder inInner;  // not shown: only its row changes
  inInner.Id = inner;
  CacheFolder inB;
  inB.Id = b;
  ASSERT_TRUE(manager_->SetItemsRequest({&inInner, &inB}, 1));
  EXPECT_EQ(ShareType(inner), 2);
  EXPECT_EQ(ShareType(b), 3);
  ASSERT_TRUE(manager_->SetItemsRequest({&inB}, 0));
  EXPECT_EQ(ShareType(b), 1);
}

// RefreshFolder from four threads at once: each report waits its turn, is filed whole and
// served, and a report of a folder the view shows lists the current folder again.
TEST_F(CacheManagerServiceTest, RefreshFolderFromFourThreads) {
  const std::wstring a = MakeFolder(Root(), L"a");
  ASSERT_TRUE(Open(Root()));
  const std::size_t listings = Requests(kCatalogPath).size();
  std::vector<std::thread> threads;
  std::atomic<int> filed{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 3; ++i) {
        const std::wstring path = Root() + L"/" + (t % 2 == 0 ? a : Root());
        if (manager_->RefreshFolder(path)) ++filed;
      }
    });
  }
  ASSERT_TRUE(Until([&] { return filed.load() == 12; }));
  for (std::thread& thread : threads) thread.join();
  ASSERT_TRUE(Until([&] { return Requests(kCatalogPath).size() > listings; }));
}

// The view's thread renames shown folders and makes new ones (both shown at once, one edit
// at a time) while the cache thread keeps listing, merging, sorting and entering the same
// folder: the lists stay whole (ThreadSanitizer checks the sharing), and once the server is
// listed again the view shows each folder once under the name the server kept.
TEST_F(CacheManagerServiceTest, ViewEditsWhileTheCacheThreadRebuildsTheList) {
  constexpr int kFolders = 30;
  constexpr int kEdits = 8;
  const std::wstring big = MakeFolder(Root(), L"big");
  for (int i = 0; i < kFolders; ++i) MakeFolder(big, L"f" + std::to_wstring(100 + i));
  ASSERT_TRUE(Open(Root()));
  ASSERT_TRUE(Open(big));
  ASSERT_TRUE(Until([&] { return ShownNames().size() == kFolders; }));

  std::atomic<bool> editing{true};
  std::thread busy([&] {
    for (int turn = 0; editing.load(); ++turn) {
      manager_->FolderGetter().SetSortRequest(turn % 3, turn % 2);
      if (turn % 8 == 0) manager_->SetRefresh();
      if (turn % 32 == 0) manager_->FolderGetter().RequestFolder(big);
      std::this_thread::sleep_for(std::chrono::milliseconds(3));  // pacing, not a wait for a result
    }
  });
  for (int i = 0; i < kEdits; ++i) {
    const std::wstring name = L"f" + std::to_wstring(100 + i);
    std::unique_ptr<CacheFolder> folder;
    ASSERT_TRUE(Until([&] { return (folder = ShownFolder(name)) != nullptr; })) << plat::ToUtf8(name);
    tagUpdateCatalogInfoParam rename;
    rename.catalogID = folder->Id;
    rename.catalogName = L"r" + std::to_wstring(100 + i);
    ASSERT_EQ(manager_->updateCatalogInfo(rename, big, *folder), 0);
    ASSERT_TRUE(Until([&] { return editAnswers_.size() == 2u * i + 1; }));
    tagCreateCatalogParam made;
    made.parentCatalogID = big;
    made.newCatalogName = L"n" + std::to_wstring(i);
    ASSERT_EQ(manager_->mkdir(big, made), 0);
    ASSERT_TRUE(Until([&] { return editAnswers_.size() == 2u * i + 2; }));
  }
  editing = false;
  busy.join();

  // What the server kept: an edit refused (a connection lost under the load) changed nothing.
  Ids expected;
  for (int i = 0; i < kFolders; ++i) {
    const bool renamed = i < kEdits && editAnswers_[2 * i] == 0;
    expected.push_back((renamed ? L"r" : L"f") + std::to_wstring(100 + i));
  }
  for (int i = 0; i < kEdits; ++i) {
    if (editAnswers_[2 * i + 1] == 0) expected.push_back(L"n" + std::to_wstring(i));
  }
  std::sort(expected.begin(), expected.end());
  Ids names;
  const bool settled = Until([&] {
    manager_->SetRefresh();
    names = ShownNames();
    std::sort(names.begin(), names.end());
    return names == expected && ChildRows(big) == static_cast<int>(expected.size());
  });
  EXPECT_TRUE(settled);
  EXPECT_EQ(names, expected);
}

// The caches of the share and subscription plug-ins (cache types 1 to 3) over the same
// manager, with the shares of their virtual root put in place as their plug-in puts them.
class CacheTypesServiceTest : public CacheManagerServiceTest {
 protected:
  static constexpr char kFriend[] = "13922223333";
  static constexpr char kFriendToken[] = "friend-token-2";

  static std::wstring Friend() { return plat::FromUtf8(kFriend); }

  void SetUp() override {
    CacheManagerServiceTest::SetUp();
    AddAccount(kFriend, kFriendToken);
  }

  // The account's objects shared with the friend.
  static void Share(const Ids& objects) {
    tagInviteShareReq request{Account(), {{Friend(), L"1", L"0", L"0", L"0", L""}}, {}, L"0"};
    for (const std::wstring& id : objects) request.sharingRscList.push_back({id, L"0", L""});
    tagInviteShareRet invited;
    ASSERT_EQ(InviteShare(request, invited, nullptr, nullptr), 0);
  }

  // From here on the service library speaks for account.
  static void ActAs(const std::wstring& account, const char* token) {
    CAas::SetTokenInfo(account, plat::FromUtf8(token), plat::FromUtf8(kDevice));
  }

  // A cache of the type for the account in place of the test's first one.
  void Restart(int cacheType, const std::wstring& account) {
    Close();
    changes_.clear();
    manager_ = std::make_unique<PathManager>(cacheType);
    ASSERT_TRUE(manager_->InitCache(view_, L"user-1", account));
  }

  // The signed-in account's share list (sent or received) as the shares of the root.
  void PutShares(bool sent, const std::wstring& account) {
    tagGetShareListRsp listed;
    ASSERT_EQ(GetShareList({account, sent ? L"1" : L"0", L"", L"", L"1", L"100", L"", L"", L"", L""}, listed, nullptr,
                           nullptr),
              0);
    CacheItemList folders;
    CacheItemList files;
    for (const tagDetailShareRspInfo& share : listed.detailShareRspInfoList) {
      if (!share.catalogInfo.catalogID.empty()) folders.push_back(FolderFromCatalogInfo(share.catalogInfo));
      if (!share.contentInfo.contentID.empty()) files.push_back(FileFromContentInfo(share.contentInfo, 0));
    }
    manager_->Shares().BeginShares(Root());
    manager_->Shares().AddShares(folders, files, true, false);
  }

  int FileRows(const std::wstring& parent) { return Query("SELECT COUNT(*) FROM FileInfo WHERE ParentId = ?", parent); }
  int Tables(const std::wstring& name) { return Query("SELECT COUNT(*) FROM sqlite_master WHERE name = ?", name); }
  int StyleOf(const std::wstring& id) {
    const int at = ChangedAt(id);
    return at < 0 ? -1 : changes_[at].style;
  }
};

// Received shares: the virtual root "收到的共享" shows the shares, each a row under the
// root, also two of the same name; a shared folder is then listed from the sharer's disk
// by its path, its rows named below the share.
TEST_F(CacheTypesServiceTest, ReceivedSharesRootAndASharedFolder) {
  const std::wstring trip = MakeFolder(Root(), L"Trip");
  const std::wstring day = MakeFolder(trip, L"Day1");
  ASSERT_FALSE(PutFile(trip, "map.txt", "m").empty());
  const std::wstring other = MakeFolder(Root(), L"Other");
  const std::wstring trip2 = MakeFolder(other, L"Trip");
  Share({trip, trip2});
  ActAs(Friend(), kFriendToken);
  Restart(1, Friend());
  PutShares(false, Friend());

  ASSERT_TRUE(Open(Root()));
  ASSERT_TRUE(Until([&] { return ChildRows(Root()) == 2; }));
  EXPECT_EQ(StyleOf(Root()), 1);
  EXPECT_EQ(Text("SELECT CatalogName FROM CatalogInfo WHERE CatalogId = ?", Root()), L"收到的共享");
  EXPECT_EQ(Text("SELECT NamePath FROM CatalogInfo WHERE CatalogId = ?", trip2), L"收到的共享\\Trip");
  EXPECT_EQ(Tables(L"SharerTable"), 1);
  EXPECT_EQ(Tables(L"PubAccInfo"), 0);
  const std::wstring tripPath = Text("SELECT Path FROM CatalogInfo WHERE CatalogId = ?", trip);
  ASSERT_FALSE(tripPath.empty());

  ASSERT_TRUE(Open(trip));
  ASSERT_TRUE(Until([&] { return ChildRows(trip) == 1 && FileRows(trip) == 1; }));
  EXPECT_EQ(manager_->Path(), (Ids{Root(), trip}));
  EXPECT_EQ(Text("SELECT NamePath FROM CatalogInfo WHERE CatalogId = ?", day), L"收到的共享\\Trip\\Day1");
  const std::vector<std::string> bodies = Bodies(kCatalogPath);
  EXPECT_TRUE(std::any_of(bodies.begin(), bodies.end(), [&](const std::string& body) {
    return body.find("<catalogID>" + plat::ToUtf8(trip) + "</catalogID>") != std::string::npos &&
           body.find("<path>" + plat::ToUtf8(tripPath) + "</path>") != std::string::npos;
  }));
  for (const std::string& body : bodies) EXPECT_EQ(body.find("syncDirFileInfo"), std::string::npos);  // no scanner
}

// Sent shares: every folder shows every row of the cache; a shared folder's listing ends
// only rows of that folder, and the shares of the root stay.
TEST_F(CacheTypesServiceTest, SentSharesShowEveryRowAndKeepTheRoots) {
  const std::wstring trip = MakeFolder(Root(), L"Trip");
  MakeFolder(trip, L"Day1");
  ASSERT_FALSE(PutFile(trip, "map.txt", "m").empty());
  const std::wstring notes = PutFile(Root(), "notes.txt", "n");
  Share({trip, notes});
  Restart(2, Account());
  PutShares(true, Account());

  ASSERT_TRUE(Open(Root()));
  ASSERT_TRUE(Until([&] { return ChildRows(Root()) == 1 && FileRows(Root()) == 1; }));
  EXPECT_EQ(StyleOf(Root()), 2);
  EXPECT_EQ(Tables(L"SharerTable"), 1);
  // A row of Trip the server no longer has: Trip's listing ends it.
  ASSERT_EQ(Query("INSERT INTO FileInfo (FileId, FileName, ParentId, NamePath) VALUES (?, 'old.txt', '" +
                      plat::ToUtf8(trip) + "', 'x')",
                  L"00039700101000000999"),
            0);

  ASSERT_TRUE(Open(trip));
  ASSERT_TRUE(Until([&] { return ChildRows(trip) == 1 && FileRows(trip) == 1; }));  // old.txt gone
  EXPECT_EQ(Query("SELECT COUNT(*) FROM FileInfo WHERE FileId = ?", notes), 1);
  EXPECT_EQ(Query("SELECT COUNT(*) FROM CatalogInfo WHERE CatalogId = ?", trip), 1);

  const std::size_t from = changes_.size();
  ASSERT_TRUE(Open(Root()));
  auto left = std::find_if(changes_.begin() + static_cast<std::ptrdiff_t>(from), changes_.end(),
                           [](const Change& c) { return c.kind == CacheChangeInfo::kAboutToChange; });
  ASSERT_NE(left, changes_.end());
  Ids shown = left->shown;  // what Trip showed when the view left it
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (Ids{L"Day1", L"Trip", L"map.txt", L"notes.txt"}));
}

// Public accounts: the cache has PubAccInfo and no SharerTable; its virtual root shows what
// its plug-in puts there, never the listing of the account's own root.
TEST_F(CacheTypesServiceTest, PublicAccountsRootShowsOnlyItsShares) {
  MakeFolder(Root(), L"Mine");
  Restart(3, Account());
  manager_->Shares().BeginShares(Root());
  CacheItemList none;
  CacheItemList noFiles;
  manager_->Shares().AddShares(none, noFiles, true, false);

  ASSERT_TRUE(Open(Root()));
  const int at = ChangedAt(Root());
  ASSERT_GE(at, 0);
  EXPECT_EQ(changes_[at].style, 3);
  EXPECT_EQ(changes_[at].first, 1);  // an empty folder
  EXPECT_EQ(Tables(L"PubAccInfo"), 1);
  EXPECT_EQ(Tables(L"SharerTable"), 0);
  EXPECT_EQ(Text("SELECT CatalogName FROM CatalogInfo WHERE CatalogId = ?", Root()), L"我的文件");

  // Once the own root's listing waits, a later share is shown, and the listing never is.
  ASSERT_TRUE(Until([&] { return manager_->ListingWaits(Root()); }));
  const std::wstring news = L"00019700101000000777";
  auto folder = std::make_unique<CacheFolder>();
  folder->Id = news;
  folder->Name = L"Cloud News";
  none.push_back(std::move(folder));
  manager_->Shares().BeginShares(Root());
  manager_->Shares().AddShares(none, noFiles, true, false);
  ASSERT_TRUE(Until([&] { return Query("SELECT COUNT(*) FROM CatalogInfo WHERE CatalogId = ?", news) == 1; }));
  EXPECT_EQ(ChildRows(Root()), 1);
}

}  // namespace

// A file the transfer engine uploads into a folder shows there, pinned, before the server
// lists it, and stays through the folder's complete listing, which drops a row the server
// no longer has; a listed file being downloaded shows its progress.
TEST_F(CacheManagerServiceTest, TransfersStayShownThroughACompleteListing) {
  const std::wstring up = MakeFolder(Root(), L"up");
  const std::wstring listed = PutFile(up, "listed.txt", "body");
  ASSERT_FALSE(listed.empty());
  Close();
  manager_ = std::make_unique<PathManager>(store_);
  ASSERT_TRUE(manager_->InitCache(view_, L"user-1", Account()));
  auto entry = [](const std::wstring& id, const std::wstring& name, std::int32_t state, short progress) {
    CacheItemList items;
    items.push_back(NewCacheItem(kCacheItemFile));
    items.back()->Id = id;
    items.back()->Name = name;
    items.back()->State = state;
    items.back()->Progress = progress;
    return items;
  };
  store_.AddItems(up, entry(L"upl-1", L"uploading.txt", kUploadRunning, 40), 1);
  store_.AddItems(up, entry(listed, L"listed.txt", kDownloadRunning, 30), 0);
  ASSERT_TRUE(Open(Root()));
  const char* ghostRow = "INSERT INTO FileInfo (FileId, ParentId, FileName) VALUES ('ghost-1', ?, 'ghost.txt')";
  ASSERT_EQ(Query(ghostRow, up), 0);

  ASSERT_TRUE(Open(up));
  // The ghost's row goes only once the complete listing was merged.
  ASSERT_TRUE(Until([&] { return Query("SELECT COUNT(*) FROM FileInfo WHERE FileId = ?", L"ghost-1") == 0; }));
  const std::size_t from = changes_.size();
  manager_->FolderGetter().SetSortRequest(kSortName, 1);  // the view lets go of the list for the sort
  auto announced = [&] {
    return std::find_if(changes_.begin() + static_cast<std::ptrdiff_t>(from), changes_.end(),
                        [&](const Change& c) { return c.kind == CacheChangeInfo::kAboutToChange && c.id == up; });
  };
  ASSERT_TRUE(Until([&] { return announced() != changes_.end(); }));
  const Change& sorted = *announced();
  EXPECT_THAT(sorted.shown, ::testing::UnorderedElementsAre(L"listed.txt", L"uploading.txt"));
  EXPECT_THAT(sorted.transfers, ::testing::UnorderedElementsAre(L"listed.txt 30", L"uploading.txt 40 pinned"));
}
