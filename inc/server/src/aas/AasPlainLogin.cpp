/*
 * Carries out the plain log-in, which sends an XML document and gets back either plain XML with a
 * "return" or hex text over AES. SetUserPsw must run first, because the MD5 digest it leaves in
 * the shared state goes into both the secInfo hash and the key for the reply. Login hashes, builds
 * and sends; in the waiting form ParseLoginRet tells the two replies apart and has the decrypted
 * text stored in loginRet under its own lock.
 */
#include <cstdlib>

#include "codec/Aes.h"
#include "codec/HexDigest.h"
#include "codec/Md5.h"
#include "server/src/aas/Aas.h"
#include "server/src/aas/AasRequest.h"
#include "server/src/aas/AasSettings.h"
#include "server/src/aas/AasState.h"
#include "server/src/aas/AccountXml.h"
#include "server/src/log/Log.h"
#include "plat/Clock.h"
#include "plat/XmlCursor.h"
#include "text/CodePage.h"

namespace {

constexpr int kPlainLoginCode = 1;

std::wstring PasswordDigestHex() {
  CScopedLock lock(Aas().session);
  return AnsiToWide(UpperHex(Aas().md5Psw.digest, sizeof Aas().md5Psw.digest));
}

struct LoginField {
  const wchar_t* name;
  std::wstring tagLoginParam::*member;
};

constexpr LoginField kLoginFields[] = {
    {L"user", &tagLoginParam::user},           {L"random", &tagLoginParam::random},
    {L"secInfo", &tagLoginParam::secInfo},     {L"version", &tagLoginParam::version},
    {L"clientType", &tagLoginParam::clientType}, {L"verfycode", &tagLoginParam::verfycode},
    {L"pintype", &tagLoginParam::pintype},     {L"requestip", &tagLoginParam::requestip},
    {L"cpid", &tagLoginParam::cpid}};

std::wstring LoginDocument(const tagLoginParam& p) {
  plat::XmlCursor xml;
  xml.AddElem(L"root");
  for (const LoginField& field : kLoginFields) xml.AddChildElem(field.name, p.*field.member);
  // A pintype of "0" leaves dycpwd out; "1" adds it as the last element.
  if (LeadingInt(p.pintype) != 0) xml.AddChildElem(L"dycpwd", p.dycpwd);
  return xml.GetDoc();
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return -1;
}

// Decrypts the reply and stores it when it is a "root" document; -21 otherwise.
int StoreDecryptedReply(const std::wstring& body) {
  std::string bytes;
  std::string plain;
  // Text of odd length or a failed decryption gives -1; -21 is left for decrypted text that does
  // not load.
  if (!CAas::BinaryToStr(WideToAnsi(body), bytes) || !CAas::AesDecryptECB(bytes, plain, CAas::PlainReplyKey()))
    return -1;
  const std::wstring text = AnsiToWide(plain);
  AccountXml reply;
  if (!reply.Load(text)) return -21;
  CScopedLock lock(Aas().replyLock);
  // Drops the zero characters that fill the last block: with seven characters and nine zeros the
  // last non-zero one is at index 6, so 7 are kept.
  Aas().loginRet = text.substr(0, text.find_last_not_of(L'\0') + 1);
  QS_LOG(LOG_INFO, "CAas::ParseLoginRet", L"log-in reply stored");
  return 0;
}

}  // namespace

// Keeps the MD5 of the UTF-8 password, not the password itself. User and digest change under one
// lock, so a reader holding it never sees the new name with the old digest.
void CAas::SetUserPsw(const std::wstring& user, const std::wstring& password) {
  const std::string bytes = WideToUtf8(password);
  CScopedLock lock(Aas().session);
  Aas().user = user;
  MD5Init(&Aas().md5Psw, 0);
  MD5Update(&Aas().md5Psw, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  MD5Final(&Aas().md5Psw);
}

// secInfo is input and output: its old text starts the hashed string and the digest replaces it. A
// second Login with the same record would hash the earlier digest, so secInfo must be set again
// first.
void CAas::CaclSecInfo(tagLoginParam& param) {
  MD5HexW(param.secInfo + param.user + PasswordDigestHex() + param.random, param.secInfo);
}

// Built from the digest held at the time of the call, so a SetUserPsw between sending and parsing
// yields a different key for the reply.
std::string CAas::PlainReplyKey() {
  std::string key;
  const std::string text = WideToAnsi(PasswordDigestHex() + AasSettings::PlainLoginKeyText());
  MD5HexA(text.data(), static_cast<int>(text.size()), key);
  return key;
}

int CAas::Login(tagLoginParam& param, tagLoginRet& ret, bool async) {
  CaclSecInfo(param);
  AasRequest request;
  request.url = SessionText(&AasState::loginUrl) + L"/fernix/usr/puc/login/login.do";
  request.header = L"Accept: text/html, */*\r\nContent-Type: text/xml;UTF-8\r\nConnection: close\r\n";
  request.SetBody(LoginDocument(param));
  if (async) return request.SendAsync(kPlainLoginCode, reinterpret_cast<void*>(ret.pfnCallback), nullptr);
  int status = 0;
  const std::wstring reply = request.Send(&status);
  return status != 0 ? -1 : ParseLoginRet(reply);
}

int CAas::ParseLoginRet(const std::wstring& body) {
  if (body.empty()) return -1;
  AccountXml reply;
  int result = 0;
  if (reply.Load(body, L"") && reply.Has(L"return")) {
    result = LeadingInt(reply.Child(L"return"));
    QS_LOG(LOG_WARN, "CAas::ParseLoginRet", L"Login Fail iRet = %d!", result);
  } else {
    result = StoreDecryptedReply(body);
  }
  InitServer();
  return result;
}

bool CAas::BinaryToStr(const std::string& hex, std::string& bytes) {
  if (hex.size() % 2 != 0) return false;
  int high = 0;
  int low = 0;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    if (int v = HexValue(hex[i]); v >= 0) high = v;
    if (int v = HexValue(hex[i + 1]); v >= 0) low = v;
    // "4A" gives 4 * 16 + 10 = 74, the byte for J. Bytes are appended, so the caller starts with
    // an empty string.
    bytes += static_cast<char>((high * 16 + low) % 256);
  }
  return true;
}

bool CAas::AesDecryptECB(const std::string& cipher, std::string& plain, const std::string& key) {
  AES_CTX context{};
  if (!AesSetDecryptKey(&context, 0, key)) return false;
  std::string blocks = cipher;
  // Zeros complete a partial last block, so 20 bytes become 32. The output keeps its full length;
  // StoreDecryptedReply trims the zeros at its end.
  blocks.resize(AlignToBlockSize(static_cast<int>(cipher.size()), 16), '\0');
  std::string out(blocks.size(), '\0');
  if (!AesDecryptBlocks(&context, reinterpret_cast<std::uint8_t*>(out.data()),
                        reinterpret_cast<const std::uint8_t*>(blocks.data()), static_cast<int>(blocks.size())))
    return false;
  plain += out;
  return true;
}

void CAas::CaclSecInfo(tagGetRandomCodeParam& param) {
  std::srand(static_cast<unsigned>(plat::ProcessClock().UnixTime()));
  // Lies between 0 and 32767. It stays in param because secInfo depends on it: the hash covers
  // random and the user name, and its hex text is then put into Base64.
  param.random = std::to_wstring(std::rand() % 32768);
  std::wstring digest;
  MD5HexW(param.random + GetUser(), digest);
  param.secInfo = Base64OfUtf8(digest);
}

void CAas::GetRandomCode(tagGetRandomCodeParam& param) { CaclSecInfo(param); }
