/*
 * Checks CPublicAcc against the service emulator: request bodies and headers, listings and
 * subscriptions, and synchronous, asynchronous and failing results. The fixture signs the demo
 * account in with no province configured, and its helpers each send one synchronous request and
 * return the record the reply filled. Asynchronous replies land in Got, whose static members keep
 * the last delivery per record type; a test waits on its event, reads under its lock and calls
 * Reset before it waits for another delivery. The adapter test makes no request: it hands reply
 * texts straight to the callback methods, which deliver into the same Got.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "http/httpx/HttpX.h"
#include "plat/Event.h"
#include "plat/Text.h"
#include "server/src/aas/Aas.h"
#include "server/src/pubacc/PublicAcc.h"
#include "service/ServiceEmulator.h"
#include "support/Emulator.h"

namespace {

// Listing and subscribing share this path, so one request log holds both kinds in the order sent,
// and a fault set on it hits whichever request comes next.
constexpr char kPubAccPath[] = "/lumoraApp/devapp/oxel_share.IPubAcc";

std::wstring DemoW() { return plat::FromUtf8(ServiceTest::Emu().DemoAccount()); }

// What a public-account callback received, per record type.
template <class Record>
struct Got {
  // Copies the record, so a test can read it after the callback has returned. The lock is released
  // before the event is set, so the woken test does not run into it.
  static void On(int r, Record* record, void* data) {
    {
      std::lock_guard guard(lock);
      ++calls;
      result = r;
      last = *record;
      userData = data;
    }
    done.Set();
  }
  // Must run before each new asynchronous request: the event is manual and stays set, so a Wait
  // without it would return at once with the former delivery. The result and userData keep their
  // old values until the next call.
  static void Reset() {
    std::lock_guard guard(lock);
    calls = 0;
    last = {};
    done.Reset();
  }
  // Static because the callback travels as a plain function pointer with no object behind it; each
  // Record type gets its own set, so a list and a subscription can be under way together.
  static inline std::mutex lock;
  static inline int calls = 0;
  static inline int result = 0;
  static inline Record last{};
  static inline void* userData = nullptr;
  static inline plat::Event done{plat::Event::Mode::Manual};
};

using GotList = Got<tagGetPubAccRspList>;
using GotSub = Got<tagCrtPubAccRsp>;

class PublicAccounts : public ServiceTest {
 protected:
  // The statics of Got outlive a test, and RequestBodies leaves a province configured, so both are
  // cleared here; SetProvCode also signs in.
  void SetUp() override {
    ServiceTest::SetUp();
    GotList::Reset();
    GotSub::Reset();
    SetProvCode(L"");
  }

  // Reading the file again resets the log-in mode that the session sets, so sign in after.
  static void SetProvCode(const std::wstring& value) {
    ServiceEnvironment::SetSdk(L"provCode", value);
    SignIn("tok-pubacc");
  }

  // SignInAs gets a fixed token whatever the argument, while CAas gets the caller's. Passing
  // another one, as SyncResults does, makes the client send a token the service refuses with 9101.
  static void SignIn(const std::string& token) {
    SignInAs(Emu().DemoAccount(), "tok-pubacc");
    CAas::SetLoginType(0);
    CAas::SetTokenInfo(DemoW(), plat::FromUtf8(token), L"dev-pa");
  }

  // The 0 expected here covers the exchange only: a refusal by the service is also 0, with its
  // code in resultCode, so callers check that themselves.
  static tagGetPubAccRspList List(const tagGetPublicAccReq& req) {
    tagGetPubAccRspList ret;
    EXPECT_EQ(CPublicAcc().GetPublicAcc(req, &ret, nullptr, nullptr), 0);
    return ret;
  }

  static tagCrtPubAccRsp Subscribe(std::vector<std::wstring> ids, const std::wstring& flag) {
    tagCrtPubAccRsp ret;
    EXPECT_EQ(CPublicAcc().CrtPublicAcc({DemoW(), std::move(ids), flag}, &ret, nullptr, nullptr), 0);
    return ret;
  }
};

// The bodies element by element: optional elements only when set, the configured province
// when the record has none, the paging inside "pagetoken", the id list with its length; the
// header block of the log-in's session, sent over HTTPS.
TEST_F(PublicAccounts, RequestBodies) {
  const std::string demo = Emu().DemoAccount();
  tagGetPublicAccReq bare;
  bare.account = DemoW();
  List(bare);
  // The same bare record is sent before and after this change, so the province element in the
  // second body can come only from the configuration. It stays at 571 for the rest of the test,
  // where the full record's own 100 takes precedence.
  SetProvCode(L"571");
  List(bare);
  tagGetPublicAccReq full = bare;
  full.name = L"Cloud";
  full.hide = L"0";
  full.provCode = L"100";
  full.fansnum = L"5";
  full.startRange = L"1";
  full.endRange = L"20";
  full.order = L"desc";
  List(full);
  tagGetPublicAccReq first = bare;
  first.startRange = L"1";
  List(first);
  Subscribe({L"pa001", L"pa002", L"pa003"}, L"1");
  // With no ids and no flag both elements are left out altogether, rather than sent as a list of
  // length 0.
  Subscribe({}, L"");

  const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
  const std::string account = "<account>" + demo + "</account>";
  const std::string expected[] = {
      decl + "<getPubAcc><getPubAccReq>" + account + "<pagetoken></pagetoken></getPubAccReq></getPubAcc>",
      decl + "<getPubAcc><getPubAccReq>" + account +
          "<provCode>571</provCode><pagetoken></pagetoken></getPubAccReq></getPubAcc>",
      decl + "<getPubAcc><getPubAccReq>" + account +
          "<name>Cloud</name><hide>0</hide><provCode>100</provCode><fansnum>5</fansnum><pagetoken><startRange>1"
          "</startRange><endRange>20</endRange><order>desc</order></pagetoken></getPubAccReq></getPubAcc>",
      decl + "<getPubAcc><getPubAccReq>" + account +
          "<provCode>571</provCode><pagetoken><startRange>1</startRange></pagetoken></getPubAccReq></getPubAcc>",
      decl + "<crtSubPubAcc><crtSubPubAccReq>" + account +
          "<pubaccount length=\"3\"><String>pa001</String><String>pa002</String><String>pa003</String></pubaccount>"
          "<subflag>1</subflag></crtSubPubAccReq></crtSubPubAcc>",
      decl + "<crtSubPubAcc><crtSubPubAccReq>" + account + "</crtSubPubAccReq></crtSubPubAcc>",
  };
  auto sent = Requests(kPubAccPath);
  // The loop indexes expected by the position in sent, so a differing count has to end the test
  // here.
  ASSERT_EQ(sent.size(), std::size(expected));
  for (std::size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i].body, expected[i]) << i;
    EXPECT_EQ(sent[i].scheme, "https") << i;
    EXPECT_EQ(sent[i].Header("Content-Type"), "text/xml;UTF-8") << i;
    EXPECT_EQ(sent[i].Header("x-deviceID"), "dev-pa") << i;
    EXPECT_FALSE(sent[i].Header("Authorization").empty()) << i;
  }
}

// The service's accounts: listed whole with every field (the catalogue id a published
// folder, the logos PNGs on the HTTPS address), paged, searched; subscriptions ("2") and
// cancels ("1") change what the two lists hold, and each id gets its own outcome.
TEST_F(PublicAccounts, ListAndSubscribe) {
  tagGetPublicAccReq all;
  all.account = DemoW();
  tagGetPubAccRspList listed = List(all);
  EXPECT_EQ(listed.resultCode, L"0");
  EXPECT_EQ(listed.totalNum, 6);
  ASSERT_EQ(listed.pubAccList.size(), 6u);
  const tagGetPubAccRsp& a = listed.pubAccList[0];
  EXPECT_EQ(a.pubaccount, L"pa001");
  EXPECT_EQ(a.name, L"云盘新闻");
  EXPECT_EQ(a.catalogID.size(), 20u);
  EXPECT_EQ(a.path, L"00019700101000000001/" + a.catalogID);
  EXPECT_EQ(a.logo_s, HttpsUrl("/pubacc/logo/pa001-s.png"));
  EXPECT_EQ(a.logo_b, HttpsUrl("/pubacc/logo/pa001-b.png"));
  EXPECT_EQ(a.provCode, L"100");
  EXPECT_EQ(a.readStatus, L"2");
  EXPECT_EQ(a.recommflag, L"1");
  EXPECT_EQ(a.subflag, L"0");
  EXPECT_EQ(listed.pubAccList[3].sharelevel, L"1");
  EXPECT_EQ(listed.pubAccList[5].name, L"半价_50% 优惠");

  // Ranges count from 1 and include both ends: 2 to 3 gives two accounts starting at pa002, while
  // totalNum still counts all 6.
  tagGetPublicAccReq page = all;
  page.startRange = L"2";
  page.endRange = L"3";
  tagGetPubAccRspList paged = List(page);
  EXPECT_EQ(paged.totalNum, 6);
  ASSERT_EQ(paged.pubAccList.size(), 2u);
  EXPECT_EQ(paged.pubAccList[0].pubaccount, L"pa002");
  tagGetPublicAccReq search = all;
  // The percent sign is matched literally: as a wildcard it would find all 6 accounts, not 2.
  search.name = L"%";
  EXPECT_EQ(List(search).totalNum, 2);

  // Outcomes follow the order of the ids. The unknown pa404 fails alone, and the reply's own code
  // stays 0.
  tagCrtPubAccRsp subscribed = Subscribe({L"pa001", L"pa003", L"pa404"}, L"2");
  EXPECT_EQ(subscribed.resultCode, L"0");
  ASSERT_EQ(subscribed.results.size(), 3u);
  EXPECT_EQ(subscribed.results[1].pubaccount, L"pa003");
  EXPECT_EQ(subscribed.results[1].retCode, L"0");
  EXPECT_EQ(subscribed.results[2].retCode, L"200000404");
  EXPECT_EQ(Subscribe({L"pa003"}, L"2").results[0].retCode, L"208000400");
  // This subflag filters the list, 1 for subscribed and 0 for the others, and differs from the
  // flag of Subscribe, where 2 subscribes and 1 cancels. With pa001 and pa003 subscribed the lists
  // hold 2 and 6 - 2 = 4; cancelling pa001 leaves 1.
  tagGetPublicAccReq mine = all;
  mine.subflag = L"1";
  tagGetPubAccRspList own = List(mine);
  ASSERT_EQ(own.pubAccList.size(), 2u);
  EXPECT_EQ(own.pubAccList[0].subflag, L"1");
  EXPECT_EQ(own.pubAccList[0].fansnum, L"121");
  tagGetPublicAccReq others = all;
  others.subflag = L"0";
  EXPECT_EQ(List(others).totalNum, 4);
  EXPECT_EQ(Subscribe({L"pa001"}, L"1").results[0].retCode, L"0");
  EXPECT_EQ(List(mine).totalNum, 1);
  EXPECT_EQ(Subscribe({L"pa001"}, L"1").results[0].retCode, L"208000400");
  // An unknown flag refuses the request as a whole, so the code is in the reply and not with an
  // id.
  EXPECT_EQ(Subscribe({L"pa001"}, L"0").resultCode, L"200000400");
}

// Asynchronously (callbacks never filed: the request carries its code) the records reach
// the callback with the user data; an HTTP 404 reaches the parser, which gives -1 and an
// empty record.
TEST_F(PublicAccounts, Async) {
  // Only the address of tag matters: it has to come back unchanged as the user data.
  int tag = 0;
  tagGetPublicAccReq all;
  all.account = DemoW();
  ASSERT_EQ(CPublicAcc().GetPublicAcc(all, nullptr, reinterpret_cast<void*>(&GotList::On), &tag), 0);
  ASSERT_EQ(CPublicAcc().CrtPublicAcc({DemoW(), {L"pa002"}, L"2"}, nullptr, reinterpret_cast<void*>(&GotSub::On),
                                      &tag),
            0);
  ASSERT_EQ(GotList::done.Wait(10000), plat::WAIT_OBJECT_0);
  ASSERT_EQ(GotSub::done.Wait(10000), plat::WAIT_OBJECT_0);
  {
    std::lock_guard guard(GotList::lock);
    EXPECT_EQ(GotList::result, 0);
    EXPECT_EQ(GotList::last.pubAccList.size(), 6u);
    EXPECT_EQ(GotList::userData, &tag);
  }
  {
    std::lock_guard guard(GotSub::lock);
    ASSERT_EQ(GotSub::last.results.size(), 1u);
    EXPECT_EQ(GotSub::last.results[0].retCode, L"0");
    EXPECT_EQ(GotSub::userData, &tag);
  }
  GotList::Reset();
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Status(kPubAccPath, 404)));
  ASSERT_EQ(CPublicAcc().GetPublicAcc(all, nullptr, reinterpret_cast<void*>(&GotList::On), &tag), 0);
  ASSERT_EQ(GotList::done.Wait(10000), plat::WAIT_OBJECT_0);
  std::lock_guard guard(GotList::lock);
  EXPECT_EQ(GotList::result, -1);
  EXPECT_TRUE(GotList::last.pubAccList.empty());
  EXPECT_EQ(GotList::last.resultCode, L"");
}

// Synchronous failures: HTTP 500 reaches the parser (-1, totalNum 0, the rest untouched), a
// refused request gives the transport's code; the service's refusal is 0 with its code in
// the record; a null record reads nothing.
TEST_F(PublicAccounts, SyncResults) {
  tagGetPublicAccReq all;
  all.account = DemoW();
  // The fault is spent on one request: the list request after the new sign-in gets an ordinary
  // reply.
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Status(kPubAccPath, 500)));
  tagGetPubAccRspList failed;
  // Values no reply would leave by chance, so that a field set to 0 can be told from one left
  // alone.
  failed.totalNum = 7;
  failed.resultCode = L"kept";
  EXPECT_EQ(CPublicAcc().GetPublicAcc(all, &failed, nullptr, nullptr), -1);
  EXPECT_EQ(failed.totalNum, 0);
  EXPECT_EQ(failed.resultCode, L"kept");
  // Requests are refused until StopReq(0). The checks between are EXPECT, which carry on after a
  // failure, so the switch is set back for later tests.
  CHttpX::StopReq(1);
  EXPECT_EQ(CPublicAcc().GetPublicAcc(all, &failed, nullptr, nullptr), -1);
  EXPECT_EQ(CPublicAcc().GetPublicAcc(all, nullptr, reinterpret_cast<void*>(&GotList::On), nullptr), -1);
  CHttpX::StopReq(0);
  EXPECT_EQ(GotList::calls, 0);
  SignIn("stale");
  tagGetPubAccRspList refused;
  EXPECT_EQ(CPublicAcc().GetPublicAcc(all, &refused, nullptr, nullptr), 0);
  EXPECT_EQ(refused.resultCode, L"9101");
  EXPECT_TRUE(refused.pubAccList.empty());
  // The stale token is still in use, yet the result is 0: without a record the caller learns
  // nothing of the refusal.
  EXPECT_EQ(CPublicAcc().CrtPublicAcc({DemoW(), {L"pa001"}, L"1"}, nullptr, nullptr, nullptr), 0);
}

// The reply adapters over reply texts the service does not send: no "result" is -2, a
// non-zero code without a list is 0 with the code, a missing level ends the reading.
TEST(PublicAccReader, Adapters) {
  // The fields list and sub are the results expected of the two adapters for the same text; code
  // and entries concern the list record only.
  const struct {
    const wchar_t* body;
    const wchar_t* headers;
    int list;
    int sub;
    const wchar_t* code;
    std::size_t entries;
  } cases[] = {
      {L"<html/>", L"HTTP/1.1 200 OK\r\n", -2, -2, L"", 0},
      {L"<result resultCode=\"9000\"/>", L"HTTP/1.1 200 OK\r\n", 0, 0, L"9000", 0},
      {L"<result resultCode=\"0\"/>", L"HTTP/1.1 302 Found\r\n", -1, -1, L"", 0},
      {L"<result><getPubAccRspList><totalNum>x</totalNum><getPubAccListRsp><getPubAccRsp><name>n</name>"
       L"</getPubAccRsp></getPubAccListRsp></getPubAccRspList><crtSubPubAccRsp><pubAccResult><retCode>0</retCode>"
       L"</pubAccResult></crtSubPubAccRsp></result>",
       L"HTTP/1.1 200 OK\r\n", 0, 0, L"", 1},
  };
  for (const auto& c : cases) {
    GotList::Reset();
    GotSub::Reset();
    // The adapters call back before they return, so the results are read without waiting or
    // locking.
    CPublicAcc().AsycGetPublicAccCallBack(0, c.body, "", c.headers, reinterpret_cast<void*>(&GotList::On), nullptr);
    CPublicAcc().AsycCrtPublicAccCallBack(0, c.body, "", c.headers, reinterpret_cast<void*>(&GotSub::On), nullptr);
    EXPECT_EQ(GotList::result, c.list) << c.body;
    EXPECT_EQ(GotList::last.resultCode, c.code) << c.body;
    EXPECT_EQ(GotList::last.totalNum, 0) << c.body;
    EXPECT_EQ(GotList::last.pubAccList.size(), c.entries) << c.body;
    EXPECT_EQ(GotSub::result, c.sub) << c.body;
    EXPECT_TRUE(GotSub::last.results.empty()) << c.body;
  }
  GotList::Reset();
  // A non-zero transport result reaches the callback unchanged. The last case of the loop left 0,
  // so 28 can come only from this call.
  CPublicAcc().AsycGetPublicAccCallBack(28, L"", "", L"", reinterpret_cast<void*>(&GotList::On), nullptr);
  EXPECT_EQ(GotList::result, 28);
}

}  // namespace
