#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "QuorelSdk/SdkMsg.h"
#include "QuorelSdk/SdkSetup.h"
#include "http/httpx/HttpX.h"
#include "sdk/FilingTable.h"
#include "sdk/Requests.h"
#include "sdk/SdkFixture.h"
#include "support/ThreadNames.h"
#include "server/src/msg/IMsg.h"

namespace {

constexpr char kMessagePath[] = "/lumoraApp/devapp/IMessage";


class MsgTest : public SdkTest {
 protected:
  // A message of the account in folder "1"; its id, empty on failure.
  static std::wstring AddMessage(const std::wstring& title) {
    tagAddMsgParam param;
    param.uniMsg.usr = Account();
    param.uniMsg.snd = Account();
    param.uniMsg.rcv = L"13900000001";
    param.uniMsg.ttl = title;
    param.uniMsg.ctlg = L"1";
    param.uniMsg.mType = L"1";
    param.usrType = L"1";
    tagAddMsgRet ret;
    return CIMsg::AddMsg(param, ret, false) == 0 ? ret.msgID : std::wstring();
  }
};

// Each export files its callback under its operation's code, a null one too.
TEST_F(MsgTest, CallbacksAreFiledUnderTheOperationCodes) {
  const std::vector<FilingRow> rows = {
      {"addUniMsg", [](void* p) { return addUniMsg({}, reinterpret_cast<RequestCallback<tagAddMsgRet>>(p)); }, 1001, true},
      {"delUniMsg", [](void* p) { return delUniMsg({}, reinterpret_cast<RequestCallback<tagDelCatalogMsgRet>>(p)); }, 1004, true},
      {"getUniMsgByID", [](void* p) { return getUniMsgByID({}, reinterpret_cast<RequestCallback<tagGetUniMsgByIDRet>>(p), nullptr); }, 1003, true},
      {"getUniMsg", [](void* p) { return getUniMsg({}, reinterpret_cast<RequestCallback<tagGetUniMsgRet>>(p)); }, 1002, true},
      {"SetMsgStatus", [](void* p) { return SetMsgStatus({}, reinterpret_cast<RequestCallback<tagSetMsgStatusRet>>(p)); }, 1005, true},
      {"GetMsgContacts", [](void* p) { return GetMsgContacts({}, reinterpret_cast<RequestCallback<tagGetMsgContactsRet>>(p)); }, 1009, true},
      {"MgtMessageInfo", [](void* p) { return MgtMessageInfo({}, reinterpret_cast<RequestCallback<tagMgtMessageInfoRet>>(p), nullptr); }, 1012, true},
  };
  ExpectFilings(rows);  // filed, then refused: nothing reaches the emulator
  EXPECT_TRUE(Emu().Journal().empty());
}

// The asynchronous exports send their request also without a callback, and return at once.
TEST_F(MsgTest, NullCallbacksStillSend) {
  const struct Row {
    const char* root;
    std::function<int()> call;
  } rows[] = {
      {"addMsg", [] { return addUniMsg({}, nullptr); }},
      {"delCatalogMsg", [] { return delUniMsg({Account(), {L"1"}, {L"none"}}, nullptr); }},
      {"getUniMsgByID", [] { return getUniMsgByID({Account(), L"none"}, nullptr, nullptr); }},
      {"getUniMsg", [] {
         tagGetUniMsgParam list;
         list.account = Account();
         return getUniMsg(list, nullptr);
       }},
      {"setMsgStatus", [] {
         tagSetMsgStatusParam read;
         read.MSISDN = Account();
         read.msgID = {L"none"};
         read.readFlg = L"1";
         return SetMsgStatus(read, nullptr);
       }},
      {"getMsgContacts", [] {
         tagGetMsgContactsParam contacts;
         contacts.MSISDN = Account();
         contacts.catalogID = L"1";
         return GetMsgContacts(contacts, nullptr);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.root);
    EXPECT_EQ(row.call(), 0);
    EXPECT_TRUE(WaitForOperation("", row.root));
  }
}

// One message comes back through the callback as the dispatcher read it from the reply,
// with the caller's user data.
TEST_F(MsgTest, GetUniMsgByIdDeliversTheReadMessageWithUserData) {
  using Got = Delivered<tagGetUniMsgByIDRet>;
  Got::Reset();
  const std::wstring id = AddMessage(L"hello");
  ASSERT_FALSE(id.empty());
  int tag = 0;
  EXPECT_EQ(getUniMsgByID({Account(), id}, &Got::On, &tag), 0);
  ASSERT_TRUE(Got::Wait());
  EXPECT_EQ(Got::Result(), 0);
  EXPECT_EQ(Got::Last().uniMsg.ttl, L"hello");
  EXPECT_EQ(Got::Last().pUserData, &tag);
}

// Shut-down stops the message worker with the rest: its thread is gone by the time
// StopAllInstance returns.
TEST_F(MsgTest, ShutDownStopsTheMessageWorker) {
  EXPECT_IN_FRESH_PROCESS([] {
    using Got = Delivered<tagGetUniMsgByIDRet>;
    Got::Reset();
    const std::wstring id = AddMessage(L"hello");
    tagGetUniMsgByIDParam param;
    param.account = Account();
    param.msgID = id;
    if (id.empty() || getUniMsgByID(param, &Got::On, nullptr) != 0 || !Got::Wait()) return false;
    const bool started = support::HasThreadNamed("MsgAttachment");
    StopAllInstance();
    return started && support::NoThreadNamedWithin("MsgAttachment");
  }());
}

// Without a callback MgtMessageInfo waits for the reply and returns its status; with one it
// returns at once and the status arrives through the callback.
TEST_F(MsgTest, MgtMessageInfoWithAndWithoutCallback) {
  const tagMgtMessageInfoParam param{Account(), {}, {AddMessage(L"to delete")}, 2, 0, 1, -1, L""};
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Code(kMessagePath, 9304).Root("mgtMessageInfo").Always()));
  EXPECT_EQ(MgtMessageInfo(param, nullptr, nullptr), 9304);
  using Got = Delivered<tagMgtMessageInfoRet>;
  Got::Reset();
  EXPECT_EQ(MgtMessageInfo(param, &Got::On, nullptr), 0);
  ASSERT_TRUE(Got::Wait());
  EXPECT_EQ(Got::Result(), 9304);
}

}  // namespace
