// The public-account cache over a scripted service, without the emulator: what the
// service's answers per account do to the cache, the recommendations rule and the order the
// list keeps over fetches.
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Cache/Getters/CFolderGetter.h"
#include "Cache/Manager/CacheChangeInfo.h"
#include "Cache/Manager/CacheMessages.h"
#include "PubAccCache/CPubAccCacheManager.h"
#include "PubAccCache/PubAccMessages.h"
#include "PubAccCache/RssGoneRecord.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/MessageLoop.h"
#include "plat/msg/Window.h"
#include "support/TempHome.h"

namespace {

struct ScriptedAccount {
  std::wstring id;  // public account id; the catalogue id is "c-" + id
  int recommended = 0;
  int shareLevel = 0;
};

// The service's lists from a table of accounts and a set of subscriptions; list replies come
// from a thread of its own, as the service library's do.
class ScriptedService final : public IPubAccService {
 public:
  ScriptedService() : worker_([this] { Run(); }) {}
  ~ScriptedService() {
    {
      std::lock_guard guard(lock_);
      stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
  }

  int GetPublicAcc(const tagGetPublicAccReq& req, ListCallback callback, void* userData) override {
    std::lock_guard guard(lock_);
    tagGetPubAccRspList page;
    page.resultCode = L"0";
    for (const ScriptedAccount& a : accounts) {
      const bool subscribed = subscriptions.count(a.id) != 0;
      if ((req.subflag == L"1") != subscribed) continue;
      tagGetPubAccRsp entry;
      entry.pubaccount = a.id;
      entry.name = L"name " + a.id;
      entry.catalogID = L"c-" + a.id;
      entry.path = L"00019700101000000001/c-" + a.id;
      entry.subflag = subscribed ? L"1" : L"0";
      entry.recommflag = std::to_wstring(a.recommended);
      entry.sharelevel = std::to_wstring(a.shareLevel);
      entry.readStatus = L"1";
      page.pubAccList.push_back(entry);
    }
    page.totalNum = static_cast<int>(page.pubAccList.size());
    jobs_.push_back([callback, userData, page]() mutable { callback(0, &page, userData); });
    wake_.notify_all();
    return 0;
  }
  int CrtPublicAcc(const tagCrtPubAccReq& req, tagCrtPubAccRsp& reply) override {
    std::lock_guard guard(lock_);
    ++subscribeCalls;
    reply.resultCode = L"0";
    for (const std::wstring& id : req.pubaccounts) {
      if (unanswered.count(id) != 0) continue;
      const std::wstring code = retCodes.count(id) != 0 ? retCodes[id] : L"0";
      if (code == L"0") {
        if (req.subflag == L"2") subscriptions.insert(id);
        else subscriptions.erase(id);
      }
      reply.results.push_back({id, code});
    }
    return 0;
  }
  int ReplyShare(const tagReplyShareReq&) override { return 0; }

  // The test's script; set before the cache asks, or under Locked().
  std::vector<ScriptedAccount> accounts;
  std::set<std::wstring> subscriptions;
  std::map<std::wstring, std::wstring> retCodes;  // an account's answer other than "0"
  std::set<std::wstring> unanswered;              // accounts the answer leaves out
  int subscribeCalls = 0;

  void Locked(const std::function<void()>& change) {
    std::lock_guard guard(lock_);
    change();
  }

 private:
  void Run() {
    std::unique_lock guard(lock_);
    for (;;) {
      wake_.wait(guard, [this] { return stop_ || !jobs_.empty(); });
      if (jobs_.empty()) return;
      std::function<void()> job = std::move(jobs_.front());
      jobs_.pop_front();
      guard.unlock();
      job();
      guard.lock();
    }
  }

  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stop_ = false;
  std::thread worker_;
};

struct DoneMessage {
  int failures;
  int cancel;
};

class PubAccCacheLocalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view_ = plat::CreateWindow(L"PubAccView", L"", nullptr, [this](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
      if (m == WM_PUBACC_SUBSCRIBE_DONE) {
        done_.push_back({static_cast<int>(w), static_cast<int>(l)});
        return plat::LRESULT{0};
      }
      if (m == WM_PUBACC_ACCOUNT_GONE && w != 0) {
        const std::unique_ptr<RssGoneRecord> record = plat::AdoptRecord<RssGoneRecord>(w);
        gone_.push_back(std::to_wstring(record->kind) + L" " + std::to_wstring(record->tab) + L" " + record->id);
        return plat::LRESULT{0};
      }
      if (m == WM_CACHE_DATA_CHANGE_EVENT) {
        std::unique_ptr<CacheChangeInfo> info(reinterpret_cast<CacheChangeInfo*>(l));
        ++changes_;
        return plat::LRESULT{0};
      }
      return plat::DefWindowProc(h, m, w, l);
    });
    ASSERT_NE(view_, nullptr);
  }
  void TearDown() override {
    if (cache_) cache_->CloseCache();
    cache_.reset();
    plat::DestroyWindow(view_);
  }

  // The cache started on the tab's root, once its accounts are listed.
  void Start(int tab, std::size_t accounts) {
    cache_ = std::make_unique<CPubAccCacheManager>(service_);
    cache_->SetRootTab(tab, tab);
    ASSERT_TRUE(cache_->InitCache(view_, L"user-1", L"13800138000"));
    cache_->FolderGetter().RequestFolder(CCacheManager::kRootId);
    ASSERT_TRUE(Until([&] { return cache_->CopyAccounts().size() == accounts; }));
  }
  void ShowTab(int tab) {
    const int before = changes_;
    cache_->SetRootTab(tab, tab);
    cache_->FolderGetter().RequestFolder(CCacheManager::kRootId);
    ASSERT_TRUE(Until([&] { return changes_ > before; }));
  }
  bool Until(const std::function<bool()>& done) { return plat::RunLoopUntil(done, 30000) == plat::LoopEnd::Done; }
  std::vector<std::wstring> Shown() {
    std::vector<std::wstring> ids;
    cache_->ReadDisplayList([&](const std::vector<CacheItem*>& items) {
      for (const CacheItem* item : items) ids.push_back(static_cast<const CachePubAccItem*>(item)->PubAccount);
    });
    return ids;
  }
  bool ShownBecomes(const std::vector<std::wstring>& ids) {
    return Until([&] { return Shown() == ids; });
  }
  int Field(const std::wstring& id, short CachePubAccItem::*field) {
    std::unique_ptr<CachePubAccItem> account = cache_->FindPubAccount(id);
    return account ? (*account).*field : -1;
  }
  DoneMessage NextDone(std::size_t before) {
    if (!Until([&] { return done_.size() > before; })) return {-1, -1};
    return done_.back();
  }

  support::TempHome home_;
  ScriptedService service_;
  plat::HWND view_ = nullptr;
  std::unique_ptr<CPubAccCacheManager> cache_;
  std::vector<DoneMessage> done_;
  std::vector<std::wstring> gone_;  // "kind tab id" of each account-gone notice
  int changes_ = 0;
};

// A cancel of two accounts of which the service refuses one: 1 failure with lParam 1, only
// the other leaves my subscriptions (and the tab's history, told before the result), neither
// stays pending.
TEST_F(PubAccCacheLocalTest, CancelOfTwoWhereOneFails) {
  service_.accounts = {{L"pa1"}, {L"pa2"}, {L"pa3"}};
  service_.subscriptions = {L"pa1", L"pa2"};
  service_.retCodes[L"pa2"] = L"200000500";
  Start(CPubAccCacheManager::kMineTab, 3);
  ASSERT_TRUE(ShownBecomes({L"pa1", L"pa2"}));
  ASSERT_EQ(cache_->ChangeSubscription(0, {L"pa1", L"pa2"}), 1);
  const DoneMessage done = NextDone(0);
  EXPECT_EQ(done.failures, 1);
  EXPECT_EQ(done.cancel, 1);
  ASSERT_TRUE(ShownBecomes({L"pa2"}));
  EXPECT_EQ(Field(L"pa1", &CachePubAccItem::SubFlag), 0);
  EXPECT_EQ(Field(L"pa2", &CachePubAccItem::SubFlag), 1);
  EXPECT_EQ(Field(L"pa2", &CachePubAccItem::Pending), 0);
  EXPECT_EQ(gone_, std::vector<std::wstring>{L"3 1 pa1"});
}

// Answers per account: "208000400" (already so) is a success; an account the answer leaves
// out is a failure and leaves its pending state instead of staying pending for ever.
TEST_F(PubAccCacheLocalTest, AnswersPerAccount) {
  service_.accounts = {{L"pa1"}, {L"pa2"}, {L"pa3"}};
  service_.retCodes[L"pa1"] = L"208000400";
  service_.unanswered = {L"pa3"};
  Start(CPubAccCacheManager::kCentreTab, 3);
  ASSERT_EQ(cache_->ChangeSubscription(1, {L"pa1", L"pa2", L"pa3"}), 1);
  const DoneMessage done = NextDone(0);
  EXPECT_EQ(done.failures, 1);
  EXPECT_EQ(done.cancel, 0);
  EXPECT_EQ(Field(L"pa1", &CachePubAccItem::SubFlag), 1);
  EXPECT_EQ(Field(L"pa2", &CachePubAccItem::SubFlag), 1);
  EXPECT_EQ(Field(L"pa3", &CachePubAccItem::SubFlag), 0);
  EXPECT_EQ(Field(L"pa3", &CachePubAccItem::Pending), 0);
  EXPECT_EQ(gone_, (std::vector<std::wstring>{L"3 0 pa1", L"3 0 pa2"})) << "subscribed: out of the centre";

  // Accounts all in the state asked for, or pending, send nothing.
  service_.Locked([&] {
    service_.subscribeCalls = 0;
    service_.unanswered.clear();
  });
  EXPECT_EQ(cache_->ChangeSubscription(1, {L"pa1", L"pa2"}), 0);
  EXPECT_EQ(cache_->ChangeSubscription(0, {L"pa3"}), 0);
  ASSERT_EQ(cache_->ChangeSubscription(1, {L"pa3", L"pa3"}), 1);
  EXPECT_EQ(cache_->ChangeSubscription(1, {L"pa3"}), 0);  // pending, or subscribed by now
  NextDone(1);
  service_.Locked([&] { EXPECT_EQ(service_.subscribeCalls, 1); });
}

// The centre's recommendations: at most five recommended, unsubscribed accounts while no
// account but those of share level 1 is subscribed and the more flag is clear; every
// unsubscribed account when none is recommended, or once one is subscribed.
TEST_F(PubAccCacheLocalTest, CentreRecommendations) {
  const struct {
    const char* name;
    std::vector<ScriptedAccount> accounts;
    std::set<std::wstring> subscribed;
    std::vector<std::wstring> shown;
    int mode;
  } cases[] = {
      {"five of seven recommended",
       {{L"a", 1}, {L"b", 0}, {L"c", 1}, {L"d", 1}, {L"e", 1}, {L"f", 1}, {L"g", 1}, {L"h", 1, 1}},
       {L"h"},
       {L"a", L"c", L"d", L"e", L"f"},
       CPubAccCacheManager::kModeRecommended},
      {"none recommended", {{L"a"}, {L"b"}}, {}, {L"a", L"b"}, CPubAccCacheManager::kModeUnsubscribed},
      {"one subscribed", {{L"a", 1}, {L"b", 1}, {L"c"}}, {L"c"}, {L"a", L"b"}, CPubAccCacheManager::kModeUnsubscribed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    service_.Locked([&] {
      service_.accounts = c.accounts;
      service_.subscriptions = c.subscribed;
    });
    Start(CPubAccCacheManager::kCentreTab, c.accounts.size());
    EXPECT_TRUE(ShownBecomes(c.shown));
    EXPECT_EQ(cache_->DisplayMode(), c.mode);
    cache_->CloseCache();
    std::filesystem::remove_all(std::filesystem::path(cache_->GetDbPath()).parent_path());
    cache_.reset();
  }
}

// A later fetch in another order keeps the known accounts' positions; a new account takes
// its place in the fetch; one the service no longer lists leaves both tabs.
TEST_F(PubAccCacheLocalTest, PositionsOverFetches) {
  service_.accounts = {{L"a"}, {L"b"}, {L"c"}, {L"e"}};
  Start(CPubAccCacheManager::kCentreTab, 4);
  cache_->SetMoreFlag(true);
  service_.Locked([&] { service_.accounts = {{L"c"}, {L"d"}, {L"b"}, {L"a"}}; });
  cache_->SetRefresh();
  ASSERT_TRUE(ShownBecomes({L"a", L"d", L"b", L"c"}));
  std::vector<std::pair<std::wstring, int>> order;
  for (const auto& account : cache_->CopyAccounts()) order.emplace_back(account->PubAccount, account->SortType);
  EXPECT_EQ(order, (std::vector<std::pair<std::wstring, int>>{{L"a", 1}, {L"d", 2}, {L"b", 2}, {L"c", 3}}));
  ASSERT_TRUE(Until([&] { return gone_.size() == 2; }));
  EXPECT_EQ(gone_, (std::vector<std::wstring>{L"3 0 e", L"3 1 e"}));
}

}  // namespace
