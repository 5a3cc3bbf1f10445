/*
 * Sends the safe-box commands (log in, log out, set or query the lock password, query the log-in
 * state) as small XML documents and reads the replies by plain text search. The public methods
 * differ only in element name, extra element and session header, and share SafeBoxRequest, which
 * hands the reply to ParseSafeBoxReply. A log-in reply stores the session id in AasState, later
 * commands send it as a header, and a log-out clears it.
 */
#include <cwchar>

#include "codec/HexDigest.h"
#include "codec/Sha256.h"
#include "server/src/aas/Aas.h"
#include "server/src/aas/AasRequest.h"
#include "server/src/aas/AasState.h"
#include "plat/XmlCursor.h"
#include "text/CodePage.h"

namespace {

// The decimal value between open and close, when both are found in that order.
bool TagValue(const std::wstring& reply, const wchar_t* open, const wchar_t* close, std::wstring& value) {
  const std::size_t begin = reply.find(open);
  const std::size_t end = reply.find(close);
  if (begin == std::wstring::npos || end == std::wstring::npos || begin >= end) return false;
  const std::size_t from = begin + std::wcslen(open);
  // Keeps the unsigned end - from from wrapping when the tags overlap. For "<status>2</status>"
  // begin is 0, from is 8 and end is 9, which gives "2". On false, value is left as it was.
  if (from > end) return false;
  value = reply.substr(from, end - from);
  return true;
}

// The session id becomes a header value of later requests.
bool HeaderSafe(const std::wstring& text) {
  // A line break in the id would end the header line that SessionLine builds and start another, so
  // control characters are refused.
  for (wchar_t c : text) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

int ResultCode(const std::wstring& reply, std::size_t maxLength) {
  constexpr wchar_t kAttr[] = L"resultCode=\"";
  const std::size_t begin = reply.find(kAttr);
  if (begin == std::wstring::npos) return 0;
  const std::size_t from = begin + std::wcslen(kAttr);
  const std::size_t end = reply.find(L'"', from);
  // Only values shorter than maxLength are converted: with 32, up to 31 characters. A missing,
  // unclosed or longer attribute gives 0.
  if (end == std::wstring::npos || end - from >= maxLength) return 0;
  return static_cast<int>(std::wcstol(reply.substr(from, end - from).c_str(), nullptr, 10));
}

// Packs the count of failed passwords above the low 16 bits: status 1 with 3 failures becomes
// 0x30001. A refused session id leaves the stored one unchanged.
int LoginStatus(const std::wstring& reply, int status) {
  std::wstring text;
  if (TagValue(reply, L"<pwdValFailNum>", L"</pwdValFailNum>", text))
    status |= static_cast<int>(std::wcstol(text.c_str(), nullptr, 10)) << 16;
  if (TagValue(reply, L"<appSessionID>", L"</appSessionID>", text) && HeaderSafe(text))
    SetSessionText(&AasState::appSessionId, text);
  return status;
}

std::wstring SessionLine() {
  const std::wstring session = CAas::GetAppSessionID();
  return session.empty() ? std::wstring() : L"x-app-sessionid: " + session + L"\r\n";
}

void ReadStatus(const std::wstring& reply, int& status, bool login) {
  std::wstring text;
  // Without a status tag the caller's value stays, so it must be initialised. This runs before
  // LoginStatus, whose bits the assignment would otherwise overwrite.
  if (TagValue(reply, L"<status>", L"</status>", text)) status = static_cast<int>(std::wcstol(text.c_str(), nullptr, 10));
  if (login) status = LoginStatus(reply, status);
}

std::wstring SafeBoxDocument(const wchar_t* element, const std::wstring& extraName, const std::wstring& extra) {
  plat::XmlCursor xml;
  xml.AddElem(element);
  xml.AddChildElem(L"account", CAas::GetUser());
  if (!extraName.empty()) xml.AddChildElem(extraName, extra);
  return xml.GetDoc();
}

}  // namespace

std::wstring CAas::LockPasswordDigest(const std::wstring& password) {
  // The digest covers the ANSI bytes, so another conversion would change it for non-ASCII
  // passwords. The 32 bytes become 64 upper-case hex digits.
  const std::string bytes = WideToAnsi(password);
  std::uint8_t digest[32];
  SHA256Digest(digest, bytes.data(), static_cast<int>(bytes.size()));
  return AnsiToWide(UpperHex(digest, sizeof digest));
}

// A transport failure is reported as its status, never as success.
int CAas::SafeBoxRequest(const wchar_t* element, const std::wstring& extraName, const std::wstring& extra,
                         bool sessionLine, int& status) {
  AasRequest request;
  request.url = SessionText(&AasState::safeBoxUrl);
  request.SetBody(SafeBoxDocument(element, extraName, extra));
  request.header = GetOseHttpHeader() + (sessionLine ? SessionLine() : std::wstring()) + GetChannelSrcSafeBoxHeader();
  const bool logout = std::wcscmp(element, L"appLogout") == 0;
  if (logout) {
    // The header already holds the session line at this point; clearing earlier would send the
    // log-out without it. The id is forgotten even when the request then fails.
    SetSessionText(&AasState::appSessionId, {});
    request.header += L"Accept: text/html, */*\r\nContent-Type: text/xml;UTF-8\r\nConnection: close\r\n";
  }
  int transport = 0;
  const std::wstring reply = request.Send(&transport);
  if (transport != 0) return transport;
  return ParseSafeBoxReply(reply, element, status);
}

int CAas::ParseSafeBoxReply(const std::wstring& reply, const wchar_t* element, int& status) {
  ReadStatus(reply, status, std::wcscmp(element, L"appLogin") == 0);
  const bool wide = std::wcscmp(element, L"appLogout") == 0 || std::wcscmp(element, L"setAppPwd") == 0;
  return ResultCode(reply, wide ? 512 : 32);
}

int CAas::appLogin(const std::wstring& password, int& status) {
  return SafeBoxRequest(L"appLogin", L"pwd", LockPasswordDigest(password), false, status);
}

int CAas::appLogout(int& status) { return SafeBoxRequest(L"appLogout", {}, {}, true, status); }

int CAas::setAppPwd(const std::wstring& password, int& status) {
  return SafeBoxRequest(L"setAppPwd", L"newPwd", LockPasswordDigest(password), true, status);
}

int CAas::getAppPwd(int& status) { return SafeBoxRequest(L"getAppPwd", {}, {}, false, status); }

int CAas::getAppLoginStatus(int& status) { return SafeBoxRequest(L"getAppLoginStatus", {}, {}, true, status); }
