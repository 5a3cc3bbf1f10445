// The page's cache over the plug-in's public-account cache, unstarted: the synchronous
// subscribe's answer reaches the page per account, a failed exchange only as its status,
// and the cache's own checks answer through it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Cache/Getters/IPubAccService.h"
#include "Module/PubAccPageCache.h"
#include "PubAccCache/CPubAccCacheManager.h"

namespace {

class ScriptedService final : public IPubAccService {
 public:
  int GetPublicAcc(const tagGetPublicAccReq&, ListCallback, void*) override { return 1; }
  int CrtPublicAcc(const tagCrtPubAccReq& req, tagCrtPubAccRsp& reply) override {
    requests.push_back(req);
    if (status != 0) return status;
    reply.resultCode = L"0";
    for (const std::wstring& id : req.pubaccounts) reply.results.push_back({id, id == L"pa2" ? L"208000401" : L"0"});
    return 0;
  }
  int ReplyShare(const tagReplyShareReq&) override { return 0; }

  int status = 0;
  std::vector<tagCrtPubAccReq> requests;
};

TEST(PubAccPageCacheTest, SynchronousSubscribeReachesThePagePerAccount) {
  ScriptedService service;
  CPubAccCacheManager cache(service);
  PubAccPageCache page(cache);
  RssSubscribeResult result;
  ASSERT_EQ(page.SubscribeSync(result, L"13800138000", {L"pa1", L"pa2"}), 0);
  ASSERT_EQ(service.requests.size(), 1u);
  EXPECT_EQ(service.requests[0].subflag, L"2");
  EXPECT_EQ(result.resultCode, L"0");
  EXPECT_EQ(result.entries, (std::vector<std::pair<std::wstring, std::wstring>>{{L"pa1", L"0"}, {L"pa2", L"208000401"}}));

  service.status = 9999;
  RssSubscribeResult failed;
  EXPECT_EQ(page.SubscribeSync(failed, L"13800138000", {L"pa1"}), 9999);
  EXPECT_TRUE(failed.resultCode.empty());
  EXPECT_TRUE(failed.entries.empty());
  EXPECT_EQ(page.SubscribeSync(failed, L"", {L"pa1"}), -1);
  EXPECT_EQ(service.requests.size(), 2u);
}

// Unknown accounts are in any state the page asks about; the copy owner is the cache.
TEST(PubAccPageCacheTest, ChecksAnswerThroughTheCache) {
  ScriptedService service;
  CPubAccCacheManager cache(service);
  PubAccPageCache page(cache);
  EXPECT_EQ(page.IsSubscribeState(L"", 1), 1);
  EXPECT_EQ(page.IsSubscribeState(L"unknown", 0), 1);
  EXPECT_EQ(page.CopyOwner(), static_cast<IShareCopyOwner*>(&cache));
  page.SetMore();
  EXPECT_TRUE(cache.MoreFlag());
  page.Close();  // never started: nothing to stop
}

}  // namespace
