/*
 * Keeps the log-in session of the process in one AasState and passes it on to the service classes.
 * InitAas stores the addresses and header lines and starts the key pool; SetTokenInfo stores the
 * account's values and then runs InitServer, which reloads the configuration, sets the log-in mode
 * and hands account, addresses and token to CAasServiceInits. Getters copy the session texts under
 * the session lock, while values from the stored log-in reply are read under the reply lock. A
 * table filled during static initialisation leads asynchronous replies to their parsers.
 */
#include "NetTrack/NetProbe.h"
#include "server/src/aas/Aas.h"

#include "codec/Base64.h"
#include "plat/DataProtection.h"
#include "plat/Folders.h"
#include "plat/Ini.h"
#include "plat/Text.h"
#include "plat/http/HttpConfig.h"
#include "server/src/aas/AasServiceInits.h"
#include "server/src/aas/AasSettings.h"
#include "server/src/aas/AasState.h"
#include "server/src/aas/AccountXml.h"
#include "server/src/dispatch/CallbackCode.h"
#include "server/src/certstore/CertHost.h"
#include "server/src/dispatch/DispatchRows.h"
#include "server/src/config/IConfig.h"
#include "server/src/sigvault/KeyPairPool.h"
#include "server/src/log/Log.h"
#include "text/CodePage.h"
#include "text/NumberText.h"

// Built on the first call, so code that runs during static initialisation can use it too; the
// language makes that first call thread-safe.
AasState& Aas() {
  static AasState state;
  return state;
}

void SetSessionText(std::wstring AasState::*field, const std::wstring& value) {
  CScopedLock lock(Aas().session);
  Aas().*field = value;
}

// The copy is made before the lock is released, so a caller never holds a reference into the
// shared state.
std::wstring SessionText(std::wstring AasState::*field) {
  CScopedLock lock(Aas().session);
  return Aas().*field;
}

namespace {

constexpr std::size_t kHeaderLineMax = 259;

bool MessengerMode() { return CIConfig::GetConfigParam()->IsLoginChatraMode != 0; }

std::wstring HeaderLine(const wchar_t* format, const std::wstring& value) {
  std::wstring line = FormatWString(format, value.c_str());
  if (line.size() > kHeaderLineMax) line.resize(kHeaderLineMax);
  return line;
}

std::wstring UserAgentBlock() {
  const tagConfigParam* config = CIConfig::GetConfigParam();
  std::wstring line = FormatWString(L"x-UserAgent:PC|PC|%s %s %d|%s\r\n", CAas::getSystemName().c_str(),
                                    CAas::getVersionMark().c_str(), CAas::GetSystemBits(), config->Version.c_str());
  if (line.size() > kHeaderLineMax) line.resize(kHeaderLineMax);
  // Added after the cut, so the length limit applies to the first line alone and this one stays
  // whole.
  if (config->IsCompressHttp == 1) line += L"Accept-Encoding: gzip,deflate\r\n";
  return line;
}

// The caller holds the session lock, under which ShutDown also takes the pool away. A second
// InitAas keeps the pool that is there.
void StartKeyPool() {
  if (!Aas().pool) Aas().pool = std::make_unique<CKeyPairPool>();
}

std::wstring SdkConfigFile() { return plat::FromUtf8(plat::JoinPath(plat::ProgramDir(), "sdkconfig.ini")); }

// The value of the element name of the stored plain log-in reply's first element.
std::wstring StoredReplyChild(const wchar_t* name) {
  CScopedLock lock(Aas().replyLock);
  AccountXml reply;
  return reply.Load(Aas().loginRet, L"") ? reply.Child(name) : std::wstring();
}

// Rows have no session key to pass on, so the reply is parsed as one of the HTTPS road: secure is
// true and the key empty.
int ThirdLoginRow(const DispatchReply& reply, ThirdPartyAasLoginRsp& rsp) {
  return CAas::ParseThirdLogin(WideToAnsi(reply.body), reply.headers, rsp, true, {});
}

int VerifyCodeRow(const DispatchReply& reply, tagGetVerifyCodeRet& ret) {
  return CAas::ParseGetAasVerifyCode(reply.body, reply.bytes, ret);
}

constexpr RowForm kUserDataInRecord{.userData = UserData::Record};

// Replies of the account class's asynchronous requests reach their parsers by these rows;
// code 1 is the plain log-in's (the certificate request's row comes with CCertStore).
const bool kRows = CDispatchTable::AddRows({
    {1, ResultRow(&CAas::ParseLoginRet)},
    {EN_CALLBACK_THIRD_LOGIN, RecordRowWith<kUserDataInRecord, ThirdPartyAasLoginRsp>(&ThirdLoginRow)},
    {EN_CALLBACK_THIRD_LOGOUT, RecordRow(&CAas::ParseThirdLogout)},
    {EN_CALLBACK_AUTH_TOKEN_REFRESH, RecordRow(&CAas::ParseAuthTokenRefresh)},
    {EN_CALLBACK_GETAASVERIFYCODE, RecordRowWith<kUserDataInRecord, tagGetVerifyCodeRet>(&VerifyCodeRow)},
    {EN_CALLBACK_CHECKCLIENTVERSION, RecordRow<kUserDataInRecord>(&CAas::ParseCheckClientVersion)},
    {EN_CALLBACK_PASSSCRIP, RecordRow<kUserDataInRecord>(&CAas::ParsePassScrip)},
    {EN_CALLBACK_MODIFY_USER_PWD, RecordRow<RowForm{.userData = UserData::Argument}>(&CAas::ParseModifyUserPwdResult)},
});

// Changes a copy and hands the whole record back, so the other settings stay as they are. An
// unchanged mode returns early and spares the configuration another initialisation.
void SetConfigLoginMode(int loginType) {
  tagConfigParam copy = *CIConfig::GetConfigParam();
  if (copy.IsLoginChatraMode == loginType) return;
  copy.IsLoginChatraMode = loginType;
  CIConfig::InitConfigParam(&copy);
}

}  // namespace

void CAas::StartUp() { Aas().started = true; }

void CAas::ShutDown() {
  std::unique_ptr<CKeyPairPool> pool;
  {
    CScopedLock lock(Aas().session);
    // Only the pointer moves under the lock. The pool is destroyed when the function returns, so
    // the wait for its filler does not block threads that need the session.
    pool = std::move(Aas().pool);
  }
  Aas().started = false;
}

// Takes effect with the next InitServer, which copies it into the configuration; until then the
// getters follow the mode set there.
void CAas::SetLoginType(int loginType) { Aas().loginType = loginType; }

void CAas::InitAas(const std::wstring& verifyCodeUrl, std::wstring loginUrl, std::wstring httpUrl,
                   std::wstring httpsUrl, int channelSelector) {
  const tagConfigParam* config = CIConfig::GetConfigParam();
  AasState& s = Aas();
  CScopedLock lock(s.session);
  s.verifyCodeUrl = verifyCodeUrl;
  s.loginUrl = std::move(loginUrl);
  s.loginHttpUrl = std::move(httpUrl);
  s.loginHttpsUrl = std::move(httpsUrl);
  const std::wstring& channel = channelSelector == 1 ? config->VDShellExChannel : config->Channel;
  s.channelSrcHeader = HeaderLine(L"x-zentrix-channelSrc:%s\r\n", channel);
  s.channelSrcSafeBoxHeader = HeaderLine(L"x-zentrix-channelSrc:%s\r\n", config->ChannelSafeBox);
  s.userAgent = UserAgentBlock();
  StartKeyPool();
  NetProbe steps;
  steps.askAccountServer = &CAas::getInternerServer;
  InstallNetProbe(std::move(steps));
}

void CAas::SetSafeBoxURL(const std::wstring& url) { SetSessionText(&AasState::safeBoxUrl, url); }

void CAas::SetTokenInfo(const std::wstring& user, const std::wstring& token, const std::wstring& deviceId) {
  {
    CScopedLock lock(Aas().session);
    if (!user.empty()) Aas().user = user;
    if (!token.empty()) Aas().token = token;
    if (!deviceId.empty()) Aas().deviceId = deviceId;
  }
  // The lock above is released by now. InitServer reads the session afresh under its own, so it
  // passes on what is stored then, including a value another thread has set in between.
  InitServer();
}

std::wstring CAas::GetUser() { return SessionText(&AasState::user); }
std::wstring CAas::GetDeviceID() { return SessionText(&AasState::deviceId); }
std::wstring CAas::GetPintype() { return SessionText(&AasState::pintype); }
std::wstring CAas::GetLoginID() { return SessionText(&AasState::loginId); }
std::wstring CAas::GetUserID() { return SessionText(&AasState::userId); }
std::wstring CAas::GetAppSessionID() { return SessionText(&AasState::appSessionId); }

std::uint64_t CAas::InitGeneration() {
  CScopedLock lock(Aas().session);
  return Aas().initGeneration;
}

std::wstring CAas::GetToken() {
  CScopedLock lock(Aas().session);
  const bool messenger = MessengerMode();
  QS_LOG(LOG_TRACE, "CAas::GetToken", L"log-in mode: %s", messenger ? L"messenger" : L"account");
  // Replaces the stored token, also one given to SetTokenInfo; when the stored reply cannot be
  // loaded, the token becomes empty.
  if (messenger) Aas().token = getSecInfo();
  return Aas().token;
}

std::wstring CAas::getSecInfo() {
  // Taken although no session text is read here: StoredReplyChild takes the reply lock next, and
  // the session lock has to come first.
  CScopedLock lock(Aas().session);
  return StoredReplyChild(L"retsecinf");
}

// Services get the HTTPS base address; the plain one only where the setting allows it and
// no application-lock session is open.
std::wstring CAas::GetAppAddress() {
  // The address comes from the stored reply here, empty when that cannot be loaded; the configured
  // addresses are not consulted.
  if (MessengerMode()) return StoredReplyChild(L"appAddress");
  const tagConfigParam* config = CIConfig::GetConfigParam();
  const bool plain = AasSettings::PlainHttpAllowed() && GetAppSessionID().empty();
  return plain ? config->OSE_HTTP : config->OSE_HTTPS;
}

std::wstring CAas::GetSessionID() {
  const std::string host = CertHost::OfUrl(SessionText(&AasState::verifyCodeUrl));
  std::wstring value;
  if (host.empty()) return value;
  plat::http::HttpConfig::shareInstance()->getCookieValue(plat::FromUtf8(host), L"JSESSIONID", value);
  return value;
}

void CAas::SetBASE64Token(const std::wstring& token) {
  if (token.empty()) return;
  // Memory comes first, so when protecting the text fails the token still serves this process and
  // is merely not written to the file.
  SetSessionText(&AasState::base64Token, token);
  std::string stored;
  if (plat::ProtectText(WideToUtf8(token), &stored) != 0) return;
  plat::IniSetString(SdkConfigFile(), L"SDK", L"BASE64Token", Utf8ToWide(stored));
}

std::wstring CAas::GetBASE64Token() {
  std::wstring token = SessionText(&AasState::base64Token);
  if (!token.empty()) return token;
  std::string plain;
  // Reached only while memory holds no token. The unprotected text is not kept there, so each such
  // call unprotects it again; a failure gives empty text.
  const std::wstring stored = CIConfig::GetConfigParam()->BASE64Token;
  return plat::UnprotectText(WideToUtf8(stored), &plain) == 0 ? Utf8ToWide(plain) : std::wstring();
}

void CAas::SetDomainTokenSink(DomainTokenSink sink) { Aas().domainTokenSink = sink; }

std::wstring Base64OfUtf8(const std::wstring& text) {
  const std::string bytes = WideToUtf8(text);
  std::wstring units;
  // The encoder takes wide text, so each byte gets a unit of its own: U+00E9 is C3 A9 in UTF-8 and
  // becomes 00C3 00A9. The unsigned type matters, as a signed C3 would widen to a negative value.
  for (unsigned char c : bytes) units += static_cast<wchar_t>(c);
  wchar_t* buffer = nullptr;
  if (units.empty() || !CBase64::AllocEncodeBuffer(units.c_str(), &buffer)) return {};
  std::wstring encoded = CBase64::Encode(units.c_str(), buffer);
  CBase64::FreeBuffer(buffer);
  return encoded;
}

// The token stands in the password's place: user u1 with token t1 gives dTE6dDE=. Base64 hides
// nothing, so the block must not be logged as it is.
std::wstring CAas::GetOseHttpHeader() {
  return L"Content-Type: text/xml\r\nAuthorization:Basic " + Base64OfUtf8(GetUser() + L":" + GetToken()) +
         L"\r\npragma: no-cache\r\n";
}

void CAas::InitServer() {
  CIConfig::InitConfigParam(nullptr);
  CScopedLock lock(Aas().session);
  // Raised under the lock that is held until RunAll has returned, so another thread reading
  // InitGeneration sees the new number only once the initialisers are through.
  ++Aas().initGeneration;
  // Has to come before the address and the token are read, since GetAppAddress and GetToken both
  // choose their source by the configured mode. With the old mode still set, the services could
  // get the values of the other kind of log-in.
  SetConfigLoginMode(Aas().loginType);
  const tagConfigParam* config = CIConfig::GetConfigParam();
  const std::wstring account = GetUser();
  const std::wstring address = GetAppAddress();
  const std::wstring token = GetToken();
  QS_LOG(LOG_INFO, "CAas::InitServer", L"account %s, address %s", account.c_str(), address.c_str());
  CAasServiceInits::RunAll(account, address, config->CAL_HTTP, config->MARKET_HTTP, token, GetDeviceID());
}
