/*
 * Keeps one process-wide session (init flag, base address, prebuilt header block) behind a mutex
 * and sends the class's service requests with it. InitIUploadAndDownload replaces the whole
 * session in one assignment, and PostTransfer works on a single copy from TransferSnapshot, so a
 * request never mixes one sign-in's address with another's header. PostTransfer then either passes
 * the request to the engine through Queue or waits for the reply. The text helpers turn caller
 * values into pieces of header lines.
 */
#include "server/src/transfer/IUploadAndDownload.h"

#include <algorithm>
#include <mutex>

#include "http/httpx/HttpX.h"
#include "server/src/aas/Aas.h"
#include "server/src/aas/AasServiceInits.h"
#include "server/src/frame/BasicCredential.h"
#include "server/src/frame/RequestXml.h"
#include "server/src/dispatch/ServerCallBack.h"
#include "server/src/transfer/TransferAddress.h"
#include "server/src/transfer/TransferFrame.h"
#include "plat/PercentEncode.h"
#include "plat/Text.h"
#include "text/NumberText.h"

namespace {

constexpr wchar_t kRequestPath[] = L"/devapp/IUploadAndDownload";
constexpr std::wstring_view kAcceptEncoding = L"Accept-Encoding: gzip,deflate\r\n";

struct State {
  std::mutex lock;
  TransferSession session;
};

// A function-local static is constructed on first use, so it is ready even for a call made while
// other files' statics are still being initialized.
State& TheState() {
  static State state;
  return state;
}

const bool kHooked = CAasServiceInits::Hook(AasService::UploadAndDownload, &CIUploadAndDownload::InitIUploadAndDownload);

// Removes the line wherever it stands as a whole line, then puts it last, once.
std::wstring WithAcceptEncodingLast(std::wstring block) {
  // After an erase the position stays put, because the text behind the match has moved there; two
  // adjacent copies are therefore both removed.
  for (std::size_t at = block.find(kAcceptEncoding); at != std::wstring::npos; at = block.find(kAcceptEncoding, at)) {
    // Only a match at the start of the block or right after a line break is a line of its own. In
    // "X-Accept-Encoding: gzip,deflate" the match is stepped over.
    if (at == 0 || block.compare(at - 2, 2, kCrLf) == 0) {
      block.erase(at, kAcceptEncoding.size());
    } else {
      at += kAcceptEncoding.size();
    }
  }
  return block.append(kAcceptEncoding);
}

std::wstring ChannelLines(const std::wstring& sessionId) {
  if (sessionId.empty()) return CAas::GetChannelSrcHeader();
  return L"x-app-sessionid: " + HeaderValue(sessionId) + kCrLf + CAas::GetChannelSrcSafeBoxHeader();
}

std::wstring BuildHeader(const std::wstring& user, const std::wstring& token, const std::wstring& deviceId,
                         const std::wstring& sessionId) {
  std::wstring block = L"Content-Type: text/xml\r\n";
  block += L"Authorization:Basic " + BasicCredential(L"pc:" + user + L":" + token) + kCrLf;
  block += L"pragma: no-cache\r\n";
  block += ChannelLines(sessionId);
  block += CAas::GetUserAgent();
  block += L"x-deviceID: " + HeaderValue(deviceId) + kCrLf;
  // Applied to the finished block, so a copy brought in by the CAas lines is removed as well.
  return WithAcceptEncodingLast(std::move(block));
}

int Queue(const TransferPost& post, const std::wstring& url, const std::wstring& header, const std::wstring& body) {
  // A request without its own completion routine ends in the shared callback; the first download
  // step passes its own.
  HttpCompletionRoutine complete = post.complete ? post.complete : &CServerCallBack::AsyncServerCallback;
  tagAsyncClientHTTPServerParam param(url, header, body, L"POST", complete, post.form.callback, post.form.userData);
  param.nCallbackCode = post.request.code;
  return CHttpX::AsyncClientHTTPServer(param);
}

}  // namespace

TransferSession TransferSnapshot() {
  // The guard outlives the copy into the return value. The mutex is not recursive, so code that
  // holds the lock must not call this.
  std::lock_guard guard(TheState().lock);
  return TheState().session;
}

std::wstring HeaderValue(const std::wstring& value) {
  std::wstring safe;
  for (wchar_t c : value) {
    if (c < 0x20 || c == 0x7F) {
      // A carriage return becomes %0D, for example. A percent sign already in the value stays as
      // it is, so the result cannot be decoded unambiguously.
      safe += FormatWString(L"%%%02X", static_cast<int>(c));
    } else {
      safe += c;
    }
  }
  return safe;
}

bool IsUsableTransferAddress(const std::wstring& url) {
  // An empty address passes, so a reply that leaves the address out is not refused for that.
  return url.empty() || CTransferAddress::IsTrusted(url, TransferSnapshot().baseUrl);
}

std::wstring HeaderLine(const wchar_t* name, const std::wstring& value) { return name + HeaderValue(value) + kCrLf; }

std::wstring UploadNameParameter(const std::wstring& name) {
  const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t'; };
  // Blanks inside a name are fine ("my file.txt" goes out plainly); a blank at either end or a
  // control character selects the encoded form.
  const bool whole = std::none_of(name.begin(), name.end(), [](wchar_t c) { return c < 0x20 || c == 0x7F; }) &&
                     (name.empty() || (!blank(name.front()) && !blank(name.back())));
  if (whole) return L"name=" + name;
  return L"name*=UTF-8''" + plat::FromUtf8(plat::PercentEncode(plat::ToUtf8(name)));
}

std::wstring ByteRange(const std::wstring& start, const std::wstring& end) {
  // The comparison is numeric, so 9 to 10 stays "9-10". A start beyond the end is replaced by the
  // end: 500 and 200 give "200-200".
  const std::wstring& first = WStringToInt64(start) > WStringToInt64(end) ? end : start;
  return HeaderValue(first) + L"-" + HeaderValue(end);
}

std::optional<int> PostTransfer(const TransferPost& post, std::wstring* reply) {
  TransferSession session = TransferSnapshot();
  // A request whose notInit is empty goes on even before Init, with an empty base address and
  // header.
  if (!session.init && post.notInit) {
    QS_LOG(LOG_ERROR, post.request.operation, L"Not Init!");
    return *post.notInit;
  }
  const std::wstring url = session.baseUrl + kRequestPath;
  const std::wstring header = post.request.ignoreEvent ? session.header + kIgnoreEvent : session.header;
  const std::wstring body = kXmlDeclUtf8 + post.request.document;
  // The asynchronous form always returns a value and leaves reply alone, so callers may
  // dereference the result without a check. An empty optional means a synchronous reply arrived
  // and still has to be parsed.
  if (post.form.async) return Queue(post, url, header, body);
  int status = 0;
  *reply = CHttpX::SyncClientHTTPServer(tagSyncClientHTTPServerParam(url, header, body, L"POST"), &status);
  if (status != 0) return status;
  return std::nullopt;
}

void CIUploadAndDownload::InitIUploadAndDownload(const std::wstring& user, const std::wstring& baseUrl,
                                                 const std::wstring& token, const std::wstring& deviceId,
                                                 const std::wstring& sessionId) {
  QS_LOG(LOG_INFO, "CIUploadAndDownload::InitIUploadAndDownload", L"user %s, address %s", user, baseUrl);
  // Built before the lock is taken, so the calls into CAas do not run under it.
  std::wstring header = BuildHeader(user, token, deviceId, sessionId);
  std::lock_guard guard(TheState().lock);
  TheState().session = {true, baseUrl, std::move(header)};
}

std::wstring CIUploadAndDownload::GetHttpHeader() { return TransferSnapshot().header; }
