/*
 * Signs the user in to the portal, renews the sign-in with a keep-alive and probes whether the
 * server answers. Each call fills a request in its Create step and hands it to PostRequest; the
 * Handle methods later parse the reply and pass result and record to Deliver. Sign-in and
 * keep-alive use the same portal path, parser and reply handling, which on success replaces the
 * token table. LoginServer also stores the account identity under m_identityLock before it sends
 * anything.
 */
#include <cstdint>

#include "codec/HexDigest.h"
#include "codec/Sha1.h"
#include "plat/XmlCursor.h"
#include "server/src/config/IConfig.h"
#include "server/src/log/Log.h"
#include "server/src/login/Login.h"
#include "server/src/login/LoginDelivery.h"
#include "server/src/login/PortalAddress.h"
#include "text/CodePage.h"
#include "text/NumberText.h"
#include "text/TextEscape.h"

namespace {

constexpr wchar_t kSignInPath[] = L"/ssiportal/SSIAppSignInV4.aspx";
constexpr wchar_t kSignInHeader[] = L"Accept: text/xml, */*\r\nContent-Type: text/xml;UTF-8\r\nConnection: close\r\n";

std::string Sha1(const std::string& bytes) {
  SHA1_CTX context;
  SHA1Init(&context);
  SHA1Update(&context, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  std::uint8_t digest[20];
  SHA1Final(&context, digest);
  // These are the 20 raw bytes, not hex text. The length is given explicitly because a digest may
  // contain zero bytes.
  return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

// Shifting fixes the byte order whatever the CPU: 258 (0x102) gives the bytes 02 01 00 00.
std::string LittleEndian32(std::uint32_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xff);
  return bytes;
}

// The first of mobile number, session id and e-mail that is set, as its query pair.
std::wstring AccountPair(const std::wstring& mobile, const std::wstring& sid, const std::wstring& email) {
  if (!mobile.empty()) return QueryPair(L"mobileno=", mobile);
  if (!sid.empty()) return QueryPair(L"sid=", sid);
  if (!email.empty()) return QueryPair(L"email=", email);
  // The empty text tells CreateLoginRequest that no account was given.
  return {};
}

// The portal separates the domains of its list with ';'; the configuration holds ','.
std::wstring PortalDomainList(std::wstring domains) {
  for (wchar_t& c : domains) {
    if (c == L',') c = L';';
  }
  return domains;
}

// A cookie value as one header value: bytes outside RFC 6265's cookie-octets (controls,
// blanks, '"', ',', ';', '\') percent-encoded, so the value cannot end the line.
std::wstring CookieValue(const std::wstring& value) {
  std::wstring safe;
  for (wchar_t c : value) {
    // '%' counts as plain, so a value that is already encoded is not encoded twice: "a;b" becomes
    // "a%3Bb", and "a%3Bb" stays as it is.
    const bool plain = c > 0x20 && c < 0x7f && c != L'"' && c != L',' && c != L';' && c != L'\\';
    safe += plain ? std::wstring(1, c) : UrlEscapeWide(std::wstring(1, c));
  }
  return safe;
}

// Expects the cursor's main position on "user". Without "credentials" the map stays empty; when a
// domain occurs twice, the later credential wins.
void ReadCredentials(plat::XmlCursor& xml, tagLoginServerRet& ret) {
  if (!xml.FindChildElem(L"credentials")) return;
  xml.IntoElem();
  while (xml.FindChildElem(L"credential")) ret.mapCredentials[xml.GetChildAttrib(L"domain")] = xml.GetChildAttrib(L"c");
}

void ReadUser(plat::XmlCursor& xml, tagLoginServerRet& ret) {
  if (!xml.FindChildElem(L"user")) return;
  ret.strUri = xml.GetChildAttrib(L"uri");
  ret.strMobileNo = xml.GetChildAttrib(L"mobile-no");
  ret.nUserStatus = WStringToInt(xml.GetChildAttrib(L"user-status"));
  ret.strUserId = xml.GetChildAttrib(L"user-id");
  // The attributes above are read while "user" is still the child position. Stepping into it makes
  // its own children the ones ReadCredentials searches.
  xml.IntoElem();
  ReadCredentials(xml, ret);
}

void ReadVerification(plat::XmlCursor& xml, tagLoginServerRet& ret) {
  if (!xml.FindChildElem(L"verification")) return;
  ret.strAlgorithm = xml.GetChildAttrib(L"algorithm");
  ret.strType = xml.GetChildAttrib(L"type");
  ret.strText = xml.GetChildAttrib(L"text");
  ret.strTips = xml.GetChildAttrib(L"tips");
}

}  // namespace

// Hashes "domain:password" with SHA-1. With a user id, its four little-endian bytes are put before
// the 20 raw digest bytes and those 24 bytes are hashed again. Either way the result is 40
// upper-case hex digits. Hashing the hex text in the second round would give a different digest.
std::wstring CLogin::SignInDigest(const std::wstring& verifyDomain, const std::wstring& password,
                                  const std::wstring& userId) {
  std::string digest = Sha1(WideToAnsi(verifyDomain + L":" + password));
  if (!userId.empty()) digest = Sha1(LittleEndian32(static_cast<std::uint32_t>(WStringToInt(userId))) + digest);
  return AnsiToWide(UpperHex(digest.data(), digest.size()));
}

int CLogin::LoginServer(const tagLoginServerParam& param, RequestCallback<tagLoginServerRet> callback,
                        void* userData) {
  {
    // The three identity members change together under the lock, which is released before the
    // request is built and posted. They are set before the outcome is known, so a refused sign-in
    // leaves them changed too.
    std::lock_guard guard(m_identityLock);
    m_strSid = param.strSid;
    m_strMobileNo = param.strMobileNo;
    m_strEmail = param.strEmail;
  }
  tagAsyncClientHTTPServerParam request;
  CreateLoginRequest(param, request);
  request.pUserData = userData;
  return PostRequest(request, reinterpret_cast<void*>(callback), static_cast<EN_CALLBACK>(EN_LOGIN_LOGINSERVER));
}

void CLogin::CreateLoginRequest(const tagLoginServerParam& param, tagAsyncClientHTTPServerParam& request) {
  request.strMethod = L"GET";
  request.strHeader = kSignInHeader;
  const std::wstring account = AccountPair(param.strMobileNo, param.strSid, param.strEmail);
  if (account.empty()) {
    QS_LOG(LOG_INFO, "CLogin::CreateLoginRequest", L"account invalid");
    return;
  }
  // One copy of the configuration supplies both the server address and the verify domain, so the
  // two belong together.
  const tagConfigParam config = Config();
  std::wstring url = SecureBase(config.ChatraServerIp) + kSignInPath + L"?" + account;
  url += QueryPair(L"&domains=", PortalDomainList(CIConfig::GetConfigParam()->AppDomains));
  // The picture id is sent only along with a typed code; an id alone is left out.
  if (!param.strPicCode.empty()) {
    url += QueryPair(L"&pid=", param.strPicId) + QueryPair(L"&pic=", param.strPicCode) +
           L"&algorithm=vmrt-PasswordErrorMax";
  }
  url += L"&v4digest-type=" + IntToWString(param.nDigestType);
  // The digest is plain hex and needs no escaping. "userid" is sent under the same condition that
  // mixes it into the digest, so keep the two in step.
  url += L"&v4digest=" + SignInDigest(config.AasVerifyDomain, param.strPassword, param.strUserId);
  if (!param.strUserId.empty()) url += QueryPair(L"&userid=", param.strUserId);
  request.strUrl = url;
}

int CLogin::KeepActive(const tagKeepActiveParam& param, RequestCallback<tagLoginServerRet> callback) {
  tagAsyncClientHTTPServerParam request;
  CreateKeepActiveRequest(param, request);
  return PostRequest(request, reinterpret_cast<void*>(callback), static_cast<EN_CALLBACK>(EN_LOGIN_KEEPACTIVE));
}

void CLogin::CreateKeepActiveRequest(const tagKeepActiveParam& param, tagAsyncClientHTTPServerParam& request) {
  const std::wstring portal = Config().ChatraServerIp;
  request.strMethod = L"POST";
  request.strUrl = SecureBase(portal) + kSignInPath;
  request.strHeader = L"User-Agent:OJM 2.0/PC 2.3.0310\r\nHost:" + HostOf(portal) +
                      L"\r\nContent-Type:application/x-www-form-urlencoded;charset=utf-8\r\nCookie:ssic=" +
                      CookieValue(param.strSsic);
  // Unlike the sign-in, this sends the domain list as the caller wrote it, without turning ','
  // into ';'.
  request.SetBody(QueryPair(L"domains=", param.strDomains));
}

int CLogin::TestIsServerOnline(const tagTestServerOnlineParam& param,
                               RequestCallback<tagTestServerOnlineRet> callback) {
  tagAsyncClientHTTPServerParam request;
  CreateTestServerOnlineRequest(param, request);
  return PostRequest(request, reinterpret_cast<void*>(callback), static_cast<EN_CALLBACK>(EN_LOGIN_TESTSERVERONLINE));
}

void CLogin::CreateTestServerOnlineRequest(const tagTestServerOnlineParam&, tagAsyncClientHTTPServerParam& request) {
  const std::wstring navigation = Config().CHATRA_HTTP;
  request.strMethod = L"GET";
  request.strUrl = PlainBase(navigation) + L"/SSIPortal/TC.htm";
  request.strHeader = L"Host:" + HostOf(navigation) + L"\r\nContent-Length:0";
}

// Returns 0 for status 200 and -50 when "results" is missing. Other status codes are returned
// unchanged, so a 401 gives 401 with the "verification" attributes filled in for the caller.
int CLogin::ParseLoginServerRet(const std::wstring& reply, tagLoginServerRet& ret) {
  plat::XmlCursor xml;
  xml.SetDoc(reply);
  if (!xml.FindElem(L"results")) {
    QS_LOG(LOG_ERROR, "CLogin::ParseLoginServerRet", L"Parse Error!");
    return -50;
  }
  const int status = WStringToInt(xml.GetAttrib(L"status-code"));
  if (status != 200) {
    ReadVerification(xml, ret);
    return status;
  }
  ReadUser(xml, ret);
  return 0;
}

int CLogin::ParseKeepActiveServerRet(const std::wstring& reply, tagLoginServerRet& ret) {
  return ParseLoginServerRet(reply, ret);
}

// The body is ignored, so the outcome of the probe depends on what ReadReply makes of the
// transport.
int CLogin::ParseTestServerOnlineRet(const std::wstring&, tagTestServerOnlineRet&) { return 0; }

void CLogin::HandleLoginServerResponse(const DispatchReply& reply) { HandleSignInReply(reply, true); }

void CLogin::HandleKeepActiveResponse(const DispatchReply& reply) { HandleSignInReply(reply, false); }

// The token table is replaced only by a successful reply: a failed transport or a refusal
// keeps the tokens stored so far.
void CLogin::HandleSignInReply(const DispatchReply& reply, bool withUserData) {
  tagLoginServerRet ret;
  if (withUserData) ret.pUserData = reply.userData;
  const int result = ReadReply(reply, ret, [&](tagLoginServerRet& r) { return ParseLoginServerRet(reply.body, r); });
  if (result == 0) {
    // The table is replaced before Deliver runs, so a callback that needs the new tokens finds
    // them already stored.
    ReplaceTokenTable(ret.mapCredentials);
  } else {
    QS_LOG(LOG_WARN, "CLogin::HandleLoginServerResponse", L"result %d: token table kept", result);
  }
  Deliver(reply, result, ret);
}

void CLogin::HandleTestServerOnlineResponse(const DispatchReply& reply) {
  tagTestServerOnlineRet ret;
  const int result =
      ReadReply(reply, ret, [&](tagTestServerOnlineRet& r) { return ParseTestServerOnlineRet(reply.body, r); });
  Deliver(reply, result, ret);
}
