// The subscribe tasks and the synchronous subscribe over a recording service.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Cache/Getters/IPubAccService.h"
#include "Cache/Manager/CSdkCatalogEditService.h"
#include "PubAccTasks/CDoPubAcc.h"
#include "PubAccTasks/CPubAccUtils.h"
#include "PubAccTasks/CReplyPubAcc.h"

namespace {

class RecordingPubAccService final : public IPubAccService {
 public:
  int GetPublicAcc(const tagGetPublicAccReq&, ListCallback, void*) override { return -1; }
  int CrtPublicAcc(const tagCrtPubAccReq& req, tagCrtPubAccRsp& reply) override {
    subscribes.push_back(req);
    if (status == 0) reply = answer;
    return status;
  }
  int ReplyShare(const tagReplyShareReq& req) override {
    replies.push_back(req);
    return status;
  }

  int status = 0;
  tagCrtPubAccRsp answer;
  std::vector<tagCrtPubAccReq> subscribes;
  std::vector<tagReplyShareReq> replies;
};

class PubAccTasksTest : public ::testing::Test {
 protected:
  RecordingPubAccService service_;
  CSdkCatalogEditService unused_;
};

// A subscribe sends "2", a cancel "1"; the reply lands in the task. Success needs the call,
// the service's "0" and at least one entry; "0" and "208000400" are the entries that count
// as done.
TEST_F(PubAccTasksTest, SubscribeAndCancel) {
  service_.answer = {L"0", {{L"pa1", L"0"}, {L"pa2", L"208000400"}}};
  CDoPubAcc subscribe(service_, L"u", {L"pa1", L"pa2"}, true);
  EXPECT_EQ(subscribe.Execute(unused_).status, 0);
  ASSERT_TRUE(subscribe.Done());
  EXPECT_TRUE(subscribe.Succeeded());
  EXPECT_FALSE(subscribe.IsCancel());
  EXPECT_EQ(subscribe.reply.results.size(), 2u);
  EXPECT_TRUE(subscribe.resultText.empty());

  CDoPubAcc cancel(service_, L"u", {L"pa1"}, false);
  cancel.Execute(unused_);
  EXPECT_TRUE(cancel.IsCancel());
  ASSERT_EQ(service_.subscribes.size(), 2u);
  EXPECT_EQ(service_.subscribes[0].subflag, L"2");
  EXPECT_EQ(service_.subscribes[1].subflag, L"1");
  EXPECT_EQ(service_.subscribes[1].pubaccounts, std::vector<std::wstring>{L"pa1"});

  EXPECT_TRUE(IsPubAccEntryDone(L"0"));
  EXPECT_TRUE(IsPubAccEntryDone(L"208000400"));
  EXPECT_FALSE(IsPubAccEntryDone(L"200000404"));
  EXPECT_FALSE(IsPubAccEntryDone(L""));
}

// A failed call, a refusing result code and an answer without entries are no success.
TEST_F(PubAccTasksTest, FailedSubscribes) {
  service_.status = -10;
  CDoPubAcc failed(service_, L"u", {L"pa1"}, true);
  EXPECT_EQ(failed.Execute(unused_).status, -10);
  EXPECT_EQ(failed.Status(), -10);
  EXPECT_EQ(failed.resultText, L"订阅/取消订阅返回值有错误");
  EXPECT_FALSE(failed.Succeeded());

  service_.status = 0;
  for (const tagCrtPubAccRsp& answer : {tagCrtPubAccRsp{L"9000", {{L"pa1", L"0"}}}, tagCrtPubAccRsp{L"0", {}}}) {
    service_.answer = answer;
    CDoPubAcc task(service_, L"u", {L"pa1"}, true);
    task.Execute(unused_);
    EXPECT_FALSE(task.Succeeded());
  }
}

// Read marks: readStatus "1", replyAllFlag "0"; without ids nothing is sent and the status
// stays -1; a failure keeps its code in the text.
TEST_F(PubAccTasksTest, ReadMarks) {
  CReplyPubAcc none(service_, L"u", {});
  none.Execute(unused_);
  EXPECT_TRUE(none.Done());
  EXPECT_EQ(none.Status(), -1);
  EXPECT_TRUE(service_.replies.empty());

  CReplyPubAcc read(service_, L"u", {L"c1", L"c2"});
  read.Execute(unused_);
  EXPECT_EQ(read.Status(), 0);
  ASSERT_EQ(service_.replies.size(), 1u);
  const tagReplyShareReq& req = service_.replies[0];
  EXPECT_EQ(req.account, L"u");
  EXPECT_EQ(req.catalogIDList, (std::vector<std::wstring>{L"c1", L"c2"}));
  EXPECT_TRUE(req.contentIDList.empty());
  EXPECT_EQ(req.readStatus, L"1");
  EXPECT_EQ(req.replyAllFlag, L"0");

  service_.status = 204019406;
  CReplyPubAcc failed(service_, L"u", {L"c1"});
  failed.Execute(unused_);
  EXPECT_EQ(failed.resultText, L"设置共享已读标识错误（Quorel_SDK::ReplyShare）!!! SDK错误码：204019406");
}

// The synchronous subscribe: -1 without a request for an empty account or list; else the
// call's status, the reply handed out only when the call went through.
TEST_F(PubAccTasksTest, SubscribeSync) {
  CPubAccUtils utils(service_);
  tagCrtPubAccRsp reply;
  EXPECT_EQ(utils.SubscribeSync(reply, L"", {L"pa1"}), -1);
  EXPECT_EQ(utils.SubscribeSync(reply, L"u", {}), -1);
  EXPECT_TRUE(service_.subscribes.empty());

  service_.answer = {L"0", {{L"pa1", L"0"}}};
  EXPECT_EQ(utils.SubscribeSync(reply, L"u", {L"pa1"}), 0);
  EXPECT_EQ(reply.resultCode, L"0");
  ASSERT_EQ(service_.subscribes.size(), 1u);
  EXPECT_EQ(service_.subscribes[0].subflag, L"2");

  service_.status = -10;
  tagCrtPubAccRsp untouched{L"kept", {}};
  EXPECT_EQ(utils.SubscribeSync(untouched, L"u", {L"pa1"}), -10);
  EXPECT_EQ(untouched.resultCode, L"kept");
}

}  // namespace
