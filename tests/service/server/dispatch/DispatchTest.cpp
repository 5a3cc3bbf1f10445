#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cstdint>
#include <regex>
#include <thread>

#include "DispatchRowsFixture.h"
#include "plat/Event.h"
#include "server/src/dispatch/DispatchRows.h"
#include "server/src/dispatch/OperationCodeScope.h"
#include "server/src/dispatch/ServerCallBack.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

void* UserData(std::intptr_t value) { return reinterpret_cast<void*>(value); }

// Every test row joined the table; a second row for a code, a portal code and an empty row
// are refused.
TEST_F(DispatchTest, TableRefusesSecondRowsPortalCodesAndEmptyRows) {
  EXPECT_TRUE(TestRowsAdded());
  const DispatchRow row = [](const DispatchReply&) {};
  EXPECT_FALSE(CDispatchTable::AddRow(EN_CATALOG_LS, row));
  EXPECT_FALSE(CDispatchTable::AddRow(EN_ASYNCCLIENTHTTPSERVER, row));
  EXPECT_FALSE(CDispatchTable::AddRow(kPortalCodeFirst, row));
  EXPECT_FALSE(CDispatchTable::AddRow(kPortalCodeLast, row));
  EXPECT_FALSE(CDispatchTable::AddRow(7004, DispatchRow{}));
  EXPECT_EQ(CDispatchTable::Find(7004), nullptr);
}

// A request that carries its code is parsed by that code's row; the callback gets the
// parser's result (a failure code too) and the record.
TEST_F(DispatchTest, RequestCodePicksTheRow) {
  int user = 0;
  Complete(EN_CATALOG_LS, AsPointer(&OnRet), &user, 0, L"-3");
  std::vector<Delivery> d = Deliveries::Take();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].result, -3);
  EXPECT_EQ(d[0].record.parsed, L"disk:-3");
  EXPECT_EQ(d[0].record.pUserData, &user);
  EXPECT_NE(d[0].thread, std::thread::id{});
}

// One callback used for two operations: each reply is parsed as its own request's operation,
// although the callback stays filed under the first code.
TEST_F(DispatchTest, OneCallbackForTwoOperationsGetsEachItsOwnRecord) {
  void* callback = AsPointer(&OnRetTagged<1>);
  CServerCallBack::AddCallback(callback, EN_CATALOG_LS);
  CServerCallBack::AddCallback(callback, EN_CATALOG_MKDIR);
  Complete(EN_CATALOG_MKDIR, callback, nullptr, 0, L"2");
  Complete(EN_CATALOG_LS, callback, nullptr, 0, L"1");
  std::vector<Delivery> d = Deliveries::Take();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].record.parsed, L"mkdir:2");
  EXPECT_EQ(d[1].record.parsed, L"disk:1");
}

// A request without a code of its own is dispatched by the first code filed for its
// callback; filing it again under another code changes nothing.
TEST_F(DispatchTest, RequestWithoutCodeUsesTheFirstFiledCode) {
  void* callback = AsPointer(&OnRetTagged<2>);
  CServerCallBack::AddCallback(callback, EN_CATALOG_LS);
  CServerCallBack::AddCallback(callback, EN_CATALOG_MKDIR);
  Complete(0, callback, nullptr, 0, L"7");
  std::vector<Delivery> d = Deliveries::Take();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].record.parsed, L"disk:7");
  EXPECT_EQ(d[0].result, 7);
}

// Replies that reach no row are dropped without a parse, a callback or a log line: a
// callback never filed, one filed under a code without a row, and codes without a row.
TEST_F(DispatchTest, RepliesWithoutARowAreDroppedSilently) {
  Complete(0, AsPointer(&OnRetTagged<3>), nullptr);
  CServerCallBack::AddCallback(AsPointer(&OnRetTagged<4>), static_cast<EN_CALLBACK>(7004));
  Complete(0, AsPointer(&OnRetTagged<4>), nullptr);
  for (int code : {-1, 12, 302, 7004, 7006, 9999}) Complete(code, AsPointer(&OnRet), nullptr);
  EXPECT_EQ(Deliveries::Parses(), 0);
  EXPECT_TRUE(Deliveries::Take().empty());
  EXPECT_THAT(LogUpToMarker(), Not(HasSubstr("CServerCallBack")));
}

struct FormCase {
  int code;
  bool inRecord;
  bool asArgument;
};

// Each user-data form, after a reply and after a transport failure: the record's pUserData
// and the third argument are as the row says; a failure skips the parser and passes the
// status with an empty record.
TEST_F(DispatchTest, UserDataFormsAndTransportFailures) {
  const FormCase cases[] = {
      {EN_OUTLINK_DL2DFROMOUTLINK, false, false},
      {EN_CATALOG_LS, true, false},
      {EN_OUTLINK_GETOUTLINKLST, false, true},
      {EN_SHARE_INVITESHARE, true, true},
  };
  int user = 0;
  for (const FormCase& c : cases) {
    for (int status : {0, 12002}) {
      SCOPED_TRACE(testing::Message() << "code " << c.code << " status " << status);
      void* callback = c.asArgument ? AsPointer(&OnRetWithData) : AsPointer(&OnRet);
      Complete(c.code, callback, &user, status, L"5");
      EXPECT_EQ(Deliveries::Parses(), status == 0 ? 1 : 0);
      std::vector<Delivery> d = Deliveries::Take();
      ASSERT_EQ(d.size(), 1u);
      EXPECT_EQ(d[0].result, status == 0 ? 5 : status);
      EXPECT_EQ(d[0].record.parsed.empty(), status != 0);
      EXPECT_EQ(d[0].record.pUserData, c.inRecord ? &user : nullptr);
      EXPECT_EQ(d[0].hasArgument, c.asArgument);
      EXPECT_EQ(d[0].argument, c.asArgument ? &user : nullptr);
    }
  }
}

// The members the dispatcher writes itself, and when: pUserData of 3003 only once the parser
// has run, lpFunction of 1005 before the parse and of 1001 after it, and no lpFunction where
// the row does not say so.
TEST_F(DispatchTest, MembersWrittenBeforeOrAfterTheParse) {
  int user = 0;
  Complete(EN_UPLOAD_SYNC_FILE, AsPointer(&OnRet), &user);
  Complete(EN_CALLBACK_SETMSGSTATUS, AsPointer(&OnRet), &user);
  Complete(EN_CALLBACK_ADDUNIMSG, AsPointer(&OnRet), &user);
  Complete(EN_CATALOG_LS, AsPointer(&OnRet), &user);
  std::vector<Delivery> d = Deliveries::Take();
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[0].record.userDataAtParse, nullptr);
  EXPECT_EQ(d[0].record.pUserData, &user);
  EXPECT_TRUE(d[1].record.callbackAtParse);
  EXPECT_EQ(d[1].record.lpFunction, &OnRet);
  EXPECT_EQ(d[1].record.pUserData, nullptr);
  EXPECT_FALSE(d[2].record.callbackAtParse);
  EXPECT_EQ(d[2].record.lpFunction, &OnRet);
  EXPECT_EQ(d[3].record.userDataAtParse, &user);
  EXPECT_EQ(d[3].record.lpFunction, nullptr);
}

// A null callback is never called: the parser still runs, and the row's text, where it has
// one, is logged at error level instead.
TEST_F(DispatchTest, NullCallbackLogsTheRowsText) {
  Complete(EN_CATALOG_CREATEMULTICATALOG, nullptr, nullptr);
  Complete(EN_IADRESSOP_ITEM_GETLIST, nullptr, nullptr);
  Complete(EN_CATALOG_LS, nullptr, nullptr);
  EXPECT_EQ(Deliveries::Parses(), 3);
  EXPECT_TRUE(Deliveries::Take().empty());
  std::string log = LogUpToMarker();
  EXPECT_EQ(Count(log, "[ERROR]"), 2u) << log;
  EXPECT_THAT(log, HasSubstr("\r\nstCreatMultiCatalogRet.lpFunction == NULL\r\n"));
  EXPECT_THAT(log, HasSubstr("\r\nlpFunction == NULL\r\n"));
}

struct FaultCase {
  int code;
  void* callback;
  std::size_t delivered;
  const char* name;
};

// A parser or callback that throws: one fault line names the callback, the user data in
// decimal and the operation; the callback is not called (again), and the dispatcher goes on.
TEST_F(DispatchTest, FaultsAreLoggedOnceAndTheDispatcherGoesOn) {
  const FaultCase cases[] = {
      {EN_PUBLIC_GETCOMMCONFIG, AsPointer(&OnRet), 0, "EN_PUBLIC_GETCOMMCONFIG"},
      {EN_CATALOG_MKDIR, AsPointer(&OnRetThrows), 1, "EN_CATALOG_MKDIR"},
  };
  for (const FaultCase& c : cases) {
    Complete(c.code, c.callback, UserData(1234));
    EXPECT_EQ(Deliveries::Take().size(), c.delivered) << c.name;
  }
  void* filed = AsPointer(&OnRetTagged<5>);
  CServerCallBack::AddCallback(filed, EN_CATALOG_LS);
  Complete(0, filed, nullptr);
  EXPECT_EQ(Deliveries::Take().size(), 1u);
  std::string log = LogUpToMarker();
  EXPECT_EQ(Count(log, "Execption Error ["), 2u) << log;
  for (const FaultCase& c : cases) {
    const std::regex line(std::string(R"(Execption Error \[CServerCallBack::AsyncServerCallback\(0x[0-9A-F]{16},1234,)") +
                          c.name + R"(\)\])");
    EXPECT_TRUE(std::regex_search(log, line)) << c.name << "\n" << log;
  }
}

// A row that guards its callback (9002) logs the callback's exception with its own text, and
// the dispatch ends normally without a fault line.
TEST_F(DispatchTest, GuardedCallbackFaultIsLoggedByItsRow) {
  Complete(EN_IADRESSOP_ITEM_GETLIST, AsPointer(&OnRetThrows), nullptr);
  EXPECT_EQ(Deliveries::Take().size(), 1u);
  std::string log = LogUpToMarker();
  EXPECT_THAT(log, HasSubstr("\r\nLPItemGetListCallback Excption.....\r\n"));
  EXPECT_THAT(log, Not(HasSubstr("Execption Error [")));
}

// A row without a record calls back with the result alone: the parser's result, or the
// transport status without a parse.
TEST_F(DispatchTest, ResultOnlyRow) {
  Complete(EN_CATALOG_REMOVE, AsPointer(&OnResult), nullptr, 0, L"-9");
  Complete(EN_CATALOG_REMOVE, AsPointer(&OnResult), nullptr, 10007, L"-9");
  EXPECT_EQ(Deliveries::Parses(), 1);
  std::vector<Delivery> d = Deliveries::Take();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].result, -9);
  EXPECT_EQ(d[1].result, 10007);
}

// A parser may take the header text and the raw bytes besides the body.
TEST_F(DispatchTest, ParserSeesHeadersAndBytes) {
  Complete(EN_CALDAV_DETECT_OPTIONS_AND_DAV, AsPointer(&OnRet), nullptr, 0, L"0", L"DAV: 1", "\xE4\xB8\xAD");
  std::vector<Delivery> d = Deliveries::Take();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].record.parsed, L"0|DAV: 1|\u4E2D");
}

// The generic request hands the reply text over unchanged, with whatever status, and logs
// its text for a null callback.
TEST_F(DispatchTest, GenericRequestGetsTheTextUnchanged) {
  Complete(EN_ASYNCCLIENTHTTPSERVER, AsPointer(&OnText), nullptr, 0, L"not <xml & at all");
  Complete(EN_ASYNCCLIENTHTTPSERVER, AsPointer(&OnText), nullptr, 10028, L"");
  Complete(EN_ASYNCCLIENTHTTPSERVER, nullptr, nullptr);
  std::vector<Delivery> d = Deliveries::Take();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].result, 0);
  EXPECT_EQ(d[0].record.parsed, L"not <xml & at all");
  EXPECT_EQ(d[1].result, 10028);
  EXPECT_THAT(LogUpToMarker(), HasSubstr("EN_ASYNCCLIENTHTTPSERVER.lpFunction == NULL"));
}

struct HandOff {
  int code;
  std::wstring body;
  std::string bytes;
  int status;
  void* callback;
  void* userData;
  std::wstring headers;
};

// Codes 6000 to 6999 go whole to the portal hand-off, filed or carried; 5999 and 7000 do not;
// while no hand-off is set, portal replies are dropped.
TEST_F(DispatchTest, PortalCodesGoWholeToTheHandOff) {
  std::mutex lock;
  std::vector<HandOff> seen;
  int user = 0;
  void* callback = AsPointer(&OnRet);
  CDispatchTable::SetPortalRow({});
  Complete(6000, callback, &user);
  CDispatchTable::SetPortalRow([&](const DispatchReply& r) {
    std::lock_guard guard(lock);
    seen.push_back({r.code, r.body, r.bytes, r.status, r.callback, r.userData, r.headers});
  });
  for (int code : {5999, 6000, 6011, 6999, 7000}) Complete(code, callback, &user, 3, L"body", L"hdr", "bytes");
  CServerCallBack::AddCallback(AsPointer(&OnRetTagged<6>), static_cast<EN_CALLBACK>(6005));
  Complete(0, AsPointer(&OnRetTagged<6>), nullptr);
  CDispatchTable::SetPortalRow({});
  EXPECT_TRUE(Deliveries::Take().empty());
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].code, 6000);
  EXPECT_EQ(seen[1].code, 6011);
  EXPECT_EQ(seen[2].code, 6999);
  EXPECT_EQ(seen[3].code, 6005);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(seen[i].body, L"body");
    EXPECT_EQ(seen[i].bytes, "bytes");
    EXPECT_EQ(seen[i].status, 3);
    EXPECT_EQ(seen[i].callback, callback);
    EXPECT_EQ(seen[i].userData, &user);
    EXPECT_EQ(seen[i].headers, L"hdr");
  }
}

// Replies dispatched from many threads at once, while callbacks are being filed: each reply
// gets its own row, record and user data.
TEST_F(DispatchTest, ConcurrentDispatchKeepsRepliesApart) {
  constexpr int kThreads = 8, kEach = 250;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kEach; ++i) {
        const int n = t * kEach + i;
        CServerCallBack::AddCallback(UserData(0x10000 + n), EN_CATALOG_COPY);
        Complete(n % 2 ? EN_CATALOG_LS : EN_CATALOG_MKDIR, AsPointer(&OnRet), UserData(n + 1), 0,
                 std::to_wstring(n));
      }
    });
  }
  for (std::thread& t : threads) t.join();
  std::vector<Delivery> d = Deliveries::Take();
  ASSERT_EQ(d.size(), static_cast<std::size_t>(kThreads * kEach));
  for (const Delivery& one : d) {
    const auto n = reinterpret_cast<std::intptr_t>(one.record.pUserData) - 1;
    EXPECT_EQ(one.result, n);
    EXPECT_EQ(one.record.parsed, (n % 2 ? L"disk:" : L"mkdir:") + std::to_wstring(n));
  }
}

plat::Event g_parserEntered(plat::Event::Mode::Manual);
plat::Event g_gate(plat::Event::Mode::Manual);

// Waits (a bounded time) for another reply's callback to open the gate.
int ParseAtTheGate(const std::wstring&, Ret&) {
  g_parserEntered.Set();
  return g_gate.Wait(10000) == plat::WAIT_OBJECT_0 ? 0 : -1;
}

void OpenTheGate(int, const Ret&) { g_gate.Set(); }

const bool kGateRow = CDispatchTable::AddRow(EN_MARKET_GETPUSHMSG, RecordRow(&ParseAtTheGate));

// Rows run outside the dispatcher's locks: a parser waiting for another reply's callback
// does not hold that reply up.
TEST_F(DispatchTest, RowsRunOutsideTheLocks) {
  ASSERT_TRUE(kGateRow);
  CServerCallBack::AddCallback(AsPointer(&OnRetTagged<7>), EN_MARKET_GETPUSHMSG);
  CServerCallBack::AddCallback(AsPointer(&OpenTheGate), EN_CATALOG_LS);
  std::thread waiting([] { Complete(0, AsPointer(&OnRetTagged<7>), nullptr); });
  ASSERT_EQ(g_parserEntered.Wait(10000), plat::WAIT_OBJECT_0);
  Complete(0, AsPointer(&OpenTheGate), nullptr);
  waiting.join();
  std::vector<Delivery> d = Deliveries::Take();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].result, 0);
}

// Scopes nest and restore what they found; each thread sees only its own.
TEST(OperationCodeScope, NestsPerThread) {
  EXPECT_EQ(OperationCodeScope::Current(), 0);
  {
    OperationCodeScope outer(EN_CATALOG_LS);
    {
      OperationCodeScope inner(EN_SHARE_INVITESHARE);
      EXPECT_EQ(OperationCodeScope::Current(), EN_SHARE_INVITESHARE);
      int other = -1;
      std::thread([&] { other = OperationCodeScope::Current(); }).join();
      EXPECT_EQ(other, 0);
    }
    EXPECT_EQ(OperationCodeScope::Current(), EN_CATALOG_LS);
  }
  EXPECT_EQ(OperationCodeScope::Current(), 0);
}

// The names of the fault line: each named code's enumerator, nothing for code 1, the portal
// codes and codes without a name.
TEST(CallbackCode, Names) {
  const std::pair<int, std::string> cases[] = {
      {2, "EN_CALLBACK_THIRD_LOGIN"}, {1012, "EN_MSG_MGTMESSAGEINFO"}, {7003, "EN_ASYNCCLIENTHTTPSERVER"},
      {9604, "EN_PUBLIC_ACC_CTRL"},   {1, ""},                         {0, ""},
      {6000, ""},                     {7004, ""},                      {99999, ""},
  };
  for (const auto& [code, name] : cases) EXPECT_EQ(OperationName(code), name) << code;
}

}  // namespace
