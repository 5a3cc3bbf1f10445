#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <openssl/sha.h>

#include <string>
#include <vector>

#include "families/AccountWire.h"
#include "plat/Folders.h"
#include "plat/Ini.h"
#include "plat/Text.h"
#include "server/src/aas/Aas.h"
#include "server/src/aas/AasServiceInits.h"
#include "server/src/config/IConfig.h"
#include "server/src/aas/LoginReplyMask.h"
#include "server/src/aas/SystemInfo.h"
#include "server/src/log/Log.h"
#include "service/LogFixture.h"
#include "support/TempHome.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::wstring W(const std::string& text) { return plat::FromUtf8(text); }

std::wstring SdkFile() { return W(plat::JoinPath(plat::ProgramDir(), "sdkconfig.ini")); }
std::wstring VrxFile() { return W(plat::JoinPath(plat::ProgramDir(), "Config.ini")); }

std::wstring Sdk(const wchar_t* key) { return plat::IniGetString(SdkFile(), L"SDK", key); }

// A fresh home for every test, the account class set up as the flat API sets it up.
class AasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CIConfig::SetConfigDir(L"");
    CIConfig::SetUserType(0);
    Reload();
  }
  // The key pool's filler must not outlive the test's home.
  void TearDown() override { CAas::ShutDown(); }

  static void Reload() {
    CIConfig::InitConfigParam(nullptr);
    tagConfigParam config = *CIConfig::GetConfigParam();
    config.IsLoginChatraMode = 0;
    CIConfig::InitConfigParam(&config);
  }

  static void SetSdk(const wchar_t* key, const std::wstring& value) {
    plat::IniSetString(SdkFile(), L"SDK", key, value);
    Reload();
  }

  support::TempHome home_;
};

struct SchemeCase {
  const wchar_t* address;
  const wchar_t* entry;
  int http;
  bool hasScheme;
};

// The scheme rule: a scheme decides; else the port by entry (OSE 19999/80 plain, 18443/443
// TLS; XMPP and BOSH always plain; 80 plain for all); a bare host is plain; a comma cuts
// the address before the port is read.
TEST(AasAddress, SchemeRule) {
  const SchemeCase cases[] = {
      {L"10.0.0.1:19999", L"OSE", 1, false},       {L"10.0.0.1:18443", L"OSE", 0, false},
      {L"10.0.0.1:443", L"OSE", 0, false},         {L"10.0.0.1:8443", L"OSE", 0, false},
      {L"10.0.0.1:8080", L"MARKET", 0, false},     {L"10.0.0.1:80", L"MARKET", 1, false},
      {L"10.0.0.1:8443", L"IMP_BOSH", 1, false},   {L"10.0.0.1:5222", L"IMP_XMPP", 1, false},
      {L"host.example", L"OSE", 1, false},         {L"HTTPS://a.example:80/x", L"OSE", 0, true},
      {L"Http://a.example:443", L"MARKET", 1, true}, {L"a.example,b:80", L"MARKET", 1, false},
      {L"a.example:8443,b:80", L"MARKET", 0, false}, {L"a.example:x", L"MARKET", 0, false},
  };
  for (const SchemeCase& c : cases) {
    bool hasScheme = !c.hasScheme;
    EXPECT_EQ(CAas::IsHttp(c.address, c.entry, hasScheme), c.http) << plat::ToUtf8(c.address);
    EXPECT_EQ(hasScheme, c.hasScheme) << plat::ToUtf8(c.address);
  }
  bool untouched = true;
  EXPECT_EQ(CAas::IsHttp(L"", L"OSE", untouched), 0);
  EXPECT_TRUE(untouched);
}

// The path rule keeps what follows the host.
TEST(AasAddress, PathRule) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"http://h:80/a/b", L"/a/b"}, {L"http://h:80", L""}, {L"h:80", L""}, {L"", L""},
      {L"http:///a", L""},           {L"x/", L""},          {L"https://h/a?q=1", L"/a?q=1"},
  };
  for (const auto& [address, path] : cases) EXPECT_EQ(CAas::GetHTTP(address), path) << plat::ToUtf8(address);
}

// Addresses without a scheme get one and keep the stored path of their key; a scheme
// change reads the other key's path, which may be missing.
TEST_F(AasTest, AddressWritesKeepStoredPaths) {
  plat::IniSetString(SdkFile(), L"SDK", L"OSE_HTTP", L"http://old:80/lumoraApp");
  plat::IniSetString(SdkFile(), L"SDK", L"OSE_HTTPS", L"https://old:443/secure");
  std::wstring address = L"10.1.1.1:19999";
  CAas::UpdateConfig(address, L"OSE", true, false);
  EXPECT_EQ(Sdk(L"OSE_HTTP"), L"http://10.1.1.1:19999/lumoraApp");
  address = L"10.1.1.1:8443";
  CAas::UpdateConfig(address, L"OSE", true, false);
  EXPECT_EQ(Sdk(L"OSE_HTTPS"), L"https://10.1.1.1:8443/secure");
  address = L"HTTPS://new.example:443";
  CAas::UpdateConfig(address, L"MARKET", true, false);
  EXPECT_EQ(Sdk(L"MARKET_HTTPS"), L"HTTPS://new.example:443");
  address = L"new.example:80/own,second:80";
  CAas::UpdateConfig(address, L"REPORT", true, false);
  EXPECT_EQ(Sdk(L"REPORT_HTTP"), L"http://new.example:80/own");
}

// An empty table field is filled back from the stored entry (_HTTP first) and nothing is
// written; an empty portal or idvault address touches none of their Config.ini keys, and
// their addresses are stored as given.
TEST_F(AasTest, EmptyFieldsReadBack) {
  plat::IniSetString(SdkFile(), L"SDK", L"OSE_HTTP", L"http://plain:80/lumoraApp");
  plat::IniSetString(SdkFile(), L"SDK", L"EDIT_HTTPS", L"https://kept:443/edit");
  tagServerinfo table;
  table.strMarketurl = L"m.example:80";
  CAas::UpdateConfig(table);
  EXPECT_EQ(table.strRifurl, L"http://plain:80/lumoraApp");
  EXPECT_EQ(table.strEditurl, L"https://kept:443/edit");
  EXPECT_EQ(Sdk(L"EDIT_HTTP"), L"");
  EXPECT_EQ(Sdk(L"MARKET_HTTP"), L"http://m.example:80");
  EXPECT_TRUE(table.strPortalurl.empty());
  EXPECT_EQ(plat::IniGetString(VrxFile(), L"VRX", L"PORTAL_HTTP"), L"");
  table.strPortalurl = L"https://portal.example/p";
  table.strIdvaulturl = L"id.example:8443";
  CAas::UpdateConfig(table);
  for (const wchar_t* key : {L"PORTAL_HTTP", L"OUTLOINK_HTTP", L"FREEENLARGE_HTTP"})
    EXPECT_EQ(plat::IniGetString(VrxFile(), L"VRX", key), L"https://portal.example/p");
  EXPECT_EQ(plat::IniGetString(W(plat::JoinPath(plat::ProgramDir(), "config.ini")), L"VRX", L"CREATEUSER_HTTP"),
            L"id.example:8443");
}

struct UnusedAddressCase {
  const wchar_t* entry;
  const wchar_t* address;
  const wchar_t* allowPlain;
  const wchar_t* key;  // where it lands
  bool logged;
};

// An address the table hands out that will not be used is logged with its key: one under a
// key the configuration does not read, plain HTTP for requests that go over HTTPS only.
TEST_F(AasTest, UnusedAddressesAreLogged) {
  const UnusedAddressCase cases[] = {
      {L"OSE", L"http://ose1.example:80/lumoraApp", L"0", L"OSE_HTTP", true},
      {L"OSE", L"http://ose2.example:80/lumoraApp", L"1", L"OSE_HTTP", false},
      {L"OSE", L"https://ose3.example/lumoraApp", L"0", L"OSE_HTTPS", false},
      {L"REPORT", L"https://report1.example", L"0", L"REPORT_HTTPS", true},
      {L"REPORT", L"report2.example:80", L"1", L"REPORT_HTTP", true},
      {L"MARKET", L"market1.example:80", L"0", L"MARKET_HTTP", false},
      {L"MARKET", L"https://market2.example", L"0", L"MARKET_HTTPS", true},
      {L"CAL", L"cal1.example:8443", L"0", L"CAL_HTTPS", true},
      {L"EDIT", L"https://edit1.example", L"0", L"EDIT_HTTPS", false},
  };
  SetSdk(L"IsLogEncode", L"0");
  CLog::m_bStop = 0;
  CLog::Instance()->Init(L"aas-address.log", LOG_TRACE);
  for (const UnusedAddressCase& c : cases) {
    SetSdk(L"AllowPlainHttp", c.allowPlain);
    std::wstring address = c.address;
    CAas::UpdateConfig(address, c.entry, true, false);
  }
  QS_LOG(LOG_INFO, "AasTest", L"marker");
  const std::string path = plat::ToUtf8(CLog::Instance()->GetLogFilePath());
  CLog::StopLogInstance(nullptr);
  const std::string log = WaitForFileText(path, "marker");
  ASSERT_THAT(log, HasSubstr("marker"));
  for (const UnusedAddressCase& c : cases) {
    const std::string line = plat::ToUtf8(std::wstring(c.key) + L"=" + c.address + L" is not used");
    EXPECT_EQ(log.find(line) != std::string::npos, c.logged) << line;
    EXPECT_FALSE(Sdk(c.key).empty()) << "written all the same: " << line;
  }
}

// Server addresses that could not be URLs, or would break the file, are not written.
TEST_F(AasTest, UnusableAddressesAreRefused) {
  for (const wchar_t* address : {L"evil.example:80\r\nOSE_HTTPS=x", L"a b:80", L"a\"b:80", L"a<b>:80"}) {
    std::wstring copy = address;
    CAas::UpdateConfig(copy, L"EDIT", true, false);
    EXPECT_EQ(Sdk(L"EDIT_HTTP"), L"") << plat::ToUtf8(address);
  }
}

TEST_F(AasTest, TableVersion) {
  EXPECT_EQ(CAas::UpdateSrvInfoVer(L""), 0);
  EXPECT_EQ(Sdk(L"SrvInfoVer"), L"");
  EXPECT_NE(CAas::UpdateSrvInfoVer(L"7"), 0);
  EXPECT_EQ(Sdk(L"SrvInfoVer"), L"7");
}

// Pairs of digits and capitals become bytes; other characters keep their half's previous
// value; an odd length is refused.
TEST(AasPlainLogin, BinaryToStr) {
  const std::pair<const char*, std::string> cases[] = {
      {"0A", std::string(1, '\x0A')}, {"0a", std::string(1, '\0')}, {"FF10", "\xFF\x10"},
      {"1Fz0", "\x1F\x10"},           {"ZZ", std::string(1, static_cast<char>((35 * 16 + 35) % 256))}};
  for (const auto& [hex, bytes] : cases) {
    std::string out;
    EXPECT_TRUE(CAas::BinaryToStr(hex, out)) << hex;
    EXPECT_EQ(out, bytes) << hex;
  }
  std::string out;
  EXPECT_FALSE(CAas::BinaryToStr("ABC", out));
}

// The client's decryption agrees with the account server's encryption: the key text of
// pin type "9" and of the others differ, and fill bytes stay at the end.
TEST(AasReplyCrypto, HttpsReplyKeysAgreeWithTheServer) {
  const std::string doc = "<root><return>0</return></root>";
  for (const char* pin : {"9", "0", "8"}) {
    const std::string hex = emu::EncryptZeroFilledHex(emu::HttpsReplyKey("CRED", pin), doc);
    const std::wstring plain = CAas::decodeAASLoginBody(W(hex), L"CRED", L"Gk7w&tbH!p", W(pin));
    ASSERT_EQ(plain.size(), 32u) << pin;
    EXPECT_EQ(plain.substr(0, doc.size()), W(doc)) << pin;
    EXPECT_EQ(plain.find_first_not_of(L'\0', doc.size()), std::wstring::npos) << pin;
  }
  const std::string hex = emu::EncryptZeroFilledHex(emu::HttpsReplyKey("CRED", "9"), doc);
  EXPECT_NE(CAas::decodeAASLoginBody(W(hex), L"CRED", L"Gk7w&tbH!p", L"0").substr(0, doc.size()), W(doc));
}

// The plain log-in: the digest covers the whole password's UTF-8 bytes, and the reply key
// is the one the server derives.
TEST_F(AasTest, PlainLoginKeysAgreeWithTheServer) {
  CAas::SetUserPsw(L"13800138000", L"pässwörd-long");
  EXPECT_EQ(CAas::PlainReplyKey(), emu::PlainReplyKey("pässwörd-long"));
  SetSdk(L"PlainLoginKeyText", L"other");
  EXPECT_NE(CAas::PlainReplyKey(), emu::PlainReplyKey("pässwörd-long"));
}

// The plain log-in reply: -1 for nothing, the server's code, -1 for an odd length, -21 for
// text that does not decrypt to a "root" document; only a "root" document is stored.
TEST_F(AasTest, PlainLoginReplies) {
  std::vector<std::wstring> seen;
  static std::vector<std::wstring>* calls = nullptr;
  calls = &seen;
  CAasServiceInits::Hook(AasService::User, [](const std::wstring& account, const std::wstring&, const std::wstring&,
                                              const std::wstring&, const std::wstring&) { calls->push_back(account); });
  CAas::SetUserPsw(L"u1", L"secret");
  EXPECT_EQ(CAas::ParseLoginRet(L""), -1);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(CAas::ParseLoginRet(L"<root><return>9103</return></root>"), 9103);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(CAas::ParseLoginRet(L"0A1"), -1);
  const std::string wrongKey = emu::EncryptZeroFilledHex(emu::PlainReplyKey("other"), "<root><retsecinf>T</retsecinf></root>");
  EXPECT_EQ(CAas::ParseLoginRet(W(wrongKey)), -21);
  const std::string good = emu::EncryptZeroFilledHex(emu::PlainReplyKey("secret"),
                                                     "<root><retsecinf>TOK</retsecinf><appAddress>https://a/x</appAddress></root>");
  EXPECT_EQ(CAas::ParseLoginRet(W(good)), 0);
  tagConfigParam config = *CIConfig::GetConfigParam();
  config.IsLoginChatraMode = 1;
  CIConfig::InitConfigParam(&config);
  EXPECT_EQ(CAas::GetToken(), L"TOK");
  EXPECT_EQ(CAas::GetAppAddress(), L"https://a/x");
  CAasServiceInits::Hook(AasService::User, nullptr);
}

TEST(AasSafeBox, LockPasswordDigest) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(""), 0, digest);
  std::wstring expected;
  for (unsigned char b : digest) expected += W(std::string(1, "0123456789ABCDEF"[b >> 4]) + "0123456789ABCDEF"[b & 15]);
  EXPECT_EQ(CAas::LockPasswordDigest(L""), expected);
  EXPECT_EQ(CAas::LockPasswordDigest(L"1234").size(), 64u);
}

struct PlainReplyCase {
  const char* name;
  const char* reply;
  bool secure;
  int result;
  bool version;
  const wchar_t* ticket;
};

// Plain replies of either road: the code is the result and nothing else is stored; a
// client-version block counts only over HTTPS; a ticket comes from "serverinfo" after
// "return"; a plain "return" 0 carries no token, so it is a success without token (1).
TEST_F(AasTest, PlainLoginReplyCodes) {
  const std::wstring token = CAas::GetToken();
  const PlainReplyCase cases[] = {
      {"upgrade over https", "<root><return>9434</return><clientVersion><version>2.0</version><url>u</url>"
                             "</clientVersion></root>", true, 9434, true, L""},
      {"upgrade over http", "<root><return>9434</return><clientVersion><version>2.0</version></clientVersion></root>",
       false, 9434, false, L""},
      {"version before return", "<root><clientVersion><version>2.0</version></clientVersion><return>9434</return></root>",
       true, 9434, false, L""},
      {"ticket", "<root><return>9103</return><serverinfo><tmpTicket>T1</tmpTicket><gateID>G</gateID></serverinfo></root>",
       false, 9103, false, L"T1"},
      {"plain success over https", "<root><return>0</return><token>X</token></root>", true, 1, false, L""},
      {"plain success over http", "<root><return>0</return></root>", false, 1, false, L""},
  };
  for (const PlainReplyCase& c : cases) {
    ThirdPartyAasLoginRsp rsp;
    EXPECT_EQ(CAas::ParseThirdLogin(c.reply, L"HTTP/1.1 200 OK\r\n", rsp, c.secure, L""), c.result) << c.name;
    EXPECT_EQ(rsp.serverInfo.bClientVersion, c.version) << c.name;
    EXPECT_EQ(rsp.serverInfo.strVersion, c.version ? L"2.0" : L"") << c.name;
    EXPECT_EQ(rsp.strTmpTicket, c.ticket) << c.name;
    EXPECT_TRUE(rsp.strToken.empty()) << c.name;
  }
  EXPECT_EQ(CAas::GetToken(), token);
}

// Decrypted HTTPS replies: 200059509 gives -21, another code -1, no token 1 with the rest
// stored, a token 0; an empty reply cannot be decrypted.
TEST_F(AasTest, DecryptedReplyCodes) {
  ThirdPartyAasLoginPara para;
  para.strAccount = L"13800000001";
  para.strPassword = L"pw";
  para.strPintype = L"9";
  std::wstring body;
  CAas::CreatePartyLoginBody(body, para);
  const std::string credential = plat::ToUtf8(CAas::GetToken());
  const auto encrypt = [&](const std::string& doc) { return emu::EncryptZeroFilledHex(emu::HttpsReplyKey(credential, "9"), doc); };
  ThirdPartyAasLoginRsp rsp;
  EXPECT_EQ(CAas::ParseThirdLogin(encrypt("<root><return>200059509</return></root>"), L"", rsp, true, L""), -21);
  EXPECT_EQ(CAas::ParseThirdLogin(encrypt("<root><return>1</return></root>"), L"", rsp, true, L""), -1);
  EXPECT_EQ(CAas::ParseThirdLogin(encrypt("<other><return>0</return></other>"), L"", rsp, true, L""), -1);
  EXPECT_EQ(CAas::ParseThirdLogin("", L"", rsp, true, L""), -1);
  EXPECT_EQ(CAas::ParseThirdLogin(
                encrypt("<root><token>early</token><return>0</return><userid>U</userid><account>13800000001</account>"
                        "<provCode>20</provCode><srvInfoVer>3</srvInfoVer></root>"),
                L"", rsp, true, L""),
            1);
  EXPECT_EQ(rsp.strUserid, L"U");
  EXPECT_EQ(Sdk(L"provCode"), L"20");
  EXPECT_EQ(Sdk(L"SrvInfoVer"), L"3");
  EXPECT_EQ(CAas::GetUserID(), L"U");
}

// Credential elements of a decrypted reply never reach the log line.
TEST(AasLog, MasksCredentials) {
  const std::wstring masked = MaskLoginReply(
      L"<root><return>0</return><token>TOPSECRET</token><userExtInfo><accessToken>AT1</accessToken>"
      L"<tmpTicket>TT</tmpTicket></userExtInfo><svnpwd>S</svnpwd><imspwd>I</imspwd><extSecInfo>E</extSecInfo>"
      L"<userid>kept</userid><token>second</token></root>");
  for (const wchar_t* secret : {L"TOPSECRET", L"AT1", L"TT", L">S<", L">I<", L">E<", L"second"})
    EXPECT_THAT(masked, Not(HasSubstr(secret)));
  EXPECT_THAT(masked, HasSubstr(L"<userid>kept</userid>"));
  EXPECT_THAT(MaskLoginReply(L"<token>cut off"), Not(HasSubstr(L"cut off")));
}

struct ParserCase {
  const wchar_t* reply;
  int result;
  const wchar_t* first;
  const wchar_t* second;
};

// Token refresh and ticket read their children in any order; without "root" -50.
TEST_F(AasTest, TokenRefreshAndTicketReplies) {
  const ParserCase refresh[] = {
      {L"<root><expiretime>7200</expiretime><token>T</token><return>0</return></root>", 0, L"T", L""},
      {L"<root><return>5</return><accessToken>A</accessToken><expiretime>soon</expiretime></root>", 5, L"", L"A"},
      {L"not xml", -50, L"", L""},
  };
  for (const ParserCase& c : refresh) {
    tagAuthTokenRefreshRet ret;
    EXPECT_EQ(CAas::ParseAuthTokenRefresh(c.reply, ret), c.result) << plat::ToUtf8(c.reply);
    EXPECT_EQ(ret.strToken, c.first);
    EXPECT_EQ(ret.strAccessToken, c.second);
  }
  EXPECT_EQ(CAas::GetBASE64Token(), L"A");
  tagThirPassScripRet ticket;
  EXPECT_EQ(CAas::ParsePassScrip(L"<root><desc>d</desc><tmpTicket>TK</tmpTicket><return>0</return></root>", ticket), 0);
  EXPECT_EQ(ticket.strTmpTicket, L"TK");
  EXPECT_EQ(ticket.strDesc, L"d");
}

// The access token is stored protected and read back after a restart; empty text changes
// neither memory nor file.
TEST_F(AasTest, AccessTokenIsStoredProtected) {
  CAas::SetBASE64Token(L"access-1");
  CAas::SetBASE64Token(L"");
  const std::wstring stored = Sdk(L"BASE64Token");
  EXPECT_FALSE(stored.empty());
  EXPECT_THAT(stored, Not(HasSubstr(L"access-1")));
  EXPECT_EQ(CAas::GetBASE64Token(), L"access-1");
}

// Log-out: "desc" only after "return"; no "return" gives -50 and an empty record.
TEST(AasParsers, Logout) {
  ThirdPartyAasLogoutRsp rsp;
  EXPECT_EQ(CAas::ParseThirdLogout(L"<root><desc>d</desc><return>0</return></root>", rsp), 0);
  EXPECT_EQ(rsp.strDesc, L"");
  ThirdPartyAasLogoutRsp empty;
  EXPECT_EQ(CAas::ParseThirdLogout(L"<root><desc>d</desc></root>", empty), -50);
  EXPECT_TRUE(empty.strReturn.empty() && empty.strDesc.empty());
}

// Password change replies: "0" keeps the description; any other text (even "00") copies
// "desc"; no "root" gives "-1" and the reply after the fixed text.
TEST(AasParsers, ModifyPassword) {
  const struct {
    const wchar_t* reply;
    int number;
    const wchar_t* code;
    const wchar_t* desc;
  } cases[] = {
      {L"<root><return>0</return><desc>ok</desc></root>", 0, L"0", L""},
      {L"<root><return>20020</return><desc>bad</desc></root>", 20020, L"20020", L"bad"},
      {L"<root><return>00</return><desc>zz</desc></root>", 0, L"00", L"zz"},
      {L"oops", -1, L"-1", L"返回结果没有rootoops"},
  };
  for (const auto& c : cases) {
    ResultOfModifyPwd ret;
    EXPECT_EQ(CAas::ParseModifyUserPwdResult(c.reply, ret), c.number);
    EXPECT_EQ(ret.strResultCode, c.code);
    EXPECT_EQ(ret.strDesc, c.desc);
  }
}

// Connection test, version check and verify code replies.
TEST(AasParsers, ConnectionVersionAndVerifyCode) {
  EXPECT_EQ(CAas::ParseInternerServer(L"<root><return>0</return></root>"), 0);
  EXPECT_EQ(CAas::ParseInternerServer(L"<root/>"), 0);
  EXPECT_EQ(CAas::ParseInternerServer(L"<html>"), -50);
  tagCheckVersionRet version;
  version.md5 = L"stale";
  EXPECT_EQ(CAas::ParseCheckClientVersion(L"<root><return>0</return></root>", version), 0);
  EXPECT_EQ(version.bClientVersion, 0);
  EXPECT_EQ(version.md5, L"stale");
  EXPECT_EQ(CAas::ParseCheckClientVersion(
                L"<root><return>0</return><clientVersion><url>u</url><version>2</version></clientVersion></root>", version),
            0);
  EXPECT_EQ(version.bClientVersion, 1);
  EXPECT_EQ(version.url, L"u");
  EXPECT_EQ(version.md5, L"");
  EXPECT_EQ(CAas::ParseCheckClientVersion(L"", version), -50);
  tagGetVerifyCodeRet code;
  EXPECT_EQ(CAas::ParseGetAasVerifyCode(L"<root><return>200</return></root>", "x", code), 200);
  EXPECT_TRUE(code.strPicture.empty());
  EXPECT_EQ(CAas::ParseGetAasVerifyCode(L"\x89PNG", std::string("\x89PNG\0\1", 6), code), 0);
  EXPECT_EQ(code.strPicture.size(), 6u);
}

// Set-up lines: the channel by selector, the user agent with the system's name, version and
// width, the compression line by setting; appended headers become the extra source text.
TEST_F(AasTest, IdentificationLines) {
  SetSdk(L"VDShellExChannel", L"shell");
  SetSdk(L"Channel", L"main");
  SetSdk(L"IsCompressHttp", L"0");
  for (const auto& [selector, channel] : {std::pair{1, L"shell"}, {0, L"main"}, {2, L"main"}}) {
    CAas::InitAas(L"", L"https://a", L"http://a", L"https://a", selector);
    EXPECT_EQ(CAas::GetChannelSrcHeader(), std::wstring(L"x-zentrix-channelSrc:") + channel + L"\r\n");
  }
  const std::wstring agent = L"x-UserAgent:PC|PC|" + SystemInfo::Name() + L" " + SystemInfo::VersionMark() + L" " +
                             std::to_wstring(SystemInfo::Bits()) + L"|1.0\r\n";
  EXPECT_EQ(CAas::GetUserAgent(), agent);
  SetSdk(L"IsCompressHttp", L"1");
  SetSdk(L"Channel", std::wstring(400, L'c'));
  CAas::InitAas(L"", L"https://a", L"http://a", L"https://a", 0);
  EXPECT_EQ(CAas::GetUserAgent(), agent + L"Accept-Encoding: gzip,deflate\r\n");
  EXPECT_LE(CAas::GetChannelSrcHeader().size(), 259u);
  CAas::AddHttpHeader(L"x-A: 1\r\n");
  CAas::AddHttpHeader(L"x-B: 2\r\n");
  EXPECT_EQ(CAas::GetXSource(), L"x-B: 2\r\n");
  EXPECT_THAT(CAas::GetUserAgent(), HasSubstr(L"x-A: 1\r\nx-B: 2\r\n"));
}

TEST(AasSystemInfo, OsReleaseAndMachine) {
  const std::string text = "NAME=\"Debian GNU/Linux\"\nVERSION_ID='13'\nID=debian\nPRETTY=\"a\\\"b\x01\"\r\n";
  EXPECT_EQ(SystemInfo::OsReleaseValue(text, "NAME"), "Debian GNU/Linux");
  EXPECT_EQ(SystemInfo::OsReleaseValue(text, "VERSION_ID"), "13");
  EXPECT_EQ(SystemInfo::OsReleaseValue(text, "ID"), "debian");
  EXPECT_EQ(SystemInfo::OsReleaseValue(text, "PRETTY"), "a\"b");
  EXPECT_EQ(SystemInfo::OsReleaseValue(text, "MISSING"), "");
  for (const auto& [machine, bits] : {std::pair{"x86_64", 64}, {"aarch64", 64}, {"i686", 32}, {"armv7l", 32}})
    EXPECT_EQ(SystemInfo::BitsOfMachine(machine), bits) << machine;
}

// Services get the HTTPS address; the plain one only where the setting allows it, and
// then only until an application-lock session opens.
TEST_F(AasTest, ServiceAddress) {
  SetSdk(L"OSE_HTTP", L"http://plain/lumoraApp");
  SetSdk(L"OSE_HTTPS", L"https://tls/lumoraApp");
  EXPECT_EQ(CAas::GetAppAddress(), L"https://tls/lumoraApp");
  SetSdk(L"AllowPlainHttp", L"1");
  EXPECT_EQ(CAas::GetAppAddress(), L"http://plain/lumoraApp");
}

// A restored log-in replaces only the given fields and re-initialises every hooked class,
// also with an empty token; CalDav and Market get their own addresses.
TEST_F(AasTest, SetTokenInfoInitialisesEveryClass) {
  static std::vector<std::wstring> calls;
  calls.clear();
  const auto record = [](const std::wstring& a, const std::wstring& address, const std::wstring& t,
                         const std::wstring& d, const std::wstring& s) {
    calls.push_back(a + L"|" + address + L"|" + t + L"|" + d + L"|" + s);
  };
  SetSdk(L"OSE_HTTPS", L"https://ose");
  SetSdk(L"CAL_HTTP", L"http://cal");
  SetSdk(L"MARKET_HTTP", L"http://market");
  for (AasService s : {AasService::Catalog, AasService::CalDav, AasService::Market}) CAasServiceInits::Hook(s, record);
  CAas::SetTokenInfo(L"acc", L"tok", L"dev");
  CAas::SetTokenInfo(L"", L"", L"dev2");
  CAasServiceInits::Hook(AasService::Catalog, nullptr);
  CAasServiceInits::Hook(AasService::CalDav, nullptr);
  CAasServiceInits::Hook(AasService::Market, nullptr);
  const std::vector<std::wstring> expected = {
      L"acc|https://ose|tok|dev|", L"acc|http://cal|tok|dev|", L"acc|http://market|tok|dev|",
      L"acc|https://ose|tok|dev2|", L"acc|http://cal|tok|dev2|", L"acc|http://market|tok|dev2|"};
  EXPECT_EQ(calls, expected);
  EXPECT_FALSE(CAasServiceInits::Hook(AasService::Count, record));
}

}  // namespace
