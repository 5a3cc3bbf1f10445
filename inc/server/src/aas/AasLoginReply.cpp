/*
 * Turns the raw reply of the encrypted log-in into a result code, a filled record and a stored
 * session. ParseThirdLogin first tries the reply as plain XML and leaves that case to
 * ParsePlainReply; otherwise it decrypts the reply by the route that carried it. When "return" is
 * 0, StoreReply moves the values into the record and the configuration, and last into the shared
 * state. InitServer follows only when that state has received a token.
 */
#include "Sigvault/SigvaultApi.h"
#include "server/src/aas/Aas.h"
#include "server/src/aas/AasState.h"
#include "server/src/aas/AccountXml.h"
#include "server/src/config/IConfig.h"
#include "server/src/aas/LoginReplyMask.h"
#include "server/src/log/Log.h"
#include "server/src/sigvault/SigvaultLoader.h"
#include "text/CodePage.h"
#include "toolsHelp/ToolsHelp.h"

namespace {

// Bytes of the session key handed to the library: a longer key is cut to its first 16 bytes, a
// shorter one makes the reply fail with -21.
constexpr int kReplyKeyLength = 16;

struct Field {
  const wchar_t* name;
  std::wstring ThirdPartyAasLoginRsp::*member;
};

struct TableField {
  const wchar_t* name;
  std::wstring tagServerinfo::*member;
};

using R = ThirdPartyAasLoginRsp;
using T = tagServerinfo;

constexpr Field kRootFields[] = {
    {L"imspwd", &R::strImspwd},         {L"sbc", &R::strSbc},           {L"domain", &R::strDomain},
    {L"svnlist", &R::strSvnlist},       {L"svnuser", &R::strSvnuser},   {L"svnpwd", &R::strSvnpwd},
    {L"htslist", &R::strHtslist},       {L"userid", &R::strUserid},     {L"loginid", &R::strLoginid},
    {L"heartime", &R::strHeartime},     {L"expiretime", &R::strExpiretime}, {L"deviceid", &R::strDeviceid},
    {L"extSecInfo", &R::strExtSecInfo}, {L"account", &R::strAccount},   {L"provCode", &R::strProvCode}};

constexpr Field kUserExtFields[] = {{L"tmpTicket", &R::strTmpTicket}, {L"gateID", &R::strGateID},
                                    {L"accessToken", &R::strAccessToken}, {L"UnoID", &R::strUnoID},
                                    {L"isFirstReg", &R::strIsFirstReg}, {L"isRegWeibo", &R::strIsRegWeibo}};

constexpr TableField kVersionFields[] = {
    {L"name", &T::strName}, {L"version", &T::strVersion}, {L"description", &T::strDescription},
    {L"url", &T::strUrl},   {L"forceupdate", &T::strForceupdate}, {L"md5", &T::strMd5},
    {L"size", &T::strSize}, {L"updateMode", &T::strUpdateMode}};

constexpr TableField kTableFields[] = {
    {L"imsuser", &T::strImsuser},         {L"CabSyncmlURL", &T::strCabSyncmlURL},
    {L"portalurl", &T::strPortalurl},     {L"imsaddr", &T::strImsaddr},
    {L"svnuser", &T::strSvnuser},         {L"svnpwd", &T::strSvnpwd},
    {L"svnlist", &T::strSvnlist},         {L"cabgroupurl", &T::strCabgroupurl},
    {L"nduploadurl", &T::strNduploadurl}, {L"liveupdateurl", &T::strLiveupdateurl},
    {L"rifhttpsurl", &T::strRifhttpsurl}, {L"cabhttpurl", &T::strCabhttpurl},
    {L"cabhttpsurl", &T::strCabhttpsurl}, {L"rifurl", &T::strRifurl},
    {L"xmppaddr", &T::strXmppaddr},       {L"boshurl", &T::strBoshurl},
    {L"calURL", &T::strCalURL},           {L"marketurl", &T::strMarketurl},
    {L"fburl", &T::strFburl},             {L"editurl", &T::strEditurl},
    {L"mediaurl", &T::strMediaurl},       {L"idvaulturl", &T::strIdvaulturl},
    {L"brztxlurl", &T::strBrztxlurl},     {L"chxcaptchaurl", &T::strChxcaptchaurl}};

// The tables pair an element name with a member pointer, so a new row is enough to read another
// element; Record must be the type the pointers belong to.
template <class Record, class F, std::size_t N>
void ReadFields(AccountXml& xml, Record& record, const F (&fields)[N]) {
  for (const F& field : fields) record.*field.member = xml.Child(field.name);
}

// Reads the found child's children into record, when the child could be entered.
template <class Record, class F, std::size_t N>
bool ReadFoundBlock(AccountXml& xml, Record& record, const F (&fields)[N]) {
  if (!xml.Into()) return false;
  ReadFields(xml, record, fields);
  xml.Out();
  return true;
}

// A plain error reply. Its client-version block is taken only from an HTTPS reply: over
// plain HTTP anyone on the way could have written it. A plain reply never carries a token,
// so its "return" 0 is a success without token (1), never a log-in.
int ParsePlainReply(AccountXml& xml, ThirdPartyAasLoginRsp& rsp, bool secure) {
  xml.Has(L"return");
  const int result = LeadingInt(xml.FoundText());
  if (result == 0) return 1;
  if (result == 9434) {
    // Over plain HTTP the condition stops at secure: the flag becomes false and the version fields
    // stay untouched, though 9434 is still returned.
    rsp.serverInfo.bClientVersion = secure && xml.Find(L"clientVersion") &&
                                    ReadFoundBlock(xml, rsp.serverInfo, kVersionFields);
  } else if (xml.Find(L"serverinfo") && xml.Into()) {
    rsp.strTmpTicket = xml.Child(L"tmpTicket");
    rsp.strGateID = xml.Child(L"gateID");
    xml.Out();
  }
  return result;
}

// Returns 0 with text filled, -1 when the library function is not found, and -21 when the reply is
// empty, the key too short, the decryption fails or the text comes out empty.
int DecryptHttpReply(const std::string& raw, const std::wstring& sessionKey, std::wstring& text) {
  CSigvaultLoader loader;
  auto decrypt = reinterpret_cast<PFN_AESDecryptECBData>(loader.GetProc("AESDecryptECBData"));
  if (decrypt == nullptr) {
    QS_LOG(LOG_ERROR, "CAas::ParseThirdLogin", L"http 登陆，DLL接口获取失败[AESDecryptECBData=0X%p]",
           reinterpret_cast<void*>(decrypt));
    return -1;
  }
  const std::string key = WideToAnsi(sessionKey);
  std::string out(raw.size() + 16, '\0');
  // Goes in as the room in out and is then used as the size of the result; 32 bytes of cipher text
  // get a buffer of 48.
  int length = static_cast<int>(out.size());
  const bool ok = !raw.empty() && key.size() >= kReplyKeyLength &&
                  decrypt(reinterpret_cast<unsigned char*>(out.data()), &length,
                          reinterpret_cast<const unsigned char*>(raw.data()), static_cast<int>(raw.size()),
                          reinterpret_cast<const unsigned char*>(key.data()), kReplyKeyLength);
  text = ok ? AnsiToWide(out.substr(0, length)) : std::wstring();
  if (text.empty()) {
    QS_LOG(LOG_ERROR, "CAas::ParseThirdLogin", L"http 登陆，登录报文解密失败或报文为空\r\n(%d bytes)",
           static_cast<int>(raw.size()));
    return -21;
  }
  return 0;
}

// The HTTPS branch returns 0 whatever the decoding gave; a text that was not decoded is caught by
// ParseThirdLogin when it does not load or has no "return".
int DecryptReply(const std::string& raw, bool secure, const std::wstring& sessionKey, std::wstring& text) {
  if (!secure) return DecryptHttpReply(raw, sessionKey, text);
  const tagConfigParam* config = CIConfig::GetConfigParam();
  text = CAas::decodeAASLoginBody(AnsiToWide(raw), CAas::GetToken(), config->AppointCode, CAas::GetPintype());
  return 0;
}

// An empty version leaves the stored one unchanged; a failed write is only logged and does not
// affect the log-in result.
void StoreSrvInfoVer(AccountXml& xml, ThirdPartyAasLoginRsp& rsp) {
  const bool afterVersion = xml.Has(L"clientVersion");
  const bool found = afterVersion ? xml.Find(L"srvInfoVer") : xml.Has(L"srvInfoVer");
  rsp.strSrvInfoVer = found ? xml.FoundText() : std::wstring();
  if (rsp.strSrvInfoVer.empty()) return;
  if (CAas::UpdateSrvInfoVer(rsp.strSrvInfoVer) != 0) {
    QS_LOG(LOG_INFO, "CAas::ParseThirdLogin", L"更新版本号成功:%s", rsp.strSrvInfoVer.c_str());
  } else {
    QS_LOG(LOG_INFO, "CAas::ParseThirdLogin", L"更新版本号失败");
  }
}

// Runs for a reply without token as well, so the previous session values are replaced even when
// ParseThirdLogin then returns 1.
void StoreSession(const ThirdPartyAasLoginRsp& rsp) {
  {
    CScopedLock lock(Aas().session);
    Aas().token = rsp.strToken;
    Aas().loginId = rsp.strLoginid;
    Aas().userId = rsp.strUserid;
    Aas().deviceId = rsp.strDeviceid;
    Aas().user = rsp.strAccount;
  }
  // Called after the lock is released, so a sink that needs the session does not run inside it. It
  // is told about an empty token too.
  if (CAas::DomainTokenSink sink = Aas().domainTokenSink) sink(L"AAS", rsp.strToken);
}

// A decrypted reply whose "return" is 0: every value is read and stored.
void StoreReply(AccountXml& xml, ThirdPartyAasLoginRsp& rsp) {
  xml.Has(L"return");
  rsp.strToken = xml.Find(L"token") ? xml.FoundText() : std::wstring();
  ReadFields(xml, rsp, kRootFields);
  CIConfig::UpLoadConfig(L"SDK", L"provCode", rsp.strProvCode, L"");
  if (xml.Has(L"userExtInfo") && ReadFoundBlock(xml, rsp, kUserExtFields)) CAas::SetBASE64Token(rsp.strAccessToken);
  // An empty address in the block comes back from UpdateConfig with the stored value, so rsp may
  // hold more than the server sent. The clientVersion block below goes to other members of the
  // same record and overwrites none of these.
  if (xml.Has(L"serverinfo") && ReadFoundBlock(xml, rsp.serverInfo, kTableFields)) CAas::UpdateConfig(rsp.serverInfo);
  rsp.serverInfo.bClientVersion = xml.Has(L"clientVersion") && ReadFoundBlock(xml, rsp.serverInfo, kVersionFields);
  StoreSrvInfoVer(xml, rsp);
  StoreSession(rsp);
}

}  // namespace

int CAas::ParseThirdLogin(const std::string& raw, const std::wstring& headers, ThirdPartyAasLoginRsp& rsp, bool secure,
                          std::wstring sessionKey) {
  QS_LOG(LOG_TRACE, "CAas::ParseThirdLogin", L"AAS Header GetReturnCode %d", CToolsHelp::GetReturnCode(headers));
  AccountXml plain;
  // A body that does not load as XML, or has no "return", is taken for an encrypted one.
  if (plain.Load(AnsiToWide(raw)) && plain.Has(L"return")) return ParsePlainReply(plain, rsp, secure);
  std::wstring text;
  if (int failed = DecryptReply(raw, secure, sessionKey, text)) return failed;
  QS_LOG(LOG_INFO, "CAas::ParseThirdLogin", L"%s", MaskLoginReply(text).c_str());
  AccountXml reply;
  if (!reply.Load(text) || !reply.Has(L"return")) return -1;
  const std::wstring code = reply.FoundText();
  // The server's own code is not passed on: 200059509 becomes -21, the same value as a failed
  // decryption over HTTP, and other non-zero codes become -1. Nothing has been written to rsp yet.
  if (code != L"0") return code == L"200059509" ? -21 : -1;
  StoreReply(reply, rsp);
  if (rsp.strToken.empty()) return 1;
  InitServer();
  return 0;
}
