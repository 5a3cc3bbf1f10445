/*
 * Runs the account class CAas against the emulator and gives the tests short helpers for it. The
 * suite set-up writes the SDK settings once; before each test the emulator, its scripted replies
 * and the client's certificate state are cleared and CAas is initialised again. Scripts and
 * read-backs travel over plain HTTP to the emulator's admin hooks, through the same CHttpX client
 * that the product code uses.
 */
#include "AasEmulatorFixture.h"

#include "http/httpx/HttpX.h"
#include "plat/FileSystem.h"
#include "plat/Folders.h"
#include "plat/Registry.h"
#include "plat/Text.h"
#include "plat/WorkerRegistry.h"
#include "server/src/sigvault/CertFolder.h"
#include "server/src/certstore/CertStore.h"
#include "server/src/config/IConfig.h"
#include "server/src/login/Login.h"

namespace aastest {

namespace {

// Works on a copy of the loaded configuration and hands it back changed, before CAas takes its
// addresses from that copy.
void SetUpAccountClass() {
  CIConfig::InitConfigParam(nullptr);
  tagConfigParam config = *CIConfig::GetConfigParam();
  config.IsLoginChatraMode = 0;
  CIConfig::InitConfigParam(&config);
  CAas::StartUp();
  CAas::SetLoginType(0);
  CAas::InitAas(L"", config.ThirdLoginHttps, config.ThirdLoginHttp, config.ThirdLoginHttps, 0);
  CAas::SetSafeBoxURL(config.OSE_HTTPS + L"/devapp/ISafe");
}

}  // namespace

void AasEmulatorTest::SetUpTestSuite() {
  StartWithClientHome();
  CIConfig::SetConfigDir(L"");
  for (auto [key, value] : {std::pair{L"ConnectTimeOut", L"3"}, {L"RecvOrSendDataTimeOut", L"5"},
                            {L"IsLogEncode", L"0"}, {L"LogLevel", L"0"}})
    CIConfig::SetConfigValue(value, key, L"SDK");
}

void AasEmulatorTest::TearDownTestSuite() {
  // Detached log-in workers may still be using CAas, so they get up to ten seconds to end before
  // it is shut down.
  plat::WaitForDetachedWorkers(10000);
  CAas::ShutDown();
  support::EmulatorSuite::TearDownTestSuite();
}

void AasEmulatorTest::SetUp() {
  ASSERT_TRUE(emulator_->Running()) << emulator_->Error();
  ASSERT_TRUE(emulator_->Reset(true));
  Hook("aas-login-script", "");
  Hook("cert-offer", "");
  Hook("aas-version", "");
  CHttpX::StopReq(0);
  CIConfig::SetConfigValue(L"0", L"AllowPlainHttp", L"SDK");
  // With neither the folder nor the stored date left, the next sign-in has to fetch the chain
  // again.
  plat::RemoveTree(CertFolder::Dir());
  plat::Registry::DeleteValue(plat::HKEY_CURRENT_USER, CCertStore::kRegKey, CCertStore::kRegNotBefore);
  SetUpAccountClass();
}

std::string AasEmulatorTest::Hook(const std::string& hook, const std::string& query, const std::string& body,
                                  bool post) {
  tagSyncClientHTTPServerParam param;
  param.strUrl = plat::FromUtf8(emulator_->HttpBase() + "/__admin/hooks/" + hook + query);
  param.strMethod = post ? L"POST" : L"GET";
  param.strBody = body;
  std::wstring headers;
  int status = -1;
  std::string reply = CHttpX::SyncClientHTTPServerExA(param, headers, nullptr, &status);
  // The failure text carries the whole header block, so callers test only for the "<status"
  // prefix.
  if (status != 0 || headers.find(L" 20") == std::wstring::npos) return "<status " + plat::ToUtf8(headers) + ">";
  return reply;
}

// Road "http", kind "plain", code 9103 and count 2 give
// "?road=http&kind=plain&return=9103&count=2"; the payload is the POST body. Values are not
// escaped.
void AasEmulatorTest::Script(const std::string& road, const std::string& kind, int code, int count,
                             const std::string& payload) {
  Hook("aas-login-script",
       "?road=" + road + "&kind=" + kind + "&return=" + std::to_string(code) + "&count=" + std::to_string(count),
       payload);
}

std::wstring AasEmulatorTest::RequestSmsCode() {
  CLogin* login = CLogin::getLoginInstance();
  login->InitConfigParam(CIConfig::GetConfigParam());
  tagGetDyncPasswdRet ret;
  if (login->getDyncPasswd({Account(), L"", L"", L""}, ret, nullptr, nullptr) != 0) return {};
  const std::string code = Hook("code", "?kind=dync&key=" + emulator_->DemoAccount(), {}, false);
  return code.rfind("<status", 0) == 0 ? std::wstring() : plat::FromUtf8(code);
}

std::string AasEmulatorTest::LastLoginBody() { return Hook("aas-login-body", "", {}, false); }

std::vector<std::string> AasEmulatorTest::Requests() {
  std::vector<std::string> requests;
  for (const support::JournalEntry& entry : emulator_->Journal()) requests.push_back(entry.scheme + " " + entry.path);
  return requests;
}

std::wstring AasEmulatorTest::Account() { return plat::FromUtf8(emulator_->DemoAccount()); }

std::wstring AasEmulatorTest::Password() { return plat::FromUtf8(emulator_->DemoPassword()); }

int AasEmulatorTest::SignIn(ThirdPartyAasLoginRsp& rsp, const std::wstring& password) {
  ThirdPartyAasLoginPara para;
  para.strAccount = Account();
  para.strPassword = password;
  para.strPintype = L"9";
  para.strClientVersion = L"1.0";
  return CAas::thirdPartyLogin(para, rsp, nullptr, nullptr);
}

void AasEmulatorTest::StoreCertificates() {
  tagGetSecretKeyRet ret;
  // A failed assertion leaves only this helper; the calling test runs on.
  ASSERT_EQ(CAas::getSecretKey(ret, nullptr, nullptr), 0);
  // Empties the journal, so the fetch made here does not show up in Requests().
  emulator_->Reset();
}

// CAas received its addresses through InitAas, so a changed setting needs the set-up again. SetUp
// does not undo the value; a test that changes one puts it back.
void AasEmulatorTest::SetSdk(const wchar_t* key, const std::wstring& value) {
  CIConfig::SetConfigValue(value, key, L"SDK");
  SetUpAccountClass();
}

}  // namespace aastest
