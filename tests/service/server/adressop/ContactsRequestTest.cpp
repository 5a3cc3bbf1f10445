#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "codec/Sha1.h"
#include "http/httpx/HttpX.h"
#include "plat/Text.h"
#include "server/src/adressop/IAdressOP.h"
#include "server/src/config/ContactsApiSettings.h"
#include "server/src/log/Log.h"
#include "service/LoginFixture.h"
#include "support/TempHome.h"
#include "text/TextEscape.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Tokens = Delivered<tagAuthGetTokenRet>;
using Groups = Delivered<tagGroupGetListRet>;
using Items = Delivered<tagItemGetListRet>;

constexpr char kTokenPath[] = "/auth/getToken.xml";
constexpr char kGroupPath[] = "/group/getList.json";
constexpr char kItemPath[] = "/item/getList.json";

// Five contacts of the demo account in two groups, one with a quote in its name.
constexpr char kFiveContacts[] = R"({
  "groups": [{"groupId": "1", "groupName": "Family"}, {"groupId": "2", "groupName": "Work"}],
  "items": [
    {"contactId": 1, "name": "Ann \"A\" Lee", "groups": [1], "mobile": ["139 0000 0001"]},
    {"contactId": 2, "name": "Bo", "groups": [2], "mobile": ["139 0000 0002"]},
    {"contactId": 3, "name": "Cy", "groups": [1, 2]},
    {"contactId": 4, "name": "Di", "groups": [2], "mobile": ["139 0000 0004"]},
    {"contactId": 5, "name": "Ed", "groups": []}
  ]})";

struct FormPiece {
  std::string name;
  std::string sent;   // as on the wire
  std::string value;  // decoded
};

// The pieces of a form body in order; a leading '&' gives no piece.
std::vector<FormPiece> Pieces(const std::string& body) {
  std::vector<FormPiece> pieces;
  std::size_t start = body.rfind('&', 0) == 0 ? 1 : 0;
  while (start <= body.size()) {
    std::size_t end = body.find('&', start);
    if (end == std::string::npos) end = body.size();
    const std::string pair = body.substr(start, end - start);
    const std::size_t eq = pair.find('=');
    FormPiece piece{pair.substr(0, eq), eq == std::string::npos ? "" : pair.substr(eq + 1), ""};
    UrlUnescape(piece.sent, piece.value);
    pieces.push_back(piece);
    start = end + 1;
  }
  return pieces;
}

// The signature the service expects over the decoded pieces.
std::string ExpectedSignature(std::vector<FormPiece> pieces, const std::wstring& secrets) {
  std::erase_if(pieces, [](const FormPiece& p) { return p.name == "signature"; });
  std::sort(pieces.begin(), pieces.end(), [](const FormPiece& a, const FormPiece& b) { return a.name < b.name; });
  std::string base;
  for (const FormPiece& p : pieces) base += p.name + "=" + p.value;
  std::wstring digest;
  SHA1HexW(plat::FromUtf8(base) + secrets, digest);
  std::string hex = plat::ToUtf8(digest);
  std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return hex;
}

class ContactsApi : public LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    Tokens::Reset();
    Groups::Reset();
    Items::Reset();
  }

  void TearDown() override {
    EXPECT_TRUE(CIAdressOP::StopItemWorkers(15000));
    LoginTest::TearDown();
  }

  // The demo account's account-centre ticket, stored under "BrisaHao".
  static std::wstring CentreTicket() {
    tagOrvaneLoginShowRet ret;
    EXPECT_EQ(Login()->OrvaneLogin({L"", DemoAccountW(), DemoPasswordW()}, ret, nullptr, nullptr), 0);
    return ret.strSt;
  }

  // Access credentials of the demo account in the token table.
  static void SignedIn() {
    CentreTicket();
    tagAuthGetTokenRet ret;
    ASSERT_EQ(CIAdressOP::authGetToken({}, ret, nullptr, nullptr), 0);
    ASSERT_FALSE(ret.strAccessToken.empty());
  }

  static void PutContacts(const std::string& json) {
    ASSERT_EQ(PostHook("contacts", "account=" + DemoAccount(), json), "ok");
  }

  static std::wstring Stored(const wchar_t* domain) { return Login()->GetTokenByDomain(domain); }

  static std::vector<std::string> Names(const tagItemGetListRet& ret) {
    std::vector<std::string> names;
    for (const tagItemInfo& item : ret.items) names.push_back(plat::ToUtf8(item.name));
    return names;
  }

  // Waits (bounded) until the emulator has journaled count requests to path.
  static bool Arrived(const std::string& path, std::size_t count) {
    for (int i = 0; i < 500; ++i) {
      if (Requests(path).size() >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
};

struct OperationCase {
  const char* name;
  const char* path;
  std::function<int()> send;
  std::vector<std::string> sendOrder;  // before once and signature
  bool leadingAmpersand;
  bool withAccessSecret;
};

// Each request's body element by element: piece order, encoded values, the once value,
// the signature over the decoded values and the secrets, the header block.
TEST_F(ContactsApi, RequestBodies) {
  const std::wstring ticket = CentreTicket();
  tagItemGetListParam query;
  query.hasMobile = L"1";
  query.offset = L"0";
  const OperationCase cases[] = {
      {"token", kTokenPath, [] { tagAuthGetTokenRet r; return CIAdressOP::authGetToken({}, r, nullptr, nullptr); },
       {"ssoToken", "sdk_from", "app_key", "version"}, false, false},
      {"groups", kGroupPath, [] { tagGroupGetListRet r; return CIAdressOP::groupGetList({}, r, nullptr, nullptr); },
       {"sdk_from", "app_key", "access_token", "version"}, true, true},
      {"items", kItemPath,
       [&query] { tagItemGetListRet r; return CIAdressOP::itemGetList(query, r, nullptr, nullptr); },
       {"items", "sdk_from", "app_key", "access_token", "version"}, false, true},
  };
  for (const OperationCase& c : cases) {
    ASSERT_EQ(c.send(), 0) << c.name;
    const auto sent = Requests(c.path);
    ASSERT_EQ(sent.size(), 1u) << c.name;
    EXPECT_EQ(sent[0].scheme, "https") << c.name;
    EXPECT_EQ(sent[0].method, "POST") << c.name;
    EXPECT_EQ(sent[0].Header("Content-Type"), "application/x-www-form-urlencoded;charset=utf-8") << c.name;
    EXPECT_EQ(sent[0].Header("channel"), "vutasz_hybugklx") << c.name;
    EXPECT_EQ(sent[0].Header("Authorization"), "") << c.name;
    EXPECT_EQ(sent[0].body.rfind('&', 0) == 0, c.leadingAmpersand) << c.name;

    const std::vector<FormPiece> pieces = Pieces(sent[0].body);
    std::vector<std::string> order = c.sendOrder;
    order.insert(order.end(), {"once", "signature"});
    std::vector<std::string> names;
    std::map<std::string, FormPiece> byName;
    for (const FormPiece& p : pieces) {
      names.push_back(p.name);
      byName[p.name] = p;
    }
    EXPECT_EQ(names, order) << c.name;
    EXPECT_EQ(byName["version"].sent, "1%2E0") << c.name;
    EXPECT_EQ(byName["sdk_from"].value, c.withAccessSecret ? "java" : "dotnet") << c.name;
    EXPECT_EQ(byName["app_key"].value, plat::ToUtf8(ContactsApiSettings::AppKey())) << c.name;
    EXPECT_TRUE(std::regex_match(byName["once"].sent, std::regex(R"(\d{6}%2E\d{5})"))) << byName["once"].sent;
    EXPECT_TRUE(std::regex_match(byName["signature"].sent, std::regex("[0-9a-f]{40}"))) << c.name;
    const std::wstring secrets = ContactsApiSettings::AppSecret() + (c.withAccessSecret ? Stored(L"access_secret") : L"");
    EXPECT_EQ(byName["signature"].sent, ExpectedSignature(pieces, secrets)) << c.name;
    if (c.withAccessSecret) {
      EXPECT_EQ(byName["access_token"].value, plat::ToUtf8(Stored(L"access_token"))) << c.name;
    }
  }
  const auto token = Pieces(Requests(kTokenPath)[0].body);
  EXPECT_EQ(token[0].value, plat::ToUtf8(ticket));
  const auto items = Pieces(Requests(kItemPath)[0].body);
  EXPECT_EQ(items[0].value, R"({"hasMobile":"1","offset":"0"})");
  EXPECT_EQ(items[0].sent, "%7B%22hasMobile%22%3A%221%22%2C%22offset%22%3A%220%22%7D");
}

// Another once value gives another signature for the same parameters; an empty query is
// sent as items=null.
TEST_F(ContactsApi, OnceAndEmptyQuery) {
  SignedIn();
  tagGroupGetListRet groups;
  ASSERT_EQ(CIAdressOP::groupGetList({}, groups, nullptr, nullptr), 0);
  ASSERT_EQ(CIAdressOP::groupGetList({}, groups, nullptr, nullptr), 0);
  const auto sent = Requests(kGroupPath);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_NE(Pieces(sent[0].body)[4].sent, Pieces(sent[1].body)[4].sent);
  EXPECT_NE(Pieces(sent[0].body)[5].sent, Pieces(sent[1].body)[5].sent);
  tagItemGetListRet items;
  ASSERT_EQ(CIAdressOP::itemGetList({}, items, nullptr, nullptr), 0);
  EXPECT_EQ(Requests(kItemPath)[0].body.rfind("items=null&sdk_from=java&", 0), 0u);
}

// A ticket with an equals sign and a blank goes out encoded; the service signs it decoded,
// so the exchange still succeeds.
TEST_F(ContactsApi, TicketEncoding) {
  Login()->SetDomainToken(L"BrisaHao", L"a=b c");
  tagAuthGetTokenRet ret;
  EXPECT_EQ(CIAdressOP::authGetToken({}, ret, nullptr, nullptr), 21327);
  EXPECT_EQ(Requests(kTokenPath)[0].body.rfind("ssoToken=a%3Db%20c&sdk_from=dotnet&", 0), 0u);
}

// The token exchange stores the credentials; a refused one (unknown ticket, wrong key,
// wrong secret, an empty key or secret, for which the code has no value of its own) keeps
// those of the last accepted exchange.
TEST_F(ContactsApi, TokenExchange) {
  SignedIn();
  const std::wstring token = Stored(L"access_token"), secret = Stored(L"access_secret");
  EXPECT_EQ(token.rfind(L"AT-", 0), 0u);
  EXPECT_EQ(secret.size(), 32u);
  const struct {
    const char* name;
    const wchar_t* key;
    const wchar_t* value;
    const wchar_t* ticket;
    int result;
  } refusals[] = {
      {"unknown ticket", nullptr, nullptr, L"ST-none", 21327},
      {"unknown key", L"ContactsAppKey", L"00000000000000000000000000000000", nullptr, 21301},
      {"no key", L"ContactsAppKey", L"", nullptr, 21301},
      {"wrong secret", L"ContactsAppSecret", L"00000000000000000000000000000000", nullptr, 21302},
      {"no secret", L"ContactsAppSecret", L"", nullptr, 21302},
  };
  for (const auto& r : refusals) {
    if (r.ticket != nullptr) Login()->SetDomainToken(L"BrisaHao", r.ticket);
    const std::wstring shipped = r.key != nullptr ? CIConfig::GetConfigValue(r.key, L"SDK") : std::wstring();
    if (r.key != nullptr) Configure(r.key, r.value);
    tagAuthGetTokenRet ret;
    EXPECT_EQ(CIAdressOP::authGetToken({}, ret, nullptr, nullptr), r.result) << r.name;
    EXPECT_EQ(Stored(L"access_token"), token) << r.name;
    EXPECT_EQ(Stored(L"access_secret"), secret) << r.name;
    if (r.key != nullptr) Configure(r.key, shipped);
    CentreTicket();
  }
}

// The lists need the access token and its secret: an unknown token or a wrong secret is
// refused with the service's code and message.
TEST_F(ContactsApi, ListsCheckTheAccess) {
  SignedIn();
  const std::wstring secret = Stored(L"access_secret");
  Login()->SetDomainToken(L"access_secret", L"wrong");
  tagGroupGetListRet groups;
  EXPECT_EQ(CIAdressOP::groupGetList({}, groups, nullptr, nullptr), 21302);
  EXPECT_EQ(groups.strErrorMsg, L"refused");
  Login()->SetDomainToken(L"access_secret", secret);
  Login()->SetDomainToken(L"access_token", L"AT-unknown");
  tagItemGetListRet items;
  EXPECT_EQ(CIAdressOP::itemGetList({}, items, nullptr, nullptr), 21332);
  EXPECT_TRUE(items.items.empty());
}

// Groups and contacts of the seeded demo account (the second demo account first among them),
// non-ASCII names sent as \u escapes: names in UTF-8, their pinyin, normalised phones, group
// sizes.
TEST_F(ContactsApi, DemoContacts) {
  SignedIn();
  tagGroupGetListRet groups;
  ASSERT_EQ(CIAdressOP::groupGetList({}, groups, nullptr, nullptr), 0);
  ASSERT_EQ(groups.groups.size(), 2u);
  EXPECT_EQ(groups.groups[0].groupName, L"家人");
  EXPECT_EQ(groups.groups[0].totalCount, 2);
  EXPECT_EQ(groups.groups[1].groupName, L"Work");
  EXPECT_EQ(groups.groups[1].contactUserId, DemoAccountW());
  EXPECT_THAT(Requests(kItemPath), ::testing::IsEmpty());

  tagItemGetListRet items;
  ASSERT_EQ(CIAdressOP::itemGetList({}, items, nullptr, nullptr), 0);
  EXPECT_EQ(items.nTotalCount, 4);
  EXPECT_EQ(Names(items), (std::vector<std::string>{"李娜", "王芳", "Lena Berg", "Kai"}));
  EXPECT_EQ(items.items[0].phones, (std::vector<std::wstring>{plat::FromUtf8(Emu().DemoAccount2())}));
  EXPECT_EQ(items.items[0].groups, (std::vector<int>{1}));
  EXPECT_EQ(items.items[1].namePinyin, L" wang fang");
  EXPECT_EQ(items.items[1].phones, (std::vector<std::wstring>{L"13912345678"}));
  EXPECT_EQ(items.items[2].phones, (std::vector<std::wstring>{L"13712345678", L"01087654321"}));
  EXPECT_EQ(items.items[2].groups, (std::vector<int>{2}));
  EXPECT_EQ(items.items[3].contactId, L"1003");
}

// The query selects and pages: the service's total counts the selection before paging.
TEST_F(ContactsApi, QuerySelectsAndPages) {
  SignedIn();
  PutContacts(kFiveContacts);
  const struct {
    const char* name;
    std::function<void(tagItemGetListParam&)> set;
    std::vector<std::string> names;
    int total;
  } cases[] = {
      {"all", [](tagItemGetListParam&) {}, {"Ann \"A\" Lee", "Bo", "Cy", "Di", "Ed"}, 5},
      {"page", [](tagItemGetListParam& q) { q.offset = L"1"; q.rowCount = L"2"; }, {"Bo", "Cy"}, 5},
      {"group", [](tagItemGetListParam& q) { q.groupIds = {L"1"}; }, {"Ann \"A\" Lee", "Cy"}, 2},
      {"ids", [](tagItemGetListParam& q) { q.contactIds = {L"5", L"2"}; }, {"Bo", "Ed"}, 2},
      {"mobile", [](tagItemGetListParam& q) { q.hasMobile = L"1"; }, {"Ann \"A\" Lee", "Bo", "Di"}, 3},
  };
  for (const auto& c : cases) {
    tagItemGetListParam query;
    c.set(query);
    tagItemGetListRet ret;
    ASSERT_EQ(CIAdressOP::itemGetList(query, ret, nullptr, nullptr), 0) << c.name;
    EXPECT_EQ(Names(ret), c.names) << c.name;
    EXPECT_EQ(ret.nTotalCount, c.total) << c.name;
  }
}

// Asynchronous token and group requests go through the dispatcher: 0 at once, the callback
// later on another thread with the record and its user data.
TEST_F(ContactsApi, AsyncTokenAndGroups) {
  CentreTicket();
  int tokenData = 0, groupData = 0;
  tagAuthGetTokenRet unusedToken;
  ASSERT_EQ(CIAdressOP::authGetToken({}, unusedToken, AsCallback(&Tokens::On), &tokenData), 0);
  ASSERT_TRUE(Tokens::Wait());
  EXPECT_EQ(Tokens::Result(), 0);
  EXPECT_EQ(Tokens::Last().pUserData, &tokenData);
  EXPECT_EQ(Tokens::Last().strAccessToken, Stored(L"access_token"));
  EXPECT_NE(Tokens::Thread(), std::this_thread::get_id());
  EXPECT_TRUE(unusedToken.strAccessToken.empty());

  tagGroupGetListRet unusedGroups;
  ASSERT_EQ(CIAdressOP::groupGetList({}, unusedGroups, AsCallback(&Groups::On), &groupData), 0);
  ASSERT_TRUE(Groups::Wait());
  EXPECT_EQ(Groups::Result(), 0);
  EXPECT_EQ(Groups::Last().pUserData, &groupData);
  EXPECT_EQ(Groups::Last().groups.size(), 2u);
}

// With a callback the contact list runs on a worker of its own: 0 at once, the record
// untouched, and the callback on the worker with status 0, the service's code and the user
// data.
TEST_F(ContactsApi, AsyncContactList) {
  SignedIn();
  PutContacts(kFiveContacts);
  int userData = 0;
  tagItemGetListParam query;
  query.rowCount = L"2";
  tagItemGetListRet unused;
  ASSERT_EQ(CIAdressOP::itemGetList(query, unused, AsCallback(&Items::On), &userData), 0);
  EXPECT_EQ(unused.nErrorCode, -1);
  ASSERT_TRUE(Items::Wait());
  EXPECT_EQ(Items::Result(), 0);
  EXPECT_EQ(Items::Last().nErrorCode, 0);
  EXPECT_EQ(Items::Last().pUserData, &userData);
  EXPECT_EQ(Names(Items::Last()), (std::vector<std::string>{"Ann \"A\" Lee", "Bo"}));
  EXPECT_NE(Items::Thread(), std::this_thread::get_id());
}

// Transport failures: the synchronous forms return the status with the record untouched;
// the worker sends once more and, when that fails too, calls back with the status and an
// empty record; a queue that refuses gives -1 and no callback.
TEST_F(ContactsApi, TransportFailures) {
  SignedIn();
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Drop(kGroupPath).Always()));
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Drop(kItemPath).Always()));
  tagGroupGetListRet groups;
  const int status = CIAdressOP::groupGetList({}, groups, nullptr, nullptr);
  EXPECT_NE(status, 0);
  EXPECT_EQ(groups.nErrorCode, -1);

  int userData = 0;
  tagItemGetListRet unused;
  ASSERT_EQ(CIAdressOP::itemGetList({}, unused, AsCallback(&Items::On), &userData), 0);
  ASSERT_TRUE(Items::Wait());
  EXPECT_NE(Items::Result(), 0);
  EXPECT_EQ(Items::Last().nErrorCode, -1);
  EXPECT_TRUE(Items::Last().items.empty());
  EXPECT_EQ(Items::Last().pUserData, &userData);
  EXPECT_EQ(Requests(kItemPath).size(), 2u);

  CHttpX::StopReq(1);
  tagAuthGetTokenRet token;
  EXPECT_EQ(CIAdressOP::authGetToken({}, token, AsCallback(&Tokens::On), nullptr), -1);
  CHttpX::StopReq(0);
  EXPECT_EQ(Tokens::Calls(), 0);
}

// A reply that is not the service's form reads as -50, in every operation and form; the
// worker still reports status 0.
TEST_F(ContactsApi, ForeignReplies) {
  SignedIn();
  for (const char* path : {kTokenPath, kGroupPath, kItemPath}) {
    ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Code(path, 9000).Always()));
  }
  tagAuthGetTokenRet token;
  EXPECT_EQ(CIAdressOP::authGetToken({}, token, nullptr, nullptr), -50);
  tagGroupGetListRet groups;
  EXPECT_EQ(CIAdressOP::groupGetList({}, groups, nullptr, nullptr), -50);
  tagItemGetListRet items;
  EXPECT_EQ(CIAdressOP::itemGetList({}, items, nullptr, nullptr), -50);
  ASSERT_EQ(CIAdressOP::itemGetList({}, items, AsCallback(&Items::On), nullptr), 0);
  ASSERT_TRUE(Items::Wait());
  EXPECT_EQ(Items::Result(), 0);
  EXPECT_EQ(Items::Last().nErrorCode, -50);
}

// The owner stops a worker in the middle of its exchange with a bounded wait: a short bound
// runs out while the reply is delayed, a longer one sees it end; a stopped worker calls
// no callback.
TEST_F(ContactsApi, StopWorkersWithABound) {
  SignedIn();
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Delay(kItemPath, 1500)));
  tagItemGetListRet unused;
  ASSERT_EQ(CIAdressOP::itemGetList({}, unused, AsCallback(&Items::On), nullptr), 0);
  ASSERT_TRUE(Arrived(kItemPath, 1));
  EXPECT_FALSE(CIAdressOP::StopItemWorkers(50));
  EXPECT_TRUE(CIAdressOP::StopItemWorkers(15000));
  EXPECT_EQ(Items::Calls(), 0);
  EXPECT_EQ(Requests(kItemPath).size(), 1u);
}

using ContactsLog = ContactsApi;

// The log keeps sizes and codes: no contact, ticket, token or secret reaches it.
TEST_F(ContactsLog, PersonalDataStaysOut) {
  CLog::m_bStop = 0;
  CLog::Instance()->Init(L"contacts.log", LOG_TRACE);
  const std::wstring ticket = CentreTicket();
  tagAuthGetTokenRet token;
  ASSERT_EQ(CIAdressOP::authGetToken({}, token, nullptr, nullptr), 0);
  PutContacts(kFiveContacts);
  tagItemGetListRet unused;
  ASSERT_EQ(CIAdressOP::itemGetList({}, unused, AsCallback(&Items::On), nullptr), 0);
  ASSERT_TRUE(Items::Wait());
  tagGroupGetListRet groups;
  EXPECT_EQ(CIAdressOP::ParseGroupGetListRet(L"{\"groups\": [", groups), -50);
  const std::string path = plat::ToUtf8(CLog::Instance()->GetLogFilePath());
  CLog::StopLogInstance(nullptr);
  std::string log;
  for (int i = 0; i < 100 && log.find("stReader.parse") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    log = support::ReadFile(path);
  }
  EXPECT_THAT(log, HasSubstr("stReader.parse"));
  EXPECT_THAT(log, HasSubstr("GetItemList Return status 0"));
  for (const std::wstring& secret : {ticket, token.strAccessToken, token.strAccessSecret, ContactsApiSettings::AppSecret(),
                                     std::wstring(L"Lee"), std::wstring(L"139 0000")}) {
    EXPECT_THAT(log, Not(HasSubstr(plat::ToUtf8(secret))));
  }
}

}  // namespace
