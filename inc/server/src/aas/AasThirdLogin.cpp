/*
 * Runs the third-party log-in, on the caller's thread without a callback or on a detached thread
 * with one. RunRoads first tries HTTP, where the body is encrypted with a session key and that key
 * with the server certificate, then may refresh the certificate and try again, and ends on HTTPS.
 * Both roads build the same XML body, which also writes the user, token and pintype into the
 * shared AasState, and both pass the reply to ParseThirdLogin. FinishThirdLogin delivers the
 * result and frees what the thread owned.
 */
#include <memory>

#include "Sigvault/SigvaultApi.h"
#include "codec/Sha1.h"
#include "http/httpx/HttpX.h"
#include "plat/Clock.h"
#include "plat/Text.h"
#include "plat/Thread.h"
#include "plat/WorkerRegistry.h"
#include "plat/XmlCursor.h"
#include "server/src/aas/Aas.h"
#include "server/src/aas/AasRequest.h"
#include "server/src/aas/AasSettings.h"
#include "server/src/aas/AasState.h"
#include "server/src/sigvault/CertFolder.h"
#include "server/src/certstore/CertHost.h"
#include "server/src/certstore/CertStore.h"
#include "server/src/config/IConfig.h"
#include "server/src/sigvault/KeyPairPool.h"
#include "server/src/log/Log.h"
#include "server/src/sigvault/SigvaultLoader.h"
#include "text/CodePage.h"

namespace {

constexpr int kKeyBufferSize = 17;
constexpr int kKeyBits = 128;
// The 128 key bits are 16 bytes; the 17-byte buffer leaves one spare byte after them.
constexpr int kKeyLength = 16;
constexpr plat::DWORD kAfterRefreshMs = 100;

// What follows an attempt on the HTTP road.
enum class Next { Final, Fallback, Https };

// A plain 9434 on the HTTP road is not authenticated: the HTTPS road must confirm it.
Next Decide(int result) {
  // Negative values include transport failures passed through by SendThirdPartyRequest. Codes not
  // named here, 0 among them, are final, so HTTPS is not tried after them.
  if (result < 0 || result == 200059509 || result == 9103 || result == 9104) return Next::Fallback;
  if (result == 9434) return Next::Https;
  return Next::Final;
}

template <class Fn>
Fn Proc(const CSigvaultLoader& loader, const char* name) {
  return reinterpret_cast<Fn>(loader.GetProc(name));
}

// Builds a list of zero-terminated paths closed by one more zero: "a" and "b" become a, 0, b, 0,
// 0. No paths give a single zero.
std::string ChainList(const std::vector<std::string>& paths) {
  std::string list;
  for (const std::string& path : paths) list.append(path).push_back('\0');
  list.push_back('\0');
  return list;
}

bool PasswordPin(const std::wstring& pintype) { return pintype == L"0" || pintype == L"9"; }

CKeyPairPool* Pool() {
  // The lock covers only the reading of the pointer. Callers use the pool after it is released,
  // which relies on the pool not being replaced once made. The result may be null.
  CScopedLock lock(Aas().session);
  return Aas().pool.get();
}

// The session key encrypted to the server certificate; a prepared pair of the pool replaces
// the key drawn by the certificate check.
bool EncryptSessionKey(const std::string& certPath, std::string& key, std::string& encrypted) {
  CKeyPairPool* pool = Pool();
  std::string pairKey;
  if (pool != nullptr && pool->TakePair(&pairKey, &encrypted)) {
    // The caller's key must be replaced together with encrypted, because the pair's ciphertext
    // belongs to the pair's key and not to the one passed in.
    key = pairKey;
    return true;
  }
  CSigvaultLoader loader;
  auto encrypt = Proc<PFN_EnecyptDataToHexByCertPublicKey>(loader, "EnecyptDataToHexByCertPublicKey");
  if (encrypt == nullptr) {
    QS_LOG(LOG_ERROR, "CAas::CreateThirdPartyLoginHttp", L"http 登陆，DLL接口获取失败[lpEnecyptDataByCertPublicKey=0X%p]",
           reinterpret_cast<void*>(encrypt));
    return false;
  }
  // length goes in as the capacity and comes back as the size written: a 16-byte key gets a buffer
  // of 1040 bytes.
  std::string out(key.size() + 1024, '\0');
  int length = static_cast<int>(out.size());
  if (!encrypt(out.data(), &length, reinterpret_cast<const unsigned char*>(key.data()), static_cast<int>(key.size()),
               certPath.c_str())) {
    QS_LOG(LOG_ERROR, "CAas::CreateThirdPartyLoginHttp", L"http 登陆，加密服务器密钥失败");
    return false;
  }
  encrypted.assign(out.data(), length);
  return true;
}

bool EncryptBody(const std::string& plain, const std::string& key, std::string& body) {
  CSigvaultLoader loader;
  auto encrypt = Proc<PFN_AESEncrypECBData>(loader, "AESEncrypECBData");
  if (encrypt == nullptr) {
    QS_LOG(LOG_ERROR, "CAas::CreateThirdPartyLoginHttp", L"http 登陆，DLL接口获取失败[lpAESEncrypECBData=0X%p]",
           reinterpret_cast<void*>(encrypt));
    return false;
  }
  // The room grows with the text: 500 plain bytes get a buffer of 2024. The key must hold at least
  // kKeyLength bytes, since that many are read from it whatever its size.
  std::string out(2 * plain.size() + 1024, '\0');
  int length = static_cast<int>(out.size());
  if (!encrypt(reinterpret_cast<unsigned char*>(out.data()), &length, reinterpret_cast<const unsigned char*>(plain.data()),
               static_cast<int>(plain.size()), reinterpret_cast<const unsigned char*>(key.data()), kKeyLength)) {
    QS_LOG(LOG_ERROR, "CAas::CreateThirdPartyLoginHttp", L"http 登陆，加密报文体失败");
    return false;
  }
  body.assign(out.data(), length);
  return true;
}

bool HttpAttempt(const ThirdPartyAasLoginPara& para, ThirdPartyAasLoginRsp& rsp, int& result) {
  QS_LOG(LOG_INFO, "CAas::ThreadOfThirdLogin", L"HTTP登陆服务器");
  tagSyncClientHTTPServerParam request;
  std::wstring key;
  // False means that the request could not be built, for example because the certificate is absent
  // or not verified. Nothing was sent and result is unchanged, so RunRoads treats it as a
  // fallback.
  if (CAas::CreateThirdPartyLoginHttp(request.strUrl, request.strHeader, request.strBody, key, para) != 0) {
    QS_LOG(LOG_INFO, "CAas::ThreadOfThirdLogin", L"HTTP登陆服务器失败");
    return false;
  }
  request.strMethod = L"POST";
  request.bSecure = false;
  // Carries the session key to ParseThirdLogin through SendThirdPartyRequest; the HTTPS road
  // leaves this field unset.
  request.strExtra = key;
  result = CAas::SendThirdPartyRequest(&request, rsp);
  return true;
}

int HttpsAttempt(const ThirdPartyAasLoginPara& para, ThirdPartyAasLoginRsp& rsp) {
  QS_LOG(LOG_INFO, "CAas::ThreadOfThirdLogin", L"HTTPS登陆服务器");
  tagSyncClientHTTPServerParam request;
  std::wstring body;
  CAas::CreateThirdPartyLoginHttps(request.strUrl, request.strHeader, body, para);
  request.strBody = WideToAnsi(body);
  request.strMethod = L"POST";
  request.bSecure = true;
  return CAas::SendThirdPartyRequest(&request, rsp);
}

// At most two HTTP attempts with one certificate refresh between them, then HTTPS.
int RunRoads(const ThirdPartyAasLoginPara& para, ThirdPartyAasLoginRsp& rsp, int& last) {
  // A first fallback whose refresh succeeds repeats HTTP; a second one makes fallbacks 2 and goes
  // to HTTPS. A failed refresh, or Next::Https, goes there directly without a second HTTP attempt.
  for (int fallbacks = 0;;) {
    Next next = Next::Fallback;
    if (HttpAttempt(para, rsp, last)) next = Decide(last);
    if (next == Next::Final) return last;
    // Drops the HTTP result before the next step. If the refresh or a later attempt throws,
    // ThreadOfThirdLogin then reports -1 and not a code that was already rejected.
    last = -1;
    if (next == Next::Fallback && ++fallbacks == 1 && CAas::AskServerToUpLocalCertInfo()) continue;
    return last = HttpsAttempt(para, rsp);
  }
}

void AddBodyElement(plat::XmlCursor& xml, const wchar_t* name, const std::wstring& value) {
  if (!value.empty()) xml.AddChildElem(name, value);
}

}  // namespace

int CAas::thirdPartyLogin(const std::wstring& account, const std::wstring& password, const std::wstring& version,
                          const std::wstring& routeType, ThirdLoginCallback callback, const std::wstring& pintype,
                          void* userData) {
  // Stored before any request is built, so the account is in the state as soon as this call
  // returns, even when the log-in runs on its own thread.
  SetSessionText(&AasState::user, account);
  const tagConfigParam* config = CIConfig::GetConfigParam();
  ThirdPartyAasLoginPara para;
  para.strAccount = account;
  para.strPassword = password;
  para.strClientVersion = version;
  para.strRouteType = routeType;
  para.strCpid = config->Cpid;
  para.strClientType = config->ClientType;
  para.strPintype = pintype;
  ThirdPartyAasLoginRsp rsp;
  return thirdPartyLogin(para, rsp, callback, userData);
}

int CAas::thirdPartyLogin(const ThirdPartyAasLoginPara& para, ThirdPartyAasLoginRsp& rsp, ThirdLoginCallback callback,
                          void* userData) {
  auto* paraCopy = new ThirdPartyAasLoginPara(para);
  if (callback == nullptr) {
    // The worker lives on the stack and points at the caller's rsp. That works because
    // FinishThirdLogin deletes nothing when the callback is null; only paraCopy is on the heap,
    // and ThreadOfThirdLogin frees it.
    tagThirdLoginThreadParam worker(0, &rsp, paraCopy, nullptr, userData);
    return static_cast<int>(ThreadOfThirdLogin(&worker));
  }
  // The caller's rsp may be gone before the thread ends, so the thread fills a heap copy. The
  // caller's own object is not updated on this path; the result arrives through the callback.
  auto* rspCopy = new ThirdPartyAasLoginRsp(rsp);
  rspCopy->pUserData = userData;
  auto* worker = new tagThirdLoginThreadParam(0, rspCopy, paraCopy, callback, userData);
  plat::DWORD threadId = 0;
  if (!plat::RunDetached("aas-login", [worker] { ThreadOfThirdLogin(worker); }, &threadId)) {
    QS_LOG(LOG_ERROR, "CAas::thirdPartyLogin", L"the log-in thread could not be started");
    // No thread took ownership, so the three objects are freed here and the callback is not
    // called. After a successful start they must not be touched, as the thread may already have
    // freed them.
    delete paraCopy;
    delete rspCopy;
    delete worker;
    return -1;
  }
  QS_LOG(LOG_INFO, "CAas::thirdPartyLogin", L"登陆创建线程，线程ID=%d", static_cast<int>(threadId));
  return 0;
}

// The worker owns the parameter copy and, with a callback, the result copy and itself. An
// exception ends the roads; the callback still hears the last result. The body's password
// material stands in the token only while the roads run: a log-in that ends without a
// token of the server's leaves the token empty.
unsigned CAas::ThreadOfThirdLogin(tagThirdLoginThreadParam* param) {
  std::unique_ptr<ThirdPartyAasLoginPara> para(param->pPara);
  param->pPara = nullptr;
  int last = -1;
  try {
    RunRoads(*para, *param->pRsp, last);
  } catch (const std::exception& e) {
    QS_LOG(LOG_ERROR, "CAas::ThreadOfThirdLogin", L"Execption Error [%S]", e.what());
  } catch (...) {
    QS_LOG(LOG_ERROR, "CAas::ThreadOfThirdLogin", L"Execption Error [%s]", L"unknown");
  }
  // Done before FinishThirdLogin, so a callback that hears a failure already finds the token
  // empty.
  if (last != 0) SetSessionText(&AasState::token, L"");
  param->nResult = last;
  // With a callback, param is deleted in this call and must not be used afterwards.
  return static_cast<unsigned>(FinishThirdLogin(param));
}

int CAas::FinishThirdLogin(tagThirdLoginThreadParam* param) {
  const int result = param->nResult;
  if (param->pfnCallback == nullptr) return result;
  // Both owners are set up before the callback runs, so the objects are freed even if it throws.
  // The callback gets a reference that ends with the call and must copy what it wants to keep.
  std::unique_ptr<ThirdPartyAasLoginRsp> rsp(param->pRsp);
  std::unique_ptr<tagThirdLoginThreadParam> owned(param);
  owned->pfnCallback(result, *rsp);
  return result;
}

int CAas::CreateThirdPartyLoginHttp(std::wstring& url, std::wstring& header, std::string& body,
                                    std::wstring& sessionKey, ThirdPartyAasLoginPara para) {
  std::string key;
  std::wstring notBefore;
  // This check comes first because it verifies the certificate that EncryptSessionKey uses next,
  // and it draws the key used when the pool offers no pair.
  if (GetCertFileInfo(key, notBefore) != 0) return -1;
  url = SessionText(&AasState::loginHttpUrl) + L"/fernix/thirdlogin.do";
  header = L"Content-Type: application/octet-stream;charset=utf-8\r\n" + RouteHeader(para.strAccount, para.strRouteType);
  std::string encrypted;
  if (!EncryptSessionKey(CertFolder::MainCertPath(), key, encrypted)) return -1;
  // Must follow EncryptSessionKey, which may have swapped the key for a pooled one. The x-SKey
  // header, the encrypted body and the key kept for the reply have to belong together.
  sessionKey = AnsiToWide(key);
  header += L"x-SKey:" + AnsiToWide(encrypted) + L"\r\nx-CertNotBefore:" + notBefore + L"\r\n" + GetUserAgent();
  std::wstring text;
  CreatePartyLoginBody(text, para);
  return EncryptBody(WideToAnsi(text), key, body) ? 0 : -1;
}

// The body leaves here as readable XML and relies on TLS for its protection, so there is no
// session key and no certificate header.
void CAas::CreateThirdPartyLoginHttps(std::wstring& url, std::wstring& header, std::wstring& body,
                                      ThirdPartyAasLoginPara para) {
  url = SessionText(&AasState::loginHttpsUrl) + L"/fernix/thirdlogin.do";
  header = L"Content-Type: text/xml;charset=utf-8\r\n" + RouteHeader(para.strAccount, para.strRouteType) + GetUserAgent();
  CreatePartyLoginBody(body, para);
}

void CAas::CreatePartyLoginBody(std::wstring& body, ThirdPartyAasLoginPara para) {
  SetSessionText(&AasState::user, para.strAccount);
  // Holds the password as given for now; for pintype "0" or "9" the digest replaces it below.
  SetSessionText(&AasState::token, para.strPassword);
  SetSessionText(&AasState::pintype, para.strPintype);
  const tagConfigParam* config = CIConfig::GetConfigParam();
  plat::XmlCursor xml;
  xml.AddElem(L"root");
  xml.AddChildElem(L"msisdn", para.strAccount);
  if (PasswordPin(para.strPintype)) {
    std::wstring digest;
    // The digest covers domain, colon and password: domain "d" and password "abc" hash the text
    // "d:abc". The server must use the same domain, or the values differ.
    SHA1HexW(AasSettings::LoginDigestDomain() + L":" + para.strPassword, digest);
    SetSessionText(&AasState::token, digest);
    xml.AddChildElem(L"random", para.strRandom);
    xml.AddChildElem(L"secinfo", digest);
  }
  xml.AddChildElem(L"version", para.strClientVersion);
  xml.AddChildElem(L"clienttype", config->ClientType);
  xml.AddChildElem(L"pintype", para.strPintype);
  // The other pin types send the password itself in this element, so a body carries either secinfo
  // or dycpwd, not both.
  if (!PasswordPin(para.strPintype)) xml.AddChildElem(L"dycpwd", para.strPassword);
  xml.AddChildElem(L"cpid", config->Cpid);
  // The value is markup of its own, so it goes in as CDATA; as ordinary text its angle brackets
  // would be escaped.
  if (!para.strPid.empty()) xml.AddChildElem(L"extInfo", L"<pid>" + para.strPid + L"</pid>", plat::XmlCursor::CData);
  AddBodyElement(xml, L"verfycode", para.strVerfyCode);
  AddBodyElement(xml, L"loginMode", para.strLoginMode);
  AddBodyElement(xml, L"srvInfoVer", config->SrvInfoVer);
  body = xml.GetDoc();
}

bool CAas::GetCertFilePath(std::wstring& main, std::vector<std::wstring>& others) {
  std::string mainPath;
  std::vector<std::string> otherPaths;
  const bool found = CertFolder::List(&mainPath, &otherPaths);
  main = plat::FromUtf8(mainPath);
  // Paths are appended, so entries already in others stay; main is overwritten even when the
  // result is false.
  for (const std::string& path : otherPaths) others.push_back(plat::FromUtf8(path));
  return found;
}

// Verifies the local certificate, draws a session key and reads the certificate's start time. Each
// failing step returns -1, which RunRoads answers with a certificate refresh on the first attempt.
// Use the outputs only on 0: when the last step fails, sessionKey is already set but notBefore is
// not.
int CAas::GetCertFileInfo(std::string& sessionKey, std::wstring& notBefore) {
  CSigvaultLoader loader;
  auto generate = Proc<PFN_GeneryRandKey>(loader, "GeneryRandKey");
  auto verify = Proc<PFN_Verify>(loader, "Verify");
  auto readNotBefore = Proc<PFN_GetNotBeforeTm>(loader, "GetNotBeforeTm");
  if (generate == nullptr || verify == nullptr || readNotBefore == nullptr) {
    QS_LOG(LOG_ERROR, "CAas::GetCertFileInfo",
           L"http 登陆，DLL接口获取失败[lpGeneryRandKey=0X%p,lpVerify=0X%p,lpGetNotBeforeTm=0X%p]",
           reinterpret_cast<void*>(generate), reinterpret_cast<void*>(verify), reinterpret_cast<void*>(readNotBefore));
    return -1;
  }
  std::string main;
  std::vector<std::string> others;
  if (!CertFolder::List(&main, &others)) {
    QS_LOG(LOG_INFO, "CAas::GetCertFileInfo", L"http 登陆，证书不存在。需从服务器上下载更新");
    return -1;
  }
  const std::string chain = ChainList(others);
  // Only the value 1 counts as verified. The number of paths is passed beside the list and must
  // match what ChainList packed.
  if (verify(main.c_str(), static_cast<int>(others.size()), chain.data(), CertHost::Get().c_str()) != 1) {
    QS_LOG(LOG_INFO, "CAas::GetCertFileInfo", L"http 登陆，证书验证无效。需从服务器上下载更新");
    return -1;
  }
  char key[kKeyBufferSize] = {};
  int length = kKeyBufferSize;
  if (!generate(key, &length, kKeyBits)) return -1;
  sessionKey.assign(key, length);
  char time[64] = {};
  // The limit of 63 leaves the last byte of the zeroed buffer untouched, so the text stays
  // terminated.
  if (!readNotBefore(time, 63, plat::ToUtf8(CCertStore::kRegKey).c_str(),
                     plat::ToUtf8(CCertStore::kRegNotBefore).c_str())) {
    QS_LOG(LOG_INFO, "CAas::GetCertFileInfo", L"http 登陆，获取证书生效时间。需从服务器上下载更新");
    return -1;
  }
  notBefore = AnsiToWide(time);
  return 0;
}

// Fetches the certificate on the calling thread and brackets the request with Hold(false) and
// Hold(true) when a pool exists. The second call and the pause of 100 ms also follow a refresh
// that reports failure.
bool CAas::AskServerToUpLocalCertInfo() {
  CKeyPairPool* pool = Pool();
  if (pool != nullptr) pool->Hold(false);
  tagGetSecretKeyRet ret;
  const bool refreshed = getSecretKey(ret, nullptr, nullptr) == 0;
  if (pool != nullptr) pool->Hold(true);
  plat::ProcessClock().Sleep(kAfterRefreshMs);
  return refreshed;
}

int CAas::getSecretKey(tagGetSecretKeyRet& ret, RequestCallback<tagGetSecretKeyRet> callback, void* userData) {
  return CCertStore::getSecretKey(SessionText(&AasState::loginUrl), ret, callback, userData);
}

int CAas::SendThirdPartyRequest(const tagSyncClientHTTPServerParam* param, ThirdPartyAasLoginRsp& rsp) {
  std::wstring headers;
  std::string raw;
  int status = 0;
  CHttpX::SyncClientHTTPServerEx(*param, headers, &raw, &status);
  // A negative transport status is returned without parsing and leaves rsp alone; Decide turns it
  // into a fallback on the HTTP road.
  if (status < 0) return status;
  return ParseThirdLogin(raw, headers, rsp, param->bSecure, param->strExtra);
}
