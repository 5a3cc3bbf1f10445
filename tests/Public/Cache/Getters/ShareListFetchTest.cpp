// The share-list fetch of the getter over a fake of the service: pages, retries, the end of
// a list, stale replies and the sharer rows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Cache/Getters/CShareListGetter.h"
#include "Cache/Getters/IShareListService.h"
#include "Cache/Getters/ShareFetch.h"
#include "support/ManualClock.h"

namespace {

// Serves each request from the script: answer(page request) gives the status and the page.
// Deferred: the reply waits for Deliver instead of coming at once.
class FakeShareList final : public IShareListService {
 public:
  struct Reply {
    int status = 0;
    tagGetShareListRsp page;
  };
  std::function<Reply(const tagGetShareListReq&)> answer;
  std::vector<tagGetShareListReq> sent;
  bool defer = false;
  struct Held {
    RequestCallbackWithUserData<tagGetShareListRsp> callback;
    void* userData;
    Reply reply;
  };
  std::vector<Held> held;

  int GetShareList(const tagGetShareListReq& req, RequestCallbackWithUserData<tagGetShareListRsp> callback,
                   void* userData) override {
    sent.push_back(req);
    Reply reply = answer(req);
    if (defer) held.push_back({callback, userData, reply});
    else callback(reply.status, reply.page, userData);
    return 0;
  }
  void Deliver(std::size_t i) { held[i].callback(held[i].reply.status, held[i].reply.page, held[i].userData); }
  int LeaveShare(const tagLeaveShareReq&) override { return 0; }
  int CancelShare(const tagCancelShareReq&) override { return 0; }
  int ReplyShare(const tagReplyShareReq&) override { return 0; }
};

tagDetailShareRspInfo Entry(const std::wstring& id, bool folder, const std::wstring& sharer,
                            const std::wstring& readStus, const std::wstring& time = L"2026-01-02 03:04:05") {
  tagDetailShareRspInfo entry;
  entry.shareInfo.sharer = sharer;
  entry.shareInfo.shareRscID = {id, folder ? L"2" : L"1", L""};
  if (!readStus.empty()) entry.shareInfo.shareeInfoList.push_back({L"me", L"1", L"0", readStus, L"1", time});
  entry.shareTime = time;
  if (folder) {
    entry.catalogInfo.catalogID = id;
    entry.catalogInfo.catalogName = L"F" + id;
  } else {
    entry.contentInfo.contentID = id;
    entry.contentInfo.contentName = L"f" + id + L".txt";
  }
  return entry;
}

// A list of total file shares served by range.
FakeShareList::Reply Range(const tagGetShareListReq& req, int total) {
  FakeShareList::Reply reply;
  const int first = std::stoi(req.startRange);
  const int last = std::stoi(req.endRange);
  for (int i = first; i <= last && i <= total; ++i) {
    reply.page.detailShareRspInfoList.push_back(Entry(std::to_wstring(i), i % 2 == 0, L"139", L"2"));
  }
  reply.page.totalNums = std::to_wstring(total);
  return reply;
}

class ShareListFetchTest : public ::testing::Test {
 protected:
  ShareListFetchTest() {
    getter.SetAccount(L"user", L"me");
    getter.SetShareService(service, clock);
  }
  // Everything collected: folders + files, done and error.
  std::size_t TakeAll(bool& done, bool& error) {
    std::size_t count = 0;
    for (int turn = 0; turn < 10; ++turn) {
      CacheItemList folders;
      CacheItemList files;
      if (!getter.FetchShareItems(folders, files, done, error)) continue;
      count += folders.size() + files.size();
      if (done) break;
    }
    return count;
  }
  std::vector<std::wstring> Ranges() const {
    std::vector<std::wstring> ranges;
    for (const tagGetShareListReq& req : service.sent) ranges.push_back(req.startRange + L"-" + req.endRange);
    return ranges;
  }

  support::ManualClock clock;
  FakeShareList service;
  CShareListGetter getter;
};

// Pages of 100 until the total is reached; an empty list is one request.
TEST_F(ShareListFetchTest, PagesUntilTheTotal) {
  struct Case {
    int total;
    std::vector<std::wstring> ranges;
  };
  for (const Case& c : {Case{250, {L"1-100", L"101-200", L"201-300"}}, Case{0, {L"1-100"}}, Case{100, {L"1-100"}}}) {
    service.sent.clear();
    service.answer = [total = c.total](const tagGetShareListReq& req) { return Range(req, total); };
    ASSERT_TRUE(getter.RequestShareList(false, L"root", L"收到的共享"));
    bool done = false;
    bool error = true;
    EXPECT_EQ(TakeAll(done, error), static_cast<std::size_t>(c.total));
    EXPECT_TRUE(done);
    EXPECT_FALSE(error);
    EXPECT_EQ(Ranges(), c.ranges) << c.total;
  }
  // Received shares are asked with sndRcv "0", sent ones with "1", as the service reads it.
  EXPECT_EQ(service.sent.back().sndRcv, L"0");
  EXPECT_EQ(service.sent.back().account, L"me");
  ASSERT_TRUE(getter.RequestShareList(true, L"root", L"x"));
  EXPECT_EQ(service.sent.back().sndRcv, L"1");
}

// A page that fails is sent again after 500 ms; the eleventh failure of a fetch ends it with
// the error flag, keeping the pages before.
TEST_F(ShareListFetchTest, FailedPagesAreRetriedTenTimes) {
  struct Case {
    int failures;
    bool error;
    std::size_t requests;
    std::size_t items;
  };
  for (const Case& c : {Case{2, false, 5, 250}, Case{11, true, 12, 100}}) {
    service.sent.clear();
    int failed = 0;
    service.answer = [&](const tagGetShareListReq& req) {
      if (req.startRange == L"101" && failed < c.failures) {
        ++failed;
        return FakeShareList::Reply{9999, {}};
      }
      return Range(req, 250);
    };
    const std::uint64_t before = clock.TickCount64();
    getter.RequestShareList(false, L"root", L"r");
    bool done = false;
    bool error = false;
    EXPECT_EQ(TakeAll(done, error), c.items);
    EXPECT_TRUE(done);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(service.sent.size(), c.requests);
    EXPECT_EQ(clock.TickCount64() - before, 500u * std::min(c.failures, 10));
  }
}

// A reply of a fetch that a newer one replaced is dropped.
TEST_F(ShareListFetchTest, StaleRepliesAreDropped) {
  service.defer = true;
  service.answer = [](const tagGetShareListReq& req) { return Range(req, 3); };
  getter.RequestShareList(false, L"root", L"r");
  getter.RequestShareList(false, L"root", L"r");
  service.Deliver(0);  // the first fetch's page
  bool done = false;
  bool error = false;
  CacheItemList folders;
  CacheItemList files;
  ASSERT_TRUE(getter.FetchShareItems(folders, files, done, error));
  EXPECT_TRUE(folders.empty() && files.empty());
  EXPECT_FALSE(done);
  service.Deliver(1);
  EXPECT_EQ(TakeAll(done, error), 3u);
  EXPECT_TRUE(done);
}

// A share is unread when the account's own membership says "2": another member's state
// (the first listed) counts only when the account has no entry of its own.
TEST(IsUnreadShareTest, TheAccountsOwnMembershipDecides) {
  const struct {
    std::vector<std::pair<std::wstring, std::wstring>> members;  // sharee, readStus
    bool unread;
  } cases[] = {
      {{{L"other", L"2"}, {L"me", L"1"}}, false},
      {{{L"other", L"1"}, {L"me", L"2"}}, true},
      {{{L"other", L"2"}}, true},
      {{{L"other", L"1"}}, false},
      {{{L"me", L"2"}}, true},
      {{}, false},
  };
  for (const auto& c : cases) {
    tagDetailShareRspInfo entry;
    for (const auto& [sharee, read] : c.members) {
      entry.shareInfo.shareeInfoList.push_back({sharee, L"1", L"0", read, L"1", L"t"});
    }
    EXPECT_EQ(IsUnreadShare(entry, L"me"), c.unread) << c.members.size();
  }
}

// Entries: unread from the account's membership ("2"), the share time as the update time,
// no item without a folder name or a content id but a sharer row all the same, one row per
// object with the later entry's values; the cache's rows win in the merge.
TEST_F(ShareListFetchTest, EntriesBecomeItemsAndSharerRows) {
  service.answer = [](const tagGetShareListReq&) {
    FakeShareList::Reply reply;
    auto& list = reply.page.detailShareRspInfoList;
    list.push_back(Entry(L"a", true, L"139", L"2", L"t1"));
    list.push_back(Entry(L"b", false, L"138", L"1", L"t2"));
    list.push_back(Entry(L"c", false, L"137", L""));  // no member: never unread, no time
    tagDetailShareRspInfo bare = Entry(L"d", false, L"136", L"2");
    bare.contentInfo = {};
    list.push_back(bare);
    list.push_back(Entry(L"a", true, L"135", L"2", L"t9"));
    reply.page.totalNums = L"5";
    return reply;
  };
  getter.RequestShareList(false, L"root", L"收到的共享");
  CacheItemList folders;
  CacheItemList files;
  bool done = false;
  bool error = false;
  ASSERT_TRUE(getter.FetchShareItems(folders, files, done, error));
  ASSERT_EQ(folders.size(), 2u);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(folders[0]->BeRead, 1);
  EXPECT_EQ(folders[0]->UpdateTime, L"t1");
  EXPECT_EQ(folders[0]->NamePath, L"收到的共享\\Fa");
  EXPECT_EQ(files[0]->BeRead, 0);
  EXPECT_EQ(files[1]->BeRead, 0);
  EXPECT_EQ(files[1]->UpdateTime, L"");

  // The same entries in the sent list: a share its member has not read is not new to the
  // sharer.
  getter.RequestShareList(true, L"root", L"发出的共享");
  folders.clear();
  files.clear();
  ASSERT_TRUE(getter.FetchShareItems(folders, files, done, error));
  ASSERT_EQ(folders.size(), 2u);
  EXPECT_EQ(folders[0]->BeRead, 0);

  std::vector<SharerRecord> rows{{L"b", L"100", L"Known", L"t0"}};
  ASSERT_TRUE(getter.MergeSharers(rows, nullptr));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].Name, L"Known");  // the cache's row stays
  EXPECT_EQ(rows[1].FolderId, L"a");
  EXPECT_EQ(rows[1].Number, L"135");
  EXPECT_EQ(rows[1].ShareTime, L"t9");
  EXPECT_EQ(rows[3].FolderId, L"d");
  EXPECT_EQ(rows[3].Name, L"136");
  ASSERT_TRUE(getter.MergeSharers(rows, nullptr));
  EXPECT_EQ(rows.size(), 4u);  // handed over once
}

}  // namespace
