#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/Text.h"
#include "server/src/adressop/IAdressOP.h"
#include "server/src/adressop/OpenApiForm.h"
#include "server/src/dispatch/CallbackCode.h"
#include "server/src/dispatch/DispatchTable.h"
#include "server/src/login/Login.h"

namespace {

std::string Narrow(const std::wstring& text) { return plat::ToUtf8(text); }

CLogin* TokenTable() { return CLogin::getLoginInstance(); }

void StoreCredentials(const std::wstring& token, const std::wstring& secret) {
  TokenTable()->SetDomainToken(L"access_token", token);
  TokenTable()->SetDomainToken(L"access_secret", secret);
}

// A contact list reply holding entries (JSON objects, already written).
std::wstring ItemsReply(const std::vector<std::wstring>& entries) {
  std::wstring reply = L"{\"error_code\":0,\"totalCount\":" + std::to_wstring(entries.size()) + L",\"items\":[";
  for (std::size_t i = 0; i < entries.size(); ++i) reply += (i ? L"," : L"") + entries[i];
  return reply + L"]}";
}

tagItemInfo OnlyItem(const std::wstring& entry) {
  tagItemGetListRet ret;
  EXPECT_EQ(CIAdressOP::ParseItemGetListRet(ItemsReply({entry}), ret), 0) << Narrow(entry);
  return ret.items.size() == 1 ? ret.items[0] : tagItemInfo{};
}

// The value encoder keeps the text up to its flag and percent-encodes the rest, every byte
// but ASCII letters and digits.
TEST(ContactsForm, ValueEncoding) {
  const struct {
    const wchar_t* text;
    const wchar_t* encoded;
  } cases[] = {
      {L"version=1.0", L"version=1%2E0"},
      {L"ssoToken=a b=c-d_e", L"ssoToken=a%20b%3Dc%2Dd%5Fe"},
      {L"a=", L"a="},
      {L"no flag", L""},
      {L"n=王", L"n=%E7%8E%8B"},
      {L"items={\"a\":\"1\",\"b\":\"2\"}", L"items=%7B%22a%22%3A%221%22%2C%22b%22%3A%222%22%7D"},
  };
  for (const auto& c : cases) EXPECT_EQ(CIAdressOP::UrlEncodeFromFlag(c.text, L"="), c.encoded) << Narrow(c.text);
}

// The base string sorts by name, leaves values unencoded and ends with the application
// secret, then the access secret when there is one; the signature is lower-case SHA-1.
TEST(ContactsForm, BaseStringAndSignature) {
  const std::wstring access = L"S2";
  const OpenApiParams params = {{L"version", L"1.0"}, {L"app_key", L"K"}, {L"once", L"1.2"}, {L"items", L"a b"}};
  EXPECT_EQ(OpenApiBaseString(params, L"S1", nullptr), L"app_key=Kitems=a bonce=1.2version=1.0S1");
  EXPECT_EQ(OpenApiBaseString(params, L"S1", &access), L"app_key=Kitems=a bonce=1.2version=1.0S1S2");
  EXPECT_EQ(OpenApiSignature(L"abc"), L"a9993e364706816aba3e25717850c26c9cd0d89d");
}

// The query is one compact JSON object of the non-empty members in byte order of their
// names, arrays for the id lists, UTF-8 text as it is; an empty query is "null".
TEST(ContactsForm, ItemsQuery) {
  tagItemGetListParam hasMobile;
  hasMobile.offset = L"0";
  hasMobile.hasMobile = L"1";
  tagItemGetListParam ids;
  ids.contactIds = {L"7", L"8"};
  ids.groupIds = {L"g"};
  ids.operatorText = L"李\"x";
  ids.unused = L"never";
  const struct {
    const char* name;
    tagItemGetListParam param;
    const wchar_t* json;
  } cases[] = {
      {"empty", {}, L"null"},
      {"two members", hasMobile, L"{\"hasMobile\":\"1\",\"offset\":\"0\"}"},
      {"arrays and escapes", ids, L"{\"contactIds\":[\"7\",\"8\"],\"groupIds\":[\"g\"],\"operator\":\"李\\\"x\"}"},
  };
  for (const auto& c : cases) EXPECT_EQ(CIAdressOP::ItemsJson(c.param), c.json) << c.name;
}

// Phone numbers keep their last eleven digits and nothing else.
TEST(ContactsReader, PhoneNumbers) {
  const struct {
    const wchar_t* number;
    const wchar_t* normalised;
  } cases[] = {
      {L"+86 139-1234-5678", L"13912345678"}, {L"12345", L"12345"}, {L"abc", L""},
      {L"0086(0)10 8765 4321 9", L"10876543219"}, {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(CIAdressOP::DealPhoneNo(c.number), c.normalised) << Narrow(c.number);
  std::vector<std::wstring> same = {L"1-2", L"x"};
  CIAdressOP::DealPhoneNoVec(same, same);
  EXPECT_EQ(same, (std::vector<std::wstring>{L"12", L""}));
}

// Only a reply with code 0 that holds both credentials replaces the stored ones; the record
// gets what the reply holds in every case.
TEST(ContactsReader, TokenReplies) {
  const std::wstring data = L"<data><expire_time>7200</expire_time><access_secret>NS</access_secret>"
                            L"<access_token>NT</access_token></data>";
  const struct {
    const char* name;
    std::wstring reply;
    int result;
    const wchar_t* token;  // in the record
    bool stored;
  } cases[] = {
      {"accepted", L"<auth_getToken_response><error_code>0</error_code>" + data + L"</auth_getToken_response>", 0,
       L"NT", true},
      {"no code", L"<auth_getToken_response>" + data + L"</auth_getToken_response>", 0, L"NT", true},
      {"refused with data", L"<auth_getToken_response><error_code>1001</error_code>" + data +
                                L"</auth_getToken_response>", 1001, L"NT", false},
      {"refused", L"<auth_getToken_response><error_code>21327</error_code></auth_getToken_response>", 21327, L"",
       false},
      {"empty secret", L"<auth_getToken_response><data><access_token>NT</access_token></data></auth_getToken_response>",
       0, L"NT", false},
      {"other root", L"<error_response><error_code>0</error_code>" + data + L"</error_response>", -50, L"", false},
      {"not XML", L"{}", -50, L"", false},
  };
  for (const auto& c : cases) {
    StoreCredentials(L"OT", L"OS");
    tagAuthGetTokenRet ret;
    EXPECT_EQ(CIAdressOP::ParseAuthGetTokenRet(c.reply, ret), c.result) << c.name;
    EXPECT_EQ(ret.nErrorCode, c.result) << c.name;
    EXPECT_EQ(ret.strAccessToken, c.token) << c.name;
    EXPECT_EQ(TokenTable()->GetTokenByDomain(L"access_token"), c.stored ? L"NT" : L"OT") << c.name;
    EXPECT_EQ(TokenTable()->GetTokenByDomain(L"access_secret"), c.stored ? L"NS" : L"OS") << c.name;
    if (c.stored) {
      EXPECT_EQ(ret.nExpireTime, 7200) << c.name;
    }
  }
}

// Group replies: members read by name whatever their order, the first 5000 groups, and -50
// for a reply that is not JSON or whose root is not an object.
TEST(ContactsReader, GroupReplies) {
  tagGroupGetListRet ret;
  ASSERT_EQ(CIAdressOP::ParseGroupGetListRet(
                L"{\"groups\":[{\"groupName\":\"家人\",\"groupId\":\"1\",\"isFake\":1,\"totalCount\":3,"
                L"\"createTime\":\"2024-05-01\",\"contactUserId\":\"u\"},{\"groupId\":\"2\"}],"
                L"\"error_code\":7,\"error_msg\":\"m\\\"x\"}",
                ret),
            7);
  EXPECT_EQ(ret.strErrorMsg, L"m\"x");
  ASSERT_EQ(ret.groups.size(), 2u);
  EXPECT_EQ(ret.groups[0].groupName, L"家人");
  EXPECT_EQ(ret.groups[0].isFake, 1);
  EXPECT_EQ(ret.groups[0].totalCount, 3);
  EXPECT_EQ(ret.groups[0].createTime, L"2024-05-01");
  EXPECT_EQ(ret.groups[0].contactUserId, L"u");
  EXPECT_EQ(ret.groups[1].groupName, L"");

  std::wstring many = L"{\"groups\":[";
  for (int i = 0; i < 6000; ++i) many += (i ? L",{\"groupId\":\"" : L"{\"groupId\":\"") + std::to_wstring(i) + L"\"}";
  tagGroupGetListRet first;
  EXPECT_EQ(CIAdressOP::ParseGroupGetListRet(many + L"]}", first), 0);
  ASSERT_EQ(first.groups.size(), 5000u);
  EXPECT_EQ(first.groups.back().groupId, L"4999");

  for (const wchar_t* bad : {L"[{\"groupId\":\"1\"}]", L"not json", L"\"text\""}) {
    tagGroupGetListRet none;
    EXPECT_EQ(CIAdressOP::ParseGroupGetListRet(bad, none), -50) << Narrow(bad);
    EXPECT_EQ(none.nErrorCode, -50);
    EXPECT_TRUE(none.groups.empty());
  }
  tagGroupGetListRet odd;
  EXPECT_EQ(CIAdressOP::ParseGroupGetListRet(L"{\"error_code\":\"x\",\"groups\":{\"a\":1}}", odd), 0);
  EXPECT_TRUE(odd.groups.empty());
}

// The display name: the composed name parts when longer than "name", else "name", else the
// nickname; cut to 100 characters.
TEST(ContactsReader, DisplayNames) {
  const std::wstring longName(150, L'n');
  const struct {
    std::wstring entry;
    std::wstring name;
  } cases[] = {
      {L"{\"name\":\"Li\",\"familyName\":\"Zhang\",\"givenName\":\"San\"}", L"ZhangSan"},
      {L"{\"name\":\"Li Ming Hua\",\"familyName\":\"Li\",\"middleName\":\"M\",\"givenName\":\"H\"}", L"Li Ming Hua"},
      {L"{\"nickName\":\"Kai\"}", L"Kai"},
      {L"{\"name\":\"" + longName + L"\"}", longName.substr(0, 100)},
      {L"{\"familyName\":\"王\",\"givenName\":\"芳\",\"name\":\"王\"}", L"王芳"},
  };
  for (const auto& c : cases) EXPECT_EQ(OnlyItem(c.entry).name, c.name) << Narrow(c.entry);
}

// Texts come out as the JSON reader unescapes them: an escaped quote, backslash or slash
// stays in the name, and \u escapes (surrogate pairs too) become their characters.
TEST(ContactsReader, EscapedNames) {
  const struct {
    const wchar_t* entry;
    const wchar_t* name;
  } cases[] = {
      {L"{\"name\":\"O\\\"Neil\"}", L"O\"Neil"},
      {L"{\"name\":\"a\\\\b\\/c\"}", L"a\\b/c"},
      {L"{\"name\":\"\\u738b\\u82b3\"}", L"王芳"},
      {L"{\"name\":\"\\ud83d\\ude00 Zoe\"}", L"\U0001F600 Zoe"},
      {L"{\"name\":\"Jos\u00e9\"}", L"Jos\u00e9"},
  };
  for (const auto& c : cases) EXPECT_EQ(OnlyItem(c.entry).name, c.name) << Narrow(c.entry);
}

// Ids, groups and phones: numbers and texts for ids, every phone array in its fixed order
// after "mobile", an empty entry kept for a number without digits.
TEST(ContactsReader, ContactFields) {
  const tagItemInfo item = OnlyItem(
      L"{\"contactId\":42,\"groups\":[3,\"17x\",\"y\"],\"carTel\":[\"9\"],\"tel\":[\"0755 2345 6789\"],"
      L"\"mobile\":[\"+86 139-1234-5678\",\"none\"],\"workMobile\":[\"2\"],\"homeMobile\":[\"3\"],"
      L"\"otherMobile\":[\"4\"],\"iphone\":[\"5\"],\"workTel\":[\"6\"],\"homeTel\":[\"7\"],\"otherTel\":[\"8\"],"
      L"\"shortTelNum\":[\"61\"],\"nickName\":\"n\",\"middleName\":\"m\"}");
  EXPECT_EQ(item.contactId, L"42");
  EXPECT_EQ(item.groups, (std::vector<int>{3, 17, 0}));
  EXPECT_EQ(item.phones, (std::vector<std::wstring>{L"13912345678", L"", L"2", L"3", L"4", L"5", L"75523456789",
                                                    L"6", L"7", L"8", L"61", L"9"}));
  EXPECT_EQ(item.nickName, L"n");
  EXPECT_EQ(item.middleName, L"m");
  EXPECT_EQ(OnlyItem(L"{\"contactId\":\"c-1\"}").contactId, L"c-1");
  EXPECT_EQ(OnlyItem(L"{\"contactId\":1.5}").contactId, L"");
}

// An entry with a member of an unexpected type is left out; the others are read; the
// first 5000 entries count and the root must be an object.
TEST(ContactsReader, UnreadableEntriesAndLimits) {
  tagItemGetListRet ret;
  EXPECT_EQ(CIAdressOP::ParseItemGetListRet(
                ItemsReply({L"{\"name\":\"a\"}", L"{\"name\":\"b\",\"mobile\":[139]}", L"{\"name\":\"c\",\"tel\":{}}",
                            L"{\"name\":{}}", L"{\"name\":\"d\",\"groups\":[{}]}", L"7", L"{\"name\":\"e\"}"}),
                ret),
            0);
  ASSERT_EQ(ret.items.size(), 2u);
  EXPECT_EQ(ret.items[0].name, L"a");
  EXPECT_EQ(ret.items[1].name, L"e");
  EXPECT_EQ(ret.nTotalCount, 7);

  std::vector<std::wstring> many(5001, L"{\"name\":\"x\"}");
  tagItemGetListRet limited;
  EXPECT_EQ(CIAdressOP::ParseItemGetListRet(ItemsReply(many), limited), 0);
  EXPECT_EQ(limited.items.size(), 5000u);

  for (const wchar_t* bad : {L"[]", L"{", L"{\"items\":[{\"name\":\"a\"}]"}) {
    tagItemGetListRet none;
    EXPECT_EQ(CIAdressOP::ParseItemGetListRet(bad, none), -50) << Narrow(bad);
    EXPECT_TRUE(none.items.empty());
  }
}

// Pinyin goes by batches of 80 names: a batch with a CJK name gives every contact a blank
// per character (with the reading where there is one); a batch without leaves it empty.
TEST(ContactsReader, PinyinByBatch) {
  std::vector<std::wstring> entries(160, L"{\"name\":\"Al\"}");
  entries[3] = L"{\"name\":\"王芳x\"}";
  tagItemGetListRet ret;
  ASSERT_EQ(CIAdressOP::ParseItemGetListRet(ItemsReply(entries), ret), 0);
  ASSERT_EQ(ret.items.size(), 160u);
  EXPECT_EQ(ret.items[3].namePinyin, L" wang fang ");
  EXPECT_EQ(ret.items[0].namePinyin, L"  ");
  EXPECT_EQ(ret.items[79].namePinyin, L"  ");
  EXPECT_EQ(ret.items[80].namePinyin, L"");
  EXPECT_EQ(ret.items[159].namePinyin, L"");
}

// The dispatcher has the rows of the three operations.
TEST(ContactsRows, EveryOperationHasItsRow) {
  for (int code : {EN_IADRESSOP_AUTH_GETTOKEN, EN_IADRESSOP_GROUP_GETLIST, EN_IADRESSOP_ITEM_GETLIST}) {
    EXPECT_NE(CDispatchTable::Find(code), nullptr) << code;
  }
}

}  // namespace
