// The public-account getter over a scripted service: the two lists page by page, duplicates,
// refusals while busy, retries and their end, and replies that come too late.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Cache/Getters/CPubAccGetter.h"
#include "Cache/Getters/IPubAccService.h"
#include "support/ManualClock.h"

namespace {

// Takes each list request and keeps its callback until the test answers it.
class ScriptedPubAccService final : public IPubAccService {
 public:
  int GetPublicAcc(const tagGetPublicAccReq& req, ListCallback callback, void* userData) override {
    std::lock_guard guard(lock_);
    sent.push_back(req);
    if (refusals > 0) {
      --refusals;
      return -10;
    }
    callback_ = callback;
    userData_ = userData;
    return 0;
  }
  int CrtPublicAcc(const tagCrtPubAccReq&, tagCrtPubAccRsp&) override { return -1; }
  int ReplyShare(const tagReplyShareReq&) override { return -1; }

  // Answers the request waiting (false when none waits), as a reply thread would.
  bool Answer(int status, tagGetPubAccRspList page) {
    ListCallback callback = nullptr;
    void* userData = nullptr;
    {
      std::lock_guard guard(lock_);
      std::swap(callback, callback_);
      std::swap(userData, userData_);
    }
    if (callback == nullptr) return false;
    callback(status, &page, userData);
    return true;
  }

  std::vector<tagGetPublicAccReq> sent;
  int refusals = 0;

 private:
  std::mutex lock_;
  ListCallback callback_ = nullptr;
  void* userData_ = nullptr;
};

tagGetPubAccRsp Entry(const std::wstring& id, const std::wstring& subflag = L"0") {
  tagGetPubAccRsp entry;
  entry.pubaccount = L"pub-" + id;
  entry.name = L"name " + id;
  entry.catalogID = id;
  entry.path = L"00019700101000000001/" + id;
  entry.subflag = subflag;
  entry.status = L"1";
  entry.sharelevel = L"x";
  entry.recommflag = L"1";
  entry.readStatus = L"2";
  entry.logo_s = L"https://h/s.png";
  entry.logo_b = L"https://h/b.png";
  entry.twoDimCode = L"qr";
  entry.suffix_url = L"/pub";
  return entry;
}

tagGetPubAccRspList Page(int total, int from, int count, const std::wstring& prefix = L"a") {
  tagGetPubAccRspList page;
  page.resultCode = L"0";
  page.totalNum = total;
  for (int i = from; i < from + count; ++i) page.pubAccList.push_back(Entry(prefix + std::to_wstring(i), L"1"));
  return page;
}

class PubAccGetterTest : public ::testing::Test {
 protected:
  void SetUp() override { getter_.SetPubAccService(service_, clock_); }
  // The service answers what it still holds, as the real one calls every callback it took
  // once: a request in flight is its callback's to free.
  void TearDown() override {
    while (service_.Answer(0, Page(0, 0, 0))) {
    }
  }

  PubAccList Take(bool& error) {
    PubAccList out;
    EXPECT_TRUE(getter_.TakeResults(out, error));
    return out;
  }

  ScriptedPubAccService service_;
  support::ManualClock clock_;
  CPubAccGetter getter_;
};

// 250 subscribed accounts, 100 a page, then an empty list of the others: pages from "-1",
// then "101" and "201"; the other list from "-1" again with its own flags; every entry an
// account item in fetch order with positions 1 to 250 and its numbers read as decimals.
TEST_F(PubAccGetterTest, BothListsPageByPage) {
  ASSERT_TRUE(getter_.GetList(L"13800138000"));
  ASSERT_TRUE(service_.Answer(0, Page(250, 0, 100)));
  ASSERT_TRUE(service_.Answer(0, Page(250, 100, 100)));
  ASSERT_TRUE(service_.Answer(0, Page(250, 200, 50)));
  EXPECT_FALSE(getter_.Ready());
  ASSERT_TRUE(service_.Answer(0, Page(0, 0, 0)));
  ASSERT_TRUE(getter_.Ready());

  ASSERT_EQ(service_.sent.size(), 4u);
  const struct {
    const wchar_t* start;
    const wchar_t* subflag;
    const wchar_t* orderField;
  } expected[] = {{L"-1", L"1", L"0"}, {L"101", L"1", L"0"}, {L"201", L"1", L"0"}, {L"-1", L"0", L"5"}};
  for (std::size_t i = 0; i < 4; ++i) {
    const tagGetPublicAccReq& req = service_.sent[i];
    EXPECT_EQ(req.startRange, expected[i].start) << i;
    EXPECT_EQ(req.subflag, expected[i].subflag) << i;
    EXPECT_EQ(req.orderField, expected[i].orderField) << i;
    EXPECT_EQ(req.endRange, L"-1");
    EXPECT_EQ(req.account, L"13800138000");
    EXPECT_EQ(req.status + req.recommflag + req.agreeflag + req.hide + req.order, L"12100");
    EXPECT_TRUE(req.pubaccount.empty() && req.name.empty() && req.sharelevel.empty());
  }

  bool error = true;
  PubAccList items = Take(error);
  EXPECT_FALSE(error);
  ASSERT_EQ(items.size(), 250u);
  EXPECT_EQ(items[0]->Id, L"a0");
  EXPECT_EQ(items[249]->Id, L"a249");
  EXPECT_EQ(items[249]->SortType, 250);
  const CachePubAccItem& a = *items[0];
  EXPECT_EQ(a.IsFile, kCacheItemPubAcc);
  EXPECT_EQ(a.ParentId, L"00019700101000000001");
  EXPECT_EQ(a.PubAccount, L"pub-a0");
  EXPECT_EQ(a.Name, L"name a0");
  EXPECT_EQ(a.Path, L"00019700101000000001/a0");
  EXPECT_EQ(a.ThumbURL, L"https://h/s.png");
  EXPECT_EQ(a.BigThumbURL, L"https://h/b.png");
  EXPECT_EQ(a.SubFlag, 1);
  EXPECT_EQ(a.ReadStatus, 2);
  EXPECT_EQ(a.RecommFlag, 1);
  EXPECT_EQ(a.ShareLev, 0);  // "x" is no number
  EXPECT_FALSE(getter_.Ready());
}

// An account listed twice (in both lists, or twice in one) is kept once, with the values and
// at the place of its last entry; positions count on from the list taken into. An entry
// without catalogue id names no account.
TEST_F(PubAccGetterTest, AnAccountListedTwiceKeepsItsLastEntry) {
  ASSERT_TRUE(getter_.GetList(L"u"));
  tagGetPubAccRspList mine = Page(2, 0, 2);
  ASSERT_TRUE(service_.Answer(0, mine));
  tagGetPubAccRspList others;
  others.resultCode = L"0";
  others.totalNum = 4;
  others.pubAccList = {Entry(L"b0"), Entry(L"a0"), Entry(L""), Entry(L"b0")};
  others.pubAccList[3].name = L"last";  // the entry without catalogue id is left out
  ASSERT_TRUE(service_.Answer(0, others));

  PubAccList out;
  out.push_back(std::make_unique<CachePubAccItem>());
  bool error = false;
  ASSERT_TRUE(getter_.TakeResults(out, error));
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[1]->Id, L"a1");
  EXPECT_EQ(out[2]->Id, L"a0");
  EXPECT_EQ(out[2]->SubFlag, 0);
  EXPECT_EQ(out[3]->Id, L"b0");
  EXPECT_EQ(out[3]->Name, L"last");
  EXPECT_EQ(out[3]->SortType, 4);
}

// A fetch starts only from idle: not while one runs, not before its results were taken.
TEST_F(PubAccGetterTest, StartsOnlyWhenIdle) {
  bool error = false;
  PubAccList out;
  EXPECT_FALSE(getter_.TakeResults(out, error));
  ASSERT_TRUE(getter_.GetList(L"u"));
  EXPECT_FALSE(getter_.GetList(L"u"));
  ASSERT_TRUE(service_.Answer(0, Page(1, 0, 1)));
  ASSERT_TRUE(service_.Answer(0, Page(0, 0, 0)));
  EXPECT_FALSE(getter_.GetList(L"u"));
  EXPECT_EQ(service_.sent.size(), 2u);
  ASSERT_EQ(Take(error).size(), 1u);
  EXPECT_TRUE(getter_.GetList(L"u"));
  EXPECT_EQ(service_.sent.size(), 3u);
}

// Failed attempts: a refused send, a failed reply and a refusing result code each ask the
// same page again after 300 ms; the fourth failure in a row ends the fetch with the error
// flag and what came before. A success in between clears the error.
TEST_F(PubAccGetterTest, FourFailuresOfAPageEndTheFetch) {
  service_.refusals = 4;
  ASSERT_TRUE(getter_.GetList(L"u"));
  EXPECT_EQ(service_.sent.size(), 4u);
  EXPECT_EQ(clock_.TickCount64(), 1000u + 4 * CPubAccGetter::kRetryMs);
  bool error = false;
  EXPECT_TRUE(Take(error).empty());
  EXPECT_TRUE(error);

  ASSERT_TRUE(getter_.GetList(L"u"));
  ASSERT_TRUE(service_.Answer(0, Page(3, 0, 2)));  // page 1 of the subscribed list
  tagGetPubAccRspList refused;
  refused.resultCode = L"9000";
  ASSERT_TRUE(service_.Answer(-1, {}));
  ASSERT_TRUE(service_.Answer(0, refused));
  ASSERT_TRUE(service_.Answer(0, Page(3, 2, 1)));  // the third attempt succeeds
  ASSERT_TRUE(service_.Answer(0, refused));
  ASSERT_TRUE(service_.Answer(0, refused));
  ASSERT_TRUE(service_.Answer(0, refused));
  ASSERT_TRUE(service_.Answer(0, refused));
  EXPECT_FALSE(service_.Answer(0, refused));  // nothing more was sent
  const std::vector<tagGetPublicAccReq>& sent = service_.sent;
  ASSERT_EQ(sent.size(), 4u + 8u);
  EXPECT_EQ(sent[5].startRange, L"3");
  EXPECT_EQ(sent[6].startRange, L"3");
  EXPECT_EQ(sent[7].startRange, L"3");
  EXPECT_EQ(sent[8].subflag, L"0");
  PubAccList items = Take(error);
  EXPECT_TRUE(error);
  EXPECT_EQ(items.size(), 3u);
}

// A reply that comes after the getter went is dropped.
TEST(PubAccGetterLife, LateReplyAfterTheGetterWent) {
  ScriptedPubAccService service;
  support::ManualClock clock;
  {
    CPubAccGetter getter;
    getter.SetPubAccService(service, clock);
    ASSERT_TRUE(getter.GetList(L"u"));
  }
  EXPECT_TRUE(service.Answer(0, Page(5, 0, 5)));
  EXPECT_EQ(service.sent.size(), 1u);
}

}  // namespace
